/*
 * Builds archives with ArchiveWriter in the fixture's temporary folder, points the archive code at
 * them with writeAndUse, and checks what comes back. Whole files are read through readFile and
 * parts of them through readEntry, which takes an offset and a size that it cuts to the bytes
 * actually given. Standard, texture, model and empty entries are covered, with models compared
 * against ArchiveWriter::rebuiltModel. Further tests cover lookups that fail, the index2 fallback,
 * the limit on loadable indexes and the cached read.
 */
#include <cstring>

#include "ArchiveFixture.h"

namespace qorin::test {
namespace {

using tools::ArchiveWriter;
using tools::BlockMode;

// Both helpers copy x into v at byte offset at in host byte order; the caller keeps at plus the
// width inside v.
void put32(std::vector<uint8_t>& v, size_t at, uint32_t x) { std::memcpy(v.data() + at, &x, 4); }
void put16(std::vector<uint8_t>& v, size_t at, uint16_t x) { std::memcpy(v.data() + at, &x, 2); }

TEST_F(ArchiveTest, StandardFilesRoundTripInEveryBlockForm) {
  ArchiveWriter w;
  auto big = pattern(100000, 7);  // seven blocks of 16,000
  // 40,000 bytes give three blocks: 16,000, 16,000 and 8,000.
  auto three = pattern(40000, 3);
  w.addStandard("exd/big.exd", big);
  w.addStandard("exd/three.exd", three);
  w.addStandard("chara/one/tiny.bin", std::string("hello"));
  // exd/ paths resolve to category 10, so both exd files go into a category written as two dat
  // files.
  w.category(10).datCount = 2;
  writeAndUse(w);
  uint32_t type = 0;
  EXPECT_EQ(read("exd/big.exd", &type), big);
  EXPECT_EQ(type, kEntryStandard);
  EXPECT_EQ(read("EXD/THREE.EXD"), three);
  auto tiny = read("chara/one/tiny.bin");
  EXPECT_EQ(std::string(tiny.begin(), tiny.end()), "hello");

  // A second archive with uncompressed blocks; resetGameArchive drops the first archive's loaded
  // state before the folder changes.
  ArchiveWriter stored;
  stored.blockMode = BlockMode::Store;
  stored.addStandard("exd/three.exd", three);
  resetGameArchive();
  TempDir other;
  ASSERT_TRUE(stored.write(other.folder()));
  setArchiveGameFolder(other.folder());
  EXPECT_EQ(read("exd/three.exd"), three);
}

// From 256 KiB on, a file read whole has its blocks inflated on several
// threads: each kind, either side of that size, gives the same bytes as one
// block at a time, and a read of a part of it still takes the blocks in turn.
TEST_F(ArchiveTest, LargeFilesReadWholeOnSeveralThreads) {
  // 262,144 bytes; the sizes one below it, at it and at 3 MiB cover both sides of the threshold,
  // and at 3 MiB the texture ranges are 1,048,576 and 2,097,152 bytes.
  constexpr size_t kSplit = 256u << 10;
  ArchiveWriter w;
  std::vector<std::pair<std::string, std::vector<uint8_t>>> expected;
  for (size_t size : {kSplit - 1, kSplit, size_t{3} << 20}) {
    const std::string n = std::to_string(size);
    auto standard = pattern(size, 5);
    w.addStandard("exd/large" + n + ".exd", standard);
    expected.emplace_back("exd/large" + n + ".exd", standard);
    auto texture = pattern(80 + size, 6);
    w.addTexture("chara/t/large" + n + ".tex", texture, {size / 3, size - size / 3});
    expected.emplace_back("chara/t/large" + n + ".tex", texture);
    tools::ModelChunks chunks;
    chunks[0] = pattern(size / 2, 7);
    chunks[2] = pattern(size / 2, 8);
    w.addModel("chara/m/large" + n + ".mdl", chunks);
    // A model reads back with a rebuilt header before its chunks, so the expected bytes come from
    // rebuiltModel and not from the raw chunks.
    expected.emplace_back("chara/m/large" + n + ".mdl", ArchiveWriter::rebuiltModel(chunks));
  }
  writeAndUse(w);
  for (const auto& [path, bytes] : expected) {
    EXPECT_EQ(read(path), bytes) << path;
    // A part read starts at offset 1000 and asks for kSplit bytes; for the 262,143-byte standard
    // file only 261,143 remain, and size must come back cut to that.
    std::vector<uint8_t> part(kSplit);
    uint32_t size = static_cast<uint32_t>(part.size());
    ArchiveKey key;
    resolvePath(path.c_str(), key);
    ASSERT_NE(readEntry(key, part.data(), nullptr, 1000, size), 0u) << path;
    EXPECT_TRUE(std::equal(part.begin(), part.begin() + size, bytes.begin() + 1000)) << path;
  }
}

TEST_F(ArchiveTest, StoredBlockRecordIsRoundedTo128) {
  std::vector<uint8_t> data(1000, 0x5A);
  auto record = tools::makeBlockRecord(data.data(), data.size(), BlockMode::Store);
  // A 16-byte record header plus 1,000 bytes makes 1,016, which rounds up to 1,024.
  EXPECT_EQ(record.size(), (16 + 1000 + 127) / 128 * 128);
  uint32_t marker;
  std::memcpy(&marker, record.data() + 8, 4);
  EXPECT_EQ(marker, 32000u);
}

TEST_F(ArchiveTest, TextureIsHeaderThenEveryRangeInOrder) {
  auto tex = pattern(80 + 70000, 11);
  ArchiveWriter w;
  // The two ranges cover 65,000 of the 70,000 bytes after the 80-byte header, and the read must
  // still return all of tex.
  w.addTexture("chara/t/a.tex", tex, {50000, 15000});
  // No bytes at all (a fuzzed texture): the writer copies nothing from nowhere.
  w.addTexture("chara/t/empty.tex", {});
  writeAndUse(w);
  uint32_t type = 0;
  EXPECT_EQ(read("chara/t/a.tex", &type), tex);
  EXPECT_EQ(type, kEntryTexture);
}

TEST_F(ArchiveTest, ModelHeaderListsChunksAndCountsUnlistedOnes) {
  tools::ModelChunks chunks;
  // Chunk i holds 1000 + i*5000 bytes, so chunk 0 has 1,000 and chunk 10 has 51,000.
  for (int i : {0, 1, 2, 4, 8, 10}) chunks[i] = pattern(1000 + i * 5000, i + 1);
  ArchiveWriter w;
  w.addModel("chara/m/plain.mdl", chunks);
  tools::ModelChunks withFive = chunks;
  withFive[5] = pattern(3000, 99);
  w.addModel("chara/m/five.mdl", withFive);
  writeAndUse(w);

  uint32_t type = 0;
  auto plain = read("chara/m/plain.mdl", &type);
  EXPECT_EQ(type, kEntryModel);
  EXPECT_EQ(plain, ArchiveWriter::rebuiltModel(chunks));
  auto five = read("chara/m/five.mdl");
  EXPECT_EQ(five, ArchiveWriter::rebuiltModel(withFive));
  // In a rebuilt model, chunk n's size is read at 4 + 4n and its offset at 36 + 4n, and the word
  // at 0 is the total size.
  ByteView v(five.data(), five.size());
  // Chunk 8 (sixth listed) starts after chunk 5's bytes.
  uint32_t end4 = v.u32(36 + 4 * 4) + v.u32(4 + 4 * 4);
  EXPECT_EQ(v.u32(36 + 5 * 4), end4 + 3000);
  EXPECT_EQ(v.u32(0), five.size());
}

// A model entry made by hand: chunk 0 has a presence word of 0 but a block
// count, chunk 1 a presence word but no blocks; both are absent.
TEST_F(ArchiveTest, ModelChunkNeedsPresenceAndBlocks) {
  auto payload = pattern(500, 5);
  auto record = tools::makeBlockRecord(payload.data(), payload.size(), BlockMode::Deflate);
  // Entry header fields: presence words at 0x44, block counts at 0xB2 and first-block indices at
  // 0x70, all by chunk number; index 0 points at the single record appended after the 0x100-byte
  // header.
  std::vector<uint8_t> entry(0x100, 0);
  put32(entry, 0, 0x100);
  put32(entry, 4, 3);
  put32(entry, 8, 68 + 500);
  put32(entry, 0x44 + 0 * 4, 0);   // chunk 0: not present
  put16(entry, 0xB2 + 0 * 2, 1);   // ... though it has a block
  put32(entry, 0x44 + 1 * 4, 1);   // chunk 1: present, no blocks
  put32(entry, 0x44 + 2 * 4, 1);   // chunk 2: present with one block
  put16(entry, 0xB2 + 2 * 2, 1);
  put32(entry, 0x70 + 0 * 4, 0);
  put32(entry, 0x70 + 2 * 4, 0);
  entry.insert(entry.end(), record.begin(), record.end());
  ArchiveWriter w;
  w.addRaw("chara/m/hand.mdl", entry);
  writeAndUse(w);
  auto bytes = read("chara/m/hand.mdl");
  // The result is a 68-byte rebuilt header followed by chunk 2's 500 bytes at offset 68, with
  // chunks 0 and 1 of size 0.
  ASSERT_EQ(bytes.size(), 68u + 500u);
  ByteView v(bytes.data(), bytes.size());
  EXPECT_EQ(v.u32(4 + 0 * 4), 0u);
  EXPECT_EQ(v.u32(4 + 1 * 4), 0u);
  EXPECT_EQ(v.u32(4 + 2 * 4), 500u);
  EXPECT_EQ(v.u32(36 + 2 * 4), 68u);
  EXPECT_TRUE(std::equal(payload.begin(), payload.end(), bytes.begin() + 68));
}

TEST_F(ArchiveTest, EmptyEntryGivesTypeOneAndNoBytes) {
  ArchiveWriter w;
  w.addEmpty("chara/e/empty.bin");
  writeAndUse(w);
  uint32_t type = 0;
  EXPECT_TRUE(read("chara/e/empty.bin", &type).empty());
  EXPECT_EQ(type, kEntryEmpty);
}

TEST_F(ArchiveTest, WindowReadsAcrossBlocks) {
  auto big = pattern(50000, 9);
  ArchiveWriter w;
  w.addStandard("exd/w.exd", big);
  auto tex = pattern(80 + 40000, 4);
  w.addTexture("chara/t/w.tex", tex);
  writeAndUse(w);
  ArchiveKey key;
  for (const char* path : {"exd/w.exd", "chara/t/w.tex"}) {
    const auto& source = std::string(path) == "exd/w.exd" ? big : tex;
    resolvePath(path, key);
    // 15999 and 16000 sit on either side of the first block boundary. At 31000 the big file has
    // only 19,000 bytes left and the 40,080-byte texture only 9,080, so the expected size drops
    // below 20,000.
    for (uint32_t offset : {0u, 50u, 15999u, 16000u, 31000u}) {
      std::vector<uint8_t> buffer(20000, 0xEE);
      uint32_t size = 20000;
      ASSERT_NE(readEntry(key, buffer.data(), nullptr, offset, size), 0u) << path << " " << offset;
      uint32_t expected = std::min<uint32_t>(20000, static_cast<uint32_t>(source.size()) - offset);
      ASSERT_EQ(size, expected) << path << " " << offset;
      EXPECT_TRUE(std::equal(buffer.begin(), buffer.begin() + size, source.begin() + offset)) << path << " " << offset;
    }
  }
}

TEST_F(ArchiveTest, NotFoundAndMissingFiles) {
  ArchiveWriter w;
  w.addStandard("exd/a.exd", pattern(100));
  writeAndUse(w);
  // The type starts at 7 so the check proves the read set kEntryNone itself.
  uint32_t type = 7;
  EXPECT_TRUE(read("exd/missing.exd", &type).empty());
  EXPECT_EQ(type, kEntryNone);
  std::vector<uint8_t> bytes;
  // Only category 10 was written, so chara has no index file; nocategory matches no category at
  // all.
  EXPECT_EQ(readFile("chara/no/index.mdl", bytes), kEntryNone);
  EXPECT_EQ(readFile("nocategory/a.exd", bytes), kEntryNone);
  // With the dat gone, the entry is still found in the index but its read gives no bytes.
  std::filesystem::remove(dir.path() / "game/vorbix/qorin/0a0000.win32.dat0");
  EXPECT_EQ(read("exd/a.exd", &type).size(), 0u);
  EXPECT_EQ(type, kEntryNone);
}

TEST_F(ArchiveTest, Index2FormIsUsedWhenIndexIsMissing) {
  ArchiveWriter w;
  // Only the index2 file is written, as the exists check confirms, and every lookup must go
  // through it; loadIndex reports variant 2.
  w.category(4).indexVariant = 2;
  auto bytes = pattern(3000);
  w.addStandard("chara/x/y.bin", bytes);
  for (int i = 0; i < 20; ++i) w.addStandard("chara/x/f" + std::to_string(i), pattern(10 + i, i));
  writeAndUse(w);
  EXPECT_FALSE(std::filesystem::exists(dir.path() / "game/vorbix/qorin/040000.win32.index"));
  EXPECT_EQ(read("chara/x/y.bin"), bytes);
  for (int i = 0; i < 20; ++i) EXPECT_EQ(read("chara/x/f" + std::to_string(i)), pattern(10 + i, i));
  uint32_t variant = 0;
  EXPECT_FALSE(loadIndex(4, 0, variant).empty());
  EXPECT_EQ(variant, 2u);
}

TEST_F(ArchiveTest, IndexWithoutFolderSegmentStillFindsEveryFile) {
  ArchiveWriter w;
  // The index is written without a folder segment; all 30 files across five folders must still be
  // found, and an unknown folder must not be.
  w.category(4).folderSegment = false;
  for (int i = 0; i < 30; ++i) w.addStandard("chara/d" + std::to_string(i % 5) + "/f" + std::to_string(i), pattern(20, i));
  writeAndUse(w);
  for (int i = 0; i < 30; ++i) EXPECT_EQ(read("chara/d" + std::to_string(i % 5) + "/f" + std::to_string(i)), pattern(20, i));
  EXPECT_TRUE(read("chara/zz/none").empty());
}

TEST_F(ArchiveTest, MissingIndexIsTriedAgainOnEveryLookup) {
  ArchiveWriter w;
  w.addStandard("exd/a.exd", pattern(100));
  TempDir later;
  ASSERT_TRUE(w.write(later.folder()));
  std::filesystem::create_directories(dir.path() / "game/vorbix/qorin");
  setArchiveGameFolder(dir.folder());
  // The first lookup finds no index; after the files are copied in, the same lookup succeeds
  // without a reset, so the failure was not remembered.
  EXPECT_TRUE(read("exd/a.exd").empty());
  for (const char* f : {"0a0000.win32.index", "0a0000.win32.dat0"})
    std::filesystem::copy_file(later.path() / "game/vorbix/qorin" / f, dir.path() / "game/vorbix/qorin" / f);
  EXPECT_EQ(read("exd/a.exd"), pattern(100));
}

TEST_F(ArchiveTest, SixtyFifthIndexIsNeverLoaded) {
  // 65 category indexes exist in memory, yet only categories 0 to 63 load; 64 and 256 give
  // nothing, and category 3 still loads after those misses.
  auto fs = std::make_shared<MemoryFileSystem>();
  std::vector<uint8_t> index(0x800, 0);
  setArchiveGameFolder("/g/");
  char name[96];
  for (int cat = 0; cat < 65; ++cat) {
    std::snprintf(name, sizeof name, "/g/game/vorbix/qorin/%02x%04x.win32.index", cat, 0);
    fs->put(name, index);
  }
  setFileSystem(fs);
  uint32_t variant = 0;
  for (int cat = 0; cat < 64; ++cat) EXPECT_FALSE(loadIndex(cat, 0, variant).empty()) << cat;
  EXPECT_TRUE(loadIndex(64, 0, variant).empty());
  EXPECT_FALSE(loadIndex(3, 0, variant).empty());
  EXPECT_TRUE(loadIndex(256, 0, variant).empty());
}

TEST_F(ArchiveTest, CachedReadKeepsBytesAndSkipsTheDat) {
  ArchiveWriter w;
  w.addStandard("exd/sheet.exh", pattern(5000));
  writeAndUse(w);
  ByteView first, second;
  ASSERT_TRUE(readFileCached("exd/sheet.exh", first));
  std::filesystem::remove(dir.path() / "game/vorbix/qorin/0a0000.win32.dat0");
  // The dat is gone and the path differs in case, but the same pointer comes back, so the bytes
  // were kept from the first read.
  ASSERT_TRUE(readFileCached("EXD/Sheet.EXH", second));
  EXPECT_EQ(first.data(), second.data());
  EXPECT_EQ(std::vector<uint8_t>(second.data(), second.data() + second.size()), pattern(5000));
  ByteView none;
  EXPECT_FALSE(readFileCached("exd/other.exh", none));
}

}  // namespace
}  // namespace qorin::test
