// d3d9replay FILE.qd9 OUT.png [FILE.qd9 OUT.png ...]
//
// Draws frame recordings of the viewer (`qorinview render --record`) on this
// machine's Direct3D 9 (a HAL device, windowed, on a hidden window of the
// recorded back buffer's size) and writes each presented back buffer as a
// PNG, to be compared with what `qorinview replay` draws from the same file.
// A Windows program: built with MinGW-w64, run natively or under Wine.
//
// Prints the adapter once, then a line per recording; calls whose result
// differs from the recorded one are listed after it. Exit code 0 when every
// recording was drawn and written, 1 otherwise.
#include <windows.h>

#include <d3d9.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STB_IMAGE_WRITE_STATIC
#include <stb_image_write.h>

#include "D3d9Replayer.h"

namespace {

bool readFile(const char* path, std::vector<uint8_t>& bytes) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return !in.bad();
}

// A window whose client area is width x height, never shown: the device
// needs one, the picture is read from its back buffer.
HWND makeWindow(uint32_t width, uint32_t height) {
  static bool registered = false;
  const HINSTANCE instance = GetModuleHandleW(nullptr);
  if (!registered) {
    WNDCLASSW windowClass{};
    windowClass.lpfnWndProc = DefWindowProcW;
    windowClass.hInstance = instance;
    windowClass.lpszClassName = L"d3d9replay";
    if (!RegisterClassW(&windowClass)) return nullptr;
    registered = true;
  }
  RECT rect{0, 0, LONG(width), LONG(height)};
  AdjustWindowRect(&rect, WS_OVERLAPPEDWINDOW, FALSE);
  return CreateWindowW(L"d3d9replay", L"d3d9replay", WS_OVERLAPPEDWINDOW, 0, 0, rect.right - rect.left,
                       rect.bottom - rect.top, nullptr, nullptr, instance, nullptr);
}

bool replayOne(IDirect3D9* d3d, const char* recording, const char* out) {
  std::vector<uint8_t> bytes;
  if (!readFile(recording, bytes)) {
    std::fprintf(stderr, "d3d9replay: cannot read %s\n", recording);
    return false;
  }
  qorin::gfx::qd9::FrameRecordReader reader;
  if (!reader.open(qorin::ByteView(bytes.data(), bytes.size()))) {
    std::fprintf(stderr, "d3d9replay: %s: %s\n", recording, reader.error().c_str());
    return false;
  }
  HWND window = makeWindow(reader.header().backBufferWidth, reader.header().backBufferHeight);
  if (!window) {
    std::fprintf(stderr, "d3d9replay: no window can be made\n");
    return false;
  }
  d3d9replay::Outcome outcome;
  const bool whole = d3d9replay::replayOnDirect3D9(d3d, window, qorin::ByteView(bytes.data(), bytes.size()), outcome);
  DestroyWindow(window);
  std::printf("%s: %u records, %u calls with another result than recorded\n", recording, outcome.records,
              outcome.differenceCount);
  for (const std::string& line : outcome.differences) std::printf("  %s\n", line.c_str());
  if (!whole) {
    std::fprintf(stderr, "d3d9replay: %s: %s\n", recording, outcome.error.c_str());
    return false;
  }
  const d3d9replay::Picture& picture = outcome.picture;
  if (!outcome.presented || picture.rgb.empty()) {
    std::fprintf(stderr, "d3d9replay: %s: %s\n", recording,
                 outcome.presented ? "the back buffer could not be read" : "the recording ends before its Present");
    return false;
  }
  if (!stbi_write_png(out, int(picture.width), int(picture.height), 3, picture.rgb.data(), int(picture.width) * 3)) {
    std::fprintf(stderr, "d3d9replay: cannot write %s\n", out);
    return false;
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3 || argc % 2 != 1) {
    std::fprintf(stderr, "usage: d3d9replay FILE.qd9 OUT.png [FILE.qd9 OUT.png ...]\n");
    return 1;
  }
  IDirect3D9* d3d = Direct3DCreate9(D3D_SDK_VERSION);
  if (!d3d) {
    std::fprintf(stderr, "d3d9replay: Direct3D 9 is not available\n");
    return 1;
  }
  D3DADAPTER_IDENTIFIER9 adapter{};
  if (SUCCEEDED(d3d->GetAdapterIdentifier(D3DADAPTER_DEFAULT, 0, &adapter)))
    std::printf("adapter: %s (%s)\n", adapter.Description, adapter.Driver);
  bool all = true;
  for (int i = 1; i + 1 < argc; i += 2) all = replayOne(d3d, argv[i], argv[i + 1]) && all;
  d3d->Release();
  std::fflush(stdout);
  return all ? 0 : 1;
}
