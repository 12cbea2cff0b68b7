// Index lookups that halve their way through sorted segments against the walk
// from the start: the same record (the first of equal ones) or the same
// "not found", on indexes as our writer makes them and damaged ones.
#include <cstring>
#include <functional>
#include <optional>
#include <random>

#include "ArchiveFixture.h"
#include "archive/IndexLookup.h"

namespace qorin::test {
namespace {

using Bytes = std::vector<uint8_t>;

constexpr size_t kFilesAt = 0x408;
constexpr size_t kFilesSizeAt = 0x40C;
constexpr size_t kFoldersAt = 0x4E4;
constexpr size_t kEntries = 60;

uint32_t get32(const Bytes& v, size_t at) { return ByteView(v.data(), v.size()).u32(at); }
void put32(Bytes& v, size_t at, uint32_t x) { std::memcpy(v.data() + at, &x, 4); }

// An index of sixty files in seven folders of category 4, as the writer makes it.
Bytes writtenIndex(int variant, bool folderSegment = true) {
  tools::ArchiveWriter w;
  w.category(4).indexVariant = variant;
  w.category(4).folderSegment = folderSegment;
  for (size_t i = 0; i < kEntries; ++i) w.addEmpty("chara/d" + std::to_string(i % 7) + "/f" + std::to_string(i));
  return w.files().at(std::string("game/vorbix/qorin/040000.win32.index") + (variant == 2 ? "2" : ""));
}

size_t recordSize(int variant) { return variant == 2 ? 8 : 16; }
size_t fileRecord(const Bytes& index, int variant, size_t i) { return get32(index, kFilesAt) + i * recordSize(variant); }
size_t folderRecord(const Bytes& index, size_t i) { return get32(index, kFoldersAt) + i * 16; }

// The hashes of file record i, as a lookup would ask for them.
ArchiveKey keyOf(const Bytes& index, int variant, size_t i) {
  ArchiveKey key;
  size_t at = fileRecord(index, variant, i);
  if (variant == 2) {
    key.fullHash = get32(index, at);
  } else {
    key.fileHash = get32(index, at);
    key.folderHash = get32(index, at + 4);
  }
  return key;
}

void swapRecords(Bytes& index, size_t a, size_t b, size_t size) {
  std::swap_ranges(index.begin() + a, index.begin() + a + size, index.begin() + b);
}

struct Found {
  uint32_t offset = 0;
  uint32_t dat = 0;
  bool operator==(const Found&) const = default;
};

Found lookUp(const Bytes& index, int variant, const IndexOrder& order, const ArchiveKey& key) {
  Found f;
  f.offset = lookUpEntry(ByteView(index.data(), index.size()), static_cast<uint32_t>(variant), order, key, f.dat);
  return f;
}
Found walk(const Bytes& index, int variant, const ArchiveKey& key) { return lookUp(index, variant, IndexOrder{}, key); }
Found search(const Bytes& index, int variant, const ArchiveKey& key) {
  return lookUp(index, variant, checkIndexOrder(ByteView(index.data(), index.size()), static_cast<uint32_t>(variant)),
                key);
}

// What a lookup of record i must give: its location word, decoded.
Found entryOf(const Bytes& index, int variant, size_t i) {
  uint32_t location = get32(index, fileRecord(index, variant, i) + (variant == 2 ? 4 : 8));
  return {(location & 0xFFFFFFF0u) * 8, (location >> 1) & 7};
}

struct LookupCase {
  const char* name;
  int variant;
  std::function<void(Bytes&)> damage;           // applied to the written index
  std::function<ArchiveKey(const Bytes&)> key;  // asked for in the damaged index
  std::optional<size_t> record;                 // the file record found, none for "not found"
  bool filesSorted = true;
  bool foldersSorted = true;
};

ArchiveKey shifted(ArchiveKey key, int32_t file, int32_t folder) {
  key.fileHash += static_cast<uint32_t>(file);
  key.fullHash += static_cast<uint32_t>(file);
  key.folderHash += static_cast<uint32_t>(folder);
  return key;
}

std::vector<LookupCase> lookupCases() {
  auto none = [](Bytes&) {};
  auto record = [](int variant, size_t i) { return [=](const Bytes& x) { return keyOf(x, variant, i); }; };
  auto hashes = [](uint32_t folder, uint32_t file) {
    return [=](const Bytes&) {
      ArchiveKey k;
      k.folderHash = folder;
      k.fileHash = file;
      k.fullHash = file;
      return k;
    };
  };
  // Record 20 and 21 trade places: 20 now holds the larger key and stops the walk.
  auto swapFiles = [](int variant) {
    return [=](Bytes& x) {
      swapRecords(x, fileRecord(x, variant, 20), fileRecord(x, variant, 21), recordSize(variant));
    };
  };
  // Record 11 takes record 10's hashes but keeps its own location.
  auto duplicate = [](int variant) {
    return [=](Bytes& x) {
      std::memcpy(x.data() + fileRecord(x, variant, 11), x.data() + fileRecord(x, variant, 10), variant == 2 ? 4 : 8);
    };
  };
  auto n = kEntries;
  return {
      {"first record", 1, none, record(1, 0), 0},
      {"last record", 1, none, record(1, n - 1), n - 1},
      {"middle record", 1, none, record(1, 33), 33},
      {"file missing from a present folder", 1, none, [](const Bytes& x) { return shifted(keyOf(x, 1, 33), 1, 0); },
       std::nullopt},
      {"folder missing between folders", 1, none, [](const Bytes& x) { return shifted(keyOf(x, 1, 33), 0, 1); },
       std::nullopt},
      {"below every record", 1, none, hashes(0, 0), std::nullopt},
      {"folder above every folder", 1, none, hashes(0xFFFFFFFF, 0xFFFFFFFF), std::nullopt},
      {"equal file records give the first", 1, duplicate(1), record(1, 10), 10},
      {"equal folder records: the first one's first file rules", 1,
       [](Bytes& x) {
         // Folder 1 takes folder 0's hash and points past the last file record.
         put32(x, folderRecord(x, 1), get32(x, folderRecord(x, 0)));
         put32(x, folderRecord(x, 1) + 4, get32(x, kFilesAt) + get32(x, kFilesSizeAt));
       },
       record(1, 0), 0},
      {"equal folder records: the first one points past the files", 1,
       [](Bytes& x) {
         put32(x, folderRecord(x, 1), get32(x, folderRecord(x, 0)));
         put32(x, folderRecord(x, 0) + 4, get32(x, kFilesAt) + get32(x, kFilesSizeAt));
       },
       record(1, 0), std::nullopt},
      {"no folder segment", 1, [](Bytes& x) { x = writtenIndex(1, false); }, record(1, 47), 47},
      // The cut segment then runs on into the folder records, which break its order.
      {"file segment size past the end of the file", 1, [](Bytes& x) { put32(x, kFilesSizeAt, 0x7FFFFFF0); },
       record(1, n - 1), n - 1, false},
      {"unsorted files: a larger record ahead stops the walk", 1, swapFiles(1), record(1, 21), std::nullopt, false},
      {"unsorted files: the larger record is still found", 1, swapFiles(1), record(1, 20), 20, false},
      {"unsorted folders: a larger folder ahead ends the lookup", 1,
       [](Bytes& x) { swapRecords(x, folderRecord(x, 2), folderRecord(x, 3), 16); },
       [](const Bytes& x) {
         ArchiveKey k;
         k.folderHash = get32(x, folderRecord(x, 3));
         k.fileHash = 0;
         return k;
       },
       std::nullopt, true, false},
      {"index2 first record", 2, none, record(2, 0), 0},
      {"index2 last record", 2, none, record(2, n - 1), n - 1},
      {"index2 middle record", 2, none, record(2, 29), 29},
      {"index2 between records", 2, none, [](const Bytes& x) { return shifted(keyOf(x, 2, 29), 1, 0); },
       std::nullopt},
      {"index2 below every record", 2, none, hashes(0, 0), std::nullopt},
      {"index2 above every record", 2, none, hashes(0, 0xFFFFFFFF), std::nullopt},
      {"index2 equal records give the first", 2, duplicate(2), record(2, 10), 10},
      {"index2 cut in the middle of its last record", 2, [](Bytes& x) { x.resize(x.size() - 4); }, record(2, n - 1),
       std::nullopt},
      {"index2 unsorted: a larger record ahead stops the walk", 2, swapFiles(2), record(2, 21), std::nullopt, false},
  };
}

TEST(IndexLookupTest, SearchAndWalkFindTheSameRecord) {
  for (const LookupCase& c : lookupCases()) {
    SCOPED_TRACE(c.name);
    Bytes index = writtenIndex(c.variant);
    c.damage(index);
    IndexOrder order = checkIndexOrder(ByteView(index.data(), index.size()), static_cast<uint32_t>(c.variant));
    EXPECT_EQ(order.filesSorted, c.filesSorted);
    if (c.variant == 1) EXPECT_EQ(order.foldersSorted, c.foldersSorted);
    ArchiveKey key = c.key(index);
    Found expected = c.record ? entryOf(index, c.variant, *c.record) : Found{};
    if (c.record) ASSERT_NE(expected.offset, 0u);
    EXPECT_EQ(walk(index, c.variant, key), expected);
    EXPECT_EQ(search(index, c.variant, key), expected);
  }
}

TEST(IndexLookupTest, OnlyIndexFormsHaveAnOrderOrEntries) {
  Bytes index = writtenIndex(1);
  ByteView view(index.data(), index.size());
  for (uint32_t variant : {0u, 3u}) {
    IndexOrder order = checkIndexOrder(view, variant);
    EXPECT_FALSE(order.filesSorted || order.foldersSorted) << variant;
    uint32_t dat = 9;
    EXPECT_EQ(lookUpEntry(view, variant, IndexOrder{true, true}, keyOf(index, 1, 3), dat), 0u) << variant;
    EXPECT_EQ(dat, 0u);
  }
}

// A folder whose first-file offset points four bytes into a record: from
// there the walk reads each record's folder hash as a file hash and its
// location as a folder hash. Those words were never checked for order (the
// locations follow the dat, not the hashes), so this run is walked even though
// the records themselves are sorted.
TEST(IndexLookupTest, FolderPointingBetweenRecordsIsWalked) {
  Bytes index = writtenIndex(1);
  const size_t folderAt = folderRecord(index, 1);
  const uint32_t folderHash = get32(index, folderAt);
  const uint32_t first = get32(index, folderAt + 4);
  put32(index, folderAt + 4, first + 4);
  // The third record read from there: location word equal to the folder hash,
  // and an unused word that, read as a location, names an entry.
  put32(index, first + 2 * 16 + 8, folderHash);
  put32(index, first + 2 * 16 + 12, 0x1230);
  IndexOrder order = checkIndexOrder(ByteView(index.data(), index.size()), 1);
  ASSERT_TRUE(order.filesSorted && order.foldersSorted);
  ArchiveKey key;
  key.folderHash = folderHash;
  key.fileHash = folderHash;
  const Found expected{0x1230 * 8, 0};
  EXPECT_EQ(walk(index, 1, key), expected);
  EXPECT_EQ(search(index, 1, key), expected);
}

// Every record's hashes and their neighbours, on indexes damaged in ways that
// break the order or the layout: the search never answers otherwise than the walk.
TEST(IndexLookupTest, SearchAnswersAsTheWalkOnDamagedIndexes) {
  struct Damage {
    const char* name;
    std::function<void(Bytes&, std::mt19937&)> apply;
  };
  const Damage damages[] = {
      {"random bytes in the records", [](Bytes& x, std::mt19937& rng) {
         for (int i = 0; i < 3; ++i) x[0x800 + rng() % (x.size() - 0x800)] = static_cast<uint8_t>(rng());
       }},
      {"a folder pointing between file records", [](Bytes& x, std::mt19937& rng) {
         if (get32(x, kFoldersAt) == 0) return;
         // Twelve bytes on, a record's unused word and the next file hash read as a key of their own.
         size_t at = folderRecord(x, rng() % 7) + 4;
         put32(x, at, get32(x, at) + 4 * (1 + rng() % 3));
       }},
      {"a folder pointing before the file segment", [](Bytes& x, std::mt19937& rng) {
         if (get32(x, kFoldersAt) != 0) put32(x, folderRecord(x, rng() % 7) + 4, 0x400);
       }},
      {"file segment moved by a few bytes", [](Bytes& x, std::mt19937& rng) {
         put32(x, kFilesAt, get32(x, kFilesAt) + 1 + rng() % 15);
       }},
      {"a record copied over another", [](Bytes& x, std::mt19937& rng) {
         size_t from = 0x800 + (rng() % kEntries) * 8, to = 0x800 + (rng() % kEntries) * 8;
         std::memcpy(x.data() + to, x.data() + from, 8);
       }},
      {"cut short", [](Bytes& x, std::mt19937& rng) { x.resize(0x800 + rng() % (x.size() - 0x800)); }},
  };
  std::mt19937 rng(26);
  for (const Damage& d : damages)
    for (int variant : {1, 2})
      for (int round = 0; round < 40; ++round) {
        Bytes index = writtenIndex(variant, round % 4 != 3);
        const Bytes written = index;
        d.apply(index, rng);
        for (size_t i = 0; i < kEntries; ++i)
          for (int32_t step : {-1, 0, 1}) {
            ArchiveKey key = shifted(keyOf(written, variant, i), step, 0);
            ASSERT_EQ(search(index, variant, key), walk(index, variant, key))
                << d.name << ", index" << (variant == 2 ? "2" : "") << ", round " << round << ", record " << i
                << ", step " << step;
          }
      }
}

// Through the archive: an index loaded from its file carries its order, and a
// damaged one still answers as the walk does.
TEST_F(ArchiveTest, LoadedIndexIsSearchedOnlyWhenSorted) {
  auto fs = std::make_shared<MemoryFileSystem>();
  setFileSystem(fs);
  setArchiveGameFolder("/g/");
  Bytes sorted = writtenIndex(1);
  Bytes swapped = sorted;
  swapRecords(swapped, fileRecord(swapped, 1, 20), fileRecord(swapped, 1, 21), 16);
  fs->put("/g/game/vorbix/qorin/040000.win32.index", sorted);
  fs->put("/g/game/vorbix/qorin/000000.win32.index", swapped);

  const IndexSlot* slot = loadIndexSlot(4, 0);
  ASSERT_NE(slot, nullptr);
  EXPECT_TRUE(slot->order.filesSorted && slot->order.foldersSorted);
  slot = loadIndexSlot(0, 0);
  ASSERT_NE(slot, nullptr);
  EXPECT_FALSE(slot->order.filesSorted);

  for (size_t i : {size_t{0}, size_t{20}, size_t{21}, kEntries - 1}) {
    ArchiveKey key = keyOf(swapped, 1, i);
    uint32_t dat = 0;
    EXPECT_EQ(findEntry(0, 0, key.folderHash, key.fileHash, key.fullHash, dat), walk(swapped, 1, key).offset) << i;
    key = keyOf(sorted, 1, i);
    EXPECT_EQ(findEntry(4, 0, key.folderHash, key.fileHash, key.fullHash, dat), entryOf(sorted, 1, i).offset) << i;
  }
}

}  // namespace
}  // namespace qorin::test
