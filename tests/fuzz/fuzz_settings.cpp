// The settings file reader and writer on any bytes.
#include <cstdlib>

#include "FuzzSupport.h"
#include "platform/core/FileSystem.h"
#include "platform/core/ProfileFile.h"

namespace {

void writeSeeds(const char* folder) {
  // The seed holds three sections with CRLF line ends and each key read or written below, so
  // mutations start from a file the reader can parse.
  std::string text = "[BASIC]\r\nQORNI2DIR=C:/Games/Qorin/\r\n[DIRECT3D]\r\nLEVEL=1\r\n[GENERIC]\r\nLEVEL=1\r\n";
  qorin::fuzz::writeSeed(folder, "settings", std::vector<uint8_t>(text.begin(), text.end()));
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  qorin::fuzz::writeSeedsWhenAsked(writeSeeds);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace qorin;
  auto fs = std::make_shared<MemoryFileSystem>();
  // The input becomes the whole file at one path in an in-memory file system. setFileSystem
  // installs it, so every profile call below reads and rewrites it without touching the disk.
  fs->put("/q.ini", std::vector<uint8_t>(data, data + size));
  setFileSystem(fs);
  getProfileString("BASIC", "QORNI2DIR", "default", "/q.ini", 1024);
  getProfileInt("DIRECT3D", "LEVEL", 1, "/q.ini");
  // A key in another section is written before QORNI2DIR is overwritten, so the second write meets
  // a file the first has already changed.
  writeProfileString("GENERIC", "LEVEL", "1", "/q.ini");
  writeProfileString("BASIC", "QORNI2DIR", "/x/", "/q.ini");
  // The value just written must read back exactly, whatever the input held; a write the reader
  // cannot find again crashes the fuzzer.
  if (getProfileString("BASIC", "QORNI2DIR", "", "/q.ini") != "/x/") __builtin_trap();
  return 0;
}
