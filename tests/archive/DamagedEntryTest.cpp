// Damaged or hostile archive bytes: each read fails cleanly (result 0) and
// nothing is written past a buffer.
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>

#include "ArchiveFixture.h"

namespace qorin::test {
namespace {

using tools::ArchiveWriter;
using tools::BlockMode;

void put32(std::vector<uint8_t>& v, size_t at, uint32_t x) { std::memcpy(v.data() + at, &x, 4); }
void put16(std::vector<uint8_t>& v, size_t at, uint16_t x) { std::memcpy(v.data() + at, &x, 2); }

// A standard entry with one block record given as raw bytes.
std::vector<uint8_t> standardEntry(const std::vector<uint8_t>& record, uint16_t toRead, uint16_t uncompressed,
                                   uint32_t rebuilt) {
  std::vector<uint8_t> entry(128, 0);
  put32(entry, 0, 128);
  put32(entry, 4, 2);
  put32(entry, 8, rebuilt);
  put32(entry, 0x14, 1);
  put32(entry, 0x18, 0);
  put16(entry, 0x1C, toRead);
  put16(entry, 0x1E, uncompressed);
  entry.insert(entry.end(), record.begin(), record.end());
  return entry;
}

struct DamageCase {
  const char* name;
  std::vector<uint8_t> entry;
};

std::vector<DamageCase> damageCases() {
  std::vector<uint8_t> data(1000, 'q');
  auto good = tools::makeBlockRecord(data.data(), data.size(), BlockMode::Deflate);
  std::vector<DamageCase> cases;

  auto garbage = good;
  for (size_t i = 16; i < garbage.size(); ++i) garbage[i] = static_cast<uint8_t>(i * 37);
  cases.push_back({"inflation fails", standardEntry(garbage, static_cast<uint16_t>(good.size()), 1000, 1000)});

  auto longer = good;
  put32(longer, 12, 900);  // the stream holds 1,000 bytes: inflates past its size
  cases.push_back({"inflates past its size", standardEntry(longer, static_cast<uint16_t>(good.size()), 900, 900)});

  auto shorter = good;
  put32(shorter, 12, 1200);  // the stream ends after 1,000 bytes
  cases.push_back({"short inflation", standardEntry(shorter, static_cast<uint16_t>(good.size()), 1200, 1200)});

  std::vector<uint8_t> big(40000, 1);
  auto oversized = tools::makeBlockRecord(big.data(), 30000, BlockMode::Deflate);
  put32(oversized, 12, 40000);
  cases.push_back({"block over 32768", standardEntry(oversized, static_cast<uint16_t>(oversized.size()), 40000 & 0x7FFF, 40000)});

  cases.push_back({"record larger than its bytes-to-read", standardEntry(good, 20, 1000, 1000)});
  cases.push_back({"negative bytes-to-read", standardEntry(good, 0x8000, 1000, 1000)});

  auto table = standardEntry(good, static_cast<uint16_t>(good.size()), 1000, 1000);
  put32(table, 0x14, 5000);  // a block table that runs past the 128-byte header
  cases.push_back({"block table past the header", table});

  auto texture = standardEntry(good, 0, 0, 2000);
  put32(texture, 4, 4);
  put32(texture, 0x14, 1);
  put32(texture, 0x18, 80);
  put32(texture, 0x18 + 16, 10);  // ten records where one exists
  cases.push_back({"texture range past the dat", texture});

  std::vector<uint8_t> model(0x100, 0);
  put32(model, 0, 0x100);
  put32(model, 4, 3);
  put32(model, 8, 5000);
  put32(model, 0x44, 1);
  put16(model, 0xB2, 30000);  // thirty thousand records, none there
  cases.push_back({"model chunk past the dat", model});

  std::vector<uint8_t> shortHeader(0x80, 0);
  put32(shortHeader, 0, 0x80);
  put32(shortHeader, 4, 3);  // a model header needs 0xC8 bytes
  cases.push_back({"model header too short", shortHeader});

  std::vector<uint8_t> hugeHeader(0x80, 0);
  put32(hugeHeader, 0, 0x7FFFFFF0);
  put32(hugeHeader, 4, 2);
  cases.push_back({"header size past the dat", hugeHeader});
  return cases;
}

TEST_F(ArchiveTest, DamagedEntriesFailWithoutOutput) {
  ArchiveWriter w;
  auto cases = damageCases();
  for (size_t i = 0; i < cases.size(); ++i) w.addRaw("chara/bad/" + std::to_string(i), cases[i].entry);
  writeAndUse(w);
  for (size_t i = 0; i < cases.size(); ++i) {
    uint32_t type = 9;
    auto bytes = read("chara/bad/" + std::to_string(i), &type);
    EXPECT_EQ(type, kEntryNone) << cases[i].name;
    EXPECT_TRUE(bytes.empty()) << cases[i].name;
  }
}

// A large file whose blocks are inflated together fails whole when one block
// deep inside it is damaged, as a file read a block at a time does.
TEST_F(ArchiveTest, ADamagedBlockInALargeFileFailsTheRead) {
  std::vector<uint8_t> bytes(1u << 20);
  std::mt19937 rng(3);
  for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<uint8_t>((i >> 7) + (rng() & 7));
  ArchiveWriter w;
  w.addStandard("exd/large.exd", bytes);
  writeAndUse(w);
  EXPECT_EQ(read("exd/large.exd"), bytes);

  // The one dat file: the entry runs from its header to the end, so the
  // middle of the file lies inside a block's deflate stream.
  std::string dat;
  for (const auto& e : std::filesystem::recursive_directory_iterator(dir.folder()))
    if (e.path().extension() == ".dat0") dat = e.path().string();
  ASSERT_FALSE(dat.empty());
  {
    std::fstream f(dat, std::ios::in | std::ios::out | std::ios::binary);
    f.seekp(static_cast<std::streamoff>(std::filesystem::file_size(dat) / 2));
    const std::string garbage(200, '\xA5');
    f.write(garbage.data(), static_cast<std::streamsize>(garbage.size()));
  }
  resetGameArchive();
  setArchiveGameFolder(dir.folder());
  uint32_t type = 9;
  EXPECT_TRUE(read("exd/large.exd", &type).empty());
  EXPECT_EQ(type, kEntryNone);
}

// Texture and model entries rebuild a header of their own before the blocks;
// one whose rebuilt file is empty gives an empty file, and no byte of that
// header is written anywhere.
TEST_F(ArchiveTest, TextureAndModelEntriesThatRebuildToNothing) {
  std::vector<uint8_t> texture(128, 0);
  put32(texture, 0, 128);
  put32(texture, 4, kEntryTexture);
  put32(texture, 8, 0);  // rebuilt size
  texture.insert(texture.end(), 80, 0x5A);  // the texture header itself
  std::vector<uint8_t> model(0x100, 0);
  put32(model, 0, 0x100);
  put32(model, 4, kEntryModel);
  put32(model, 8, 0);
  ArchiveWriter w;
  w.addRaw("chara/empty/t.tex", texture);
  w.addRaw("chara/empty/m.mdl", model);
  writeAndUse(w);
  for (auto [path, kind] : {std::pair{"chara/empty/t.tex", kEntryTexture}, std::pair{"chara/empty/m.mdl", kEntryModel}}) {
    uint32_t type = 9;
    EXPECT_TRUE(read(path, &type).empty()) << path;
    EXPECT_EQ(type, kind) << path;
  }
}

TEST_F(ArchiveTest, TruncatedDatIsAShortRead) {
  ArchiveWriter w;
  w.blockMode = BlockMode::Store;
  w.addStandard("exd/t.exd", pattern(20000));
  writeAndUse(w);
  auto dat = dir.path() / "game/vorbix/qorin/0a0000.win32.dat0";
  auto bytes = readBytes(dat);
  bytes.resize(bytes.size() - 5000);
  writeBytes(dat, bytes);
  uint32_t type = 9;
  EXPECT_TRUE(read("exd/t.exd", &type).empty());
  EXPECT_EQ(type, kEntryNone);
}

TEST_F(ArchiveTest, IndexSegmentsPastTheFileFindNothing) {
  ArchiveWriter w;
  w.addStandard("exd/a.exd", pattern(10));
  writeAndUse(w);
  auto indexPath = dir.path() / "game/vorbix/qorin/0a0000.win32.index";
  auto index = readBytes(indexPath);
  put32(index, 0x40C, 0x7FFFFFF0);  // file segment size far past the end
  put32(index, 0x4E4, 0x7FFFFF00);  // folder segment outside the file
  writeBytes(indexPath, index);
  EXPECT_EQ(read("exd/a.exd"), pattern(10));  // the records that exist still count

  put32(index, 0x408, 0x7FFFFFF0);  // file segment outside the file
  writeBytes(indexPath, index);
  resetGameArchive();
  setArchiveGameFolder(dir.folder());
  EXPECT_TRUE(read("exd/a.exd").empty());
}

// Random damage anywhere in the index and dat files: every read either fails
// or returns bytes, and the sanitizer build checks no byte outside was touched.
TEST_F(ArchiveTest, RandomDamageNeverCrashes) {
  ArchiveWriter w;
  w.addStandard("chara/s/std.bin", pattern(40000));
  w.addTexture("chara/s/tex.tex", pattern(80 + 20000));
  tools::ModelChunks chunks;
  chunks[0] = pattern(300);
  chunks[1] = pattern(5000);
  chunks[8] = pattern(200);
  w.addModel("chara/s/m.mdl", chunks);
  TempDir clean;
  ASSERT_TRUE(w.write(clean.folder()));
  auto index = readBytes(clean.path() / "game/vorbix/qorin/040000.win32.index");
  auto dat = readBytes(clean.path() / "game/vorbix/qorin/040000.win32.dat0");

  auto fs = std::make_shared<MemoryFileSystem>();
  setFileSystem(fs);
  std::mt19937 rng(1234);
  for (int round = 0; round < 300; ++round) {
    auto i = index, d = dat;
    int flips = 1 + static_cast<int>(rng() % 8);
    for (int f = 0; f < flips; ++f) {
      auto& target = (rng() % 4 == 0) ? i : d;
      target[rng() % target.size()] = static_cast<uint8_t>(rng());
    }
    if (rng() % 5 == 0) d.resize(rng() % d.size());
    fs->put("/g/game/vorbix/qorin/040000.win32.index", i);
    fs->put("/g/game/vorbix/qorin/040000.win32.dat0", d);
    resetGameArchive();
    setArchiveGameFolder("/g/");
    for (const char* path : {"chara/s/std.bin", "chara/s/tex.tex", "chara/s/m.mdl"}) {
      std::vector<uint8_t> bytes;
      uint32_t type = readFile(path, bytes);
      if (type == kEntryNone) {
        EXPECT_TRUE(bytes.empty());
      }
    }
  }
}

}  // namespace
}  // namespace qorin::test
