#pragma once
// The archive of the process context: the game folder, the index cache and
// the cache of files read through readFileCached. Nothing in it is freed
// before the context ends; resetGameArchive() empties it (a game folder whose
// files changed under the cache).
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "archive/ArchiveKey.h"
#include "archive/IndexOrder.h"
#include "platform/core/ByteBuffer.h"
#include "platform/core/ByteView.h"
#include "platform/core/FileSystem.h"
#include "platform/core/WorkerPool.h"

namespace qorin {

enum EntryType : uint32_t {
  kEntryNone = 0,
  kEntryEmpty = 1,
  kEntryStandard = 2,
  kEntryModel = 3,
  kEntryTexture = 4,
};

// Archive file names must fit 256 characters with their terminator.
constexpr size_t kArchiveNameCapacity = 256;
// The longest name relative to the game folder ("game/vorbix/ex255/ff0000.win32.index2").
constexpr size_t kLongestArchiveRelativeName = 37;
// The longest game folder (in characters) that leaves room for every archive file name.
constexpr size_t kMaxGameFolderChars = kArchiveNameCapacity - 1 - kLongestArchiveRelativeName;

struct IndexSlot {
  uint32_t key = 0;
  // The whole index file, read into memory that was never zero-filled:
  // skipping the fill pays for part of the order check made at load.
  std::unique_ptr<uint8_t[]> bytes;
  size_t size = 0;
  bool loaded = false;
  uint32_t variant = 0;
  IndexOrder order;  // checked when the bytes are loaded

  ByteView view() const { return ByteView(bytes.get(), size); }
};

struct CachedFile {
  uint32_t category = 0;
  uint32_t folderHash = 0;
  uint32_t fileHash = 0;
  ByteBuffer bytes;
};

// The cached files by their key, so a sheet read cell by cell finds its page
// in constant time however many files the cache holds.
struct CachedFileKey {
  uint32_t category = 0;
  uint32_t folderHash = 0;
  uint32_t fileHash = 0;
  bool operator==(const CachedFileKey&) const = default;
};
struct CachedFileKeyHash {
  size_t operator()(const CachedFileKey& k) const {
    uint64_t h = (uint64_t{k.folderHash} << 32 | k.fileHash) * 0x9E3779B97F4A7C15ull;
    return static_cast<size_t>(h ^ (h >> 29) ^ k.category);
  }
};

struct GameArchive {
  static constexpr bool kGameData = true;
  std::string gameFolder;  // ends in '/' once set up
  std::vector<IndexSlot> indexSlots;  // at most kMaxIndexSlots, in order of first use
  std::vector<std::unique_ptr<CachedFile>> cachedFiles;
  std::unordered_map<CachedFileKey, const CachedFile*, CachedFileKeyHash> cachedByKey;
  // Changes at every reset: whoever keeps something derived from cached bytes
  // (keyed by their address) knows it is stale when this differs.
  uint64_t generation = 0;
  // Entries read from the dat files since the last reset (a path the index
  // does not hold reads no dat file and is not counted): what shows that
  // something meant to be kept is being read again.
  uint64_t entryReads = 0;
  // Every index and dat file the archive has opened or tried to open since
  // the last reset, with its stamp then: a game updated underneath shows as
  // a stamp that no longer matches.
  std::unordered_map<std::string, FileStamp> seenFiles;
  // The threads a large file's blocks are inflated on, made for the first
  // such file. Only the thread that reads the archive hands them work.
  std::unique_ptr<WorkerPool> workers;
};

constexpr size_t kMaxIndexSlots = 64;

GameArchive& gameArchive();
void resetGameArchive();
// The archive's worker threads (one fewer than the machine's processors, at
// most seven; none on one processor).
WorkerPool& archiveWorkers();

// Records an archive file's stamp the first time the archive opens it.
void noteArchiveFile(const std::string& name);
// When an index or dat file read since the last reset was replaced, cut,
// removed or has appeared since (a game update while the viewer runs), the
// archive starts afresh on the same game folder, so indexes and files are read
// again from what is there now; true when it did. The caches keyed by the
// archive's generation follow.
bool reloadArchiveIfFilesChanged();

// The game folder as set up (ends in '/'); setting it does not reload indexes
// already loaded.
const std::string& gameFolder();
void setArchiveGameFolder(const std::string& folder);

// Number of characters (code points) of a UTF-8 text.
size_t countCharacters(const std::string& text);

// "%sgame/vorbix/qorin/%02x%04x.win32.index" and friends. Empty when the name
// would not fit the 256-character capacity.
std::string indexFileName(uint32_t category, uint32_t archiveId);
std::string datFileName(uint32_t category, uint32_t archiveId, uint32_t datNumber);

// The index bytes of (category, archive id), loaded on first use; an empty view
// when neither index name opens, the category is above 255 or the cache is full.
ByteView loadIndex(uint32_t category, uint32_t archiveId, uint32_t& variant);
// The same, as the cache's slot (null when there are no bytes): its order too.
const IndexSlot* loadIndexSlot(uint32_t category, uint32_t archiveId);

// The entry's byte offset in its dat file (0 when not found) and its dat number.
uint32_t findEntry(uint32_t category, uint32_t archiveId, uint32_t folderHash, uint32_t fileHash, uint32_t fullHash,
                   uint32_t& datNumber);

// Rebuilds the window [offset, offset + size) of the file. With a null buffer the
// reader allocates into `owned` (size should be 0xFFFFFFFF for no limit); on
// return size holds the bytes written. Returns the entry type, or 0 when the
// file was not found or could not be read.
uint32_t readEntry(const ArchiveKey& key, uint8_t* buffer, ByteBuffer* owned, uint32_t offset, uint32_t& size);

// The whole file of a game path: entry type (1 to 4) or 0 when not read.
uint32_t readFile(const char* path, ByteBuffer& bytes);
inline uint32_t readFile(const std::string& path, ByteBuffer& bytes) { return readFile(path.c_str(), bytes); }
// The same into a plain vector, for tools and tests that compare whole files;
// the viewer reads into a ByteBuffer, which is not zeroed before it is filled.
uint32_t readFile(const char* path, std::vector<uint8_t>& bytes);
inline uint32_t readFile(const std::string& path, std::vector<uint8_t>& bytes) { return readFile(path.c_str(), bytes); }

// The shared bytes of a file read again and again (sheets); the cache owns them
// for the life of the process. Returns false when the file cannot be read.
bool readFileCached(const char* path, ByteView& bytes);

}  // namespace qorin
