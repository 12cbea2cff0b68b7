// Rebuilding a file from its archive entry: standard files are their blocks
// back to back, textures get their raw 80-byte header in front, models get a
// 68-byte header built from the entry's chunk table.
//
// Every read is checked: a block record or block over 32,768 bytes, a short
// read, an inflation that fails or does not give exactly the declared size, or
// a table that runs past the entry header makes the whole read fail (0).
#include <libdeflate.h>

#include <algorithm>
#include <atomic>
#include <cstring>

#include "archive/EntryFormat.h"
#include "archive/GameArchive.h"
#include "platform/core/FileSystem.h"
#include "platform/core/WorkerPool.h"

namespace qorin {
namespace {

using namespace entry;

constexpr uint32_t kBlockBufferSize = 32768;
// From this size on a whole file's blocks are inflated on several threads
// (below it, waking the workers costs about what the split saves).
constexpr uint64_t kSplitReadSize = 256u << 10;
// An entry header is its table of blocks; no real one comes near this.
constexpr uint32_t kMaxEntryHeaderSize = 16u << 20;

// One whole-buffer decompressor kept for the life of the thread, so no block
// allocates. Every block's inflated size is known up front, so the whole
// block is decoded in one call rather than streamed, which runs about twice
// as fast as a stream decoder.
class Inflater {
 public:
  ~Inflater() {
    if (decompressor_) libdeflate_free_decompressor(decompressor_);
  }
  // True when the payload inflates to exactly outSize bytes.
  bool inflateExact(const uint8_t* in, uint32_t inSize, uint8_t* out, uint32_t outSize) {
    if (!decompressor_) decompressor_ = libdeflate_alloc_decompressor();
    if (!decompressor_) return false;
    // With no place for the actual size, any other size is a failure.
    return libdeflate_deflate_decompress(decompressor_, in, inSize, out, outSize, nullptr) == LIBDEFLATE_SUCCESS;
  }

 private:
  libdeflate_decompressor* decompressor_ = nullptr;
};

// Texture and model records lie back to back, so they are read from the dat
// file a run at a time rather than with a header read and a payload read each.
constexpr uint32_t kReadAheadSize = 4 * kBlockBufferSize;

// A block read whole into its place in the output, kept to be inflated with
// the others: its record's bytes in the reading thread's records buffer.
struct BlockJob {
  size_t recordAt = 0;
  uint32_t recordLength = 0;
  uint8_t* target = nullptr;
  uint32_t size = 0;
};

struct Scratch {
  uint8_t record[kBlockBufferSize];
  uint8_t block[kBlockBufferSize];
  uint8_t readAhead[kReadAheadSize];
  Inflater inflater;
  // Kept between reads so a large file's read allocates nothing once warm.
  ByteBuffer deferredRecords;
  std::vector<BlockJob> deferredJobs;
};

Scratch& scratch() {
  static thread_local Scratch s;
  return s;
}

struct BlockHeader {
  uint32_t headerSize = 0;
  uint32_t compressedSize = 0;
  uint32_t uncompressedSize = 0;

  bool stored() const { return compressedSize == kStoredPayload; }
  uint32_t payloadLength() const { return stored() ? uncompressedSize : compressedSize; }
  // The header and payload rounded up to whole 128-byte units.
  uint64_t recordLength() const {
    return (kBlockHeaderSize + static_cast<uint64_t>(payloadLength()) + kBlockAlignment - 1) &
           ~static_cast<uint64_t>(kBlockAlignment - 1);
  }
};

BlockHeader parseBlockHeader(ByteView bytes) {
  return {bytes.u32(kBlockHeaderSizeAt), bytes.u32(kBlockCompressedSizeAt), bytes.u32(kBlockUncompressedSizeAt)};
}

// Checks a block record held in memory and writes its payload to target:
// copied when stored, inflated otherwise, always exactly uncompressedSize bytes.
bool inflateBlockChecked(ByteView record, uint8_t* target, uint32_t targetCapacity) {
  BlockHeader h = parseBlockHeader(record);
  if (!record.has(0, kBlockHeaderSize) || h.uncompressedSize > targetCapacity) return false;
  ByteView payload = record.sub(h.headerSize, h.payloadLength());
  if (payload.size() != h.payloadLength() || (h.payloadLength() && payload.empty())) return false;
  if (h.uncompressedSize == 0) return true;
  if (h.stored()) {
    std::memcpy(target, payload.data(), h.uncompressedSize);
    return true;
  }
  return scratch().inflater.inflateExact(payload.data(), payload.size(), target, h.uncompressedSize);
}

// The window being filled: [offset, offset + wanted) of the rebuilt file.
struct Window {
  uint8_t* buffer = nullptr;
  uint64_t offset = 0;
  uint64_t wanted = 0;
  uint64_t room = 0;     // bytes the buffer can still take
  uint64_t written = 0;
  uint64_t p = 0;        // position in the rebuilt file of the next block

  bool wants(uint32_t n) const { return p + n >= offset; }
  bool done() const { return offset + wanted < p; }
  // Where a block of n bytes starting at p lands wholly in the buffer, it can be
  // decoded straight there.
  uint8_t* directTarget(uint32_t n) const {
    return (p >= offset && n <= room && n > 0) ? buffer + written : nullptr;
  }
  void deliver(const uint8_t* data, uint32_t n) {
    uint64_t skip = offset > p ? offset - p : 0;
    uint64_t count = skip < n ? std::min<uint64_t>(n - skip, room) : 0;
    if (count) std::memmove(buffer + written, data + skip, count);
    written += count;
    room -= count;
    p += n;
  }
  void deliveredDirect(uint32_t n) {
    written += n;
    room -= n;
    p += n;
  }
  void skipBlock(uint32_t n) { p += n; }
  // The header a texture or model entry rebuilds in front of its blocks
  // (size bytes at the start of the file), as far as the window wants it.
  void deliverHeader(const uint8_t* header, uint64_t size) {
    uint64_t count = offset < size ? std::min<uint64_t>(size - offset, room) : 0;
    if (count) std::memcpy(buffer + written, header + offset, count);
    written += count;
    room -= count;
  }
};

// Serves the bytes of one dat file from a window read ahead of the position
// asked for; a view shorter than asked means the file ends first.
class ReadAhead {
 public:
  explicit ReadAhead(RandomAccessFile& dat) : dat_(dat) {}

  ByteView bytesAt(uint64_t pos, uint32_t count) {
    if (pos < start_ || pos + count > start_ + filled_) {
      start_ = pos;
      filled_ = dat_.readAt(pos, scratch().readAhead, std::max(count, kReadAheadSize));
    }
    ByteView window(scratch().readAhead, filled_);
    uint64_t at = pos - start_;
    return window.sub(at, std::min<uint64_t>(count, filled_ - at));
  }

 private:
  RandomAccessFile& dat_;
  uint64_t start_ = 0;
  size_t filled_ = 0;
};

class EntryReader {
 public:
  EntryReader(RandomAccessFile& dat, uint64_t entryOffset) : dat_(dat), ahead_(dat), entry_(entryOffset) {}

  bool readHeader() {
    uint8_t sizeBytes[4];
    if (dat_.readAt(entry_, sizeBytes, 4) != 4) return false;
    uint32_t headerSize;
    std::memcpy(&headerSize, sizeBytes, 4);
    if (headerSize < kMinHeaderSize || headerSize > kMaxEntryHeaderSize) return false;
    header_.resize(headerSize);
    if (dat_.readAt(entry_, header_.data(), headerSize) != headerSize) return false;
    view_ = ByteView(header_.data(), header_.size());
    dataStart_ = entry_ + headerSize;
    return true;
  }

  uint32_t type() const { return view_.u32(kTypeAt); }
  uint32_t rebuiltSize() const { return view_.u32(kRebuiltSizeAt); }

  // The most bytes the entry's blocks can produce: each record takes at least
  // 128 bytes of the dat file and yields at most 32,768.
  uint64_t producibleBytes() const {
    uint64_t datBytes = dat_.size() > dataStart_ ? dat_.size() - dataStart_ : 0;
    return kTextureHeaderSize + (datBytes / 128 + 1) * kBlockBufferSize;
  }

  bool readStandard(Window& w) {
    int32_t count = view_.i32(kTableCountAt);
    if (count < 0 || !view_.has(kTableAt, static_cast<uint64_t>(count) * kStandardRecordSize)) return false;
    Scratch& s = scratch();
    for (int32_t i = 0; i < count && !w.done(); ++i) {
      size_t at = kTableAt + static_cast<size_t>(i) * kStandardRecordSize;
      uint32_t recordOffset = view_.u32(at + kStandardOffsetAt);
      int16_t toRead = view_.i16(at + kStandardReadLengthAt);
      int16_t n16 = view_.i16(at + kStandardBlockSizeAt);
      if (toRead < 0 || n16 < 0) return false;
      uint32_t n = static_cast<uint32_t>(n16);
      if (!w.wants(n)) {
        w.skipBlock(n);
        continue;
      }
      uint32_t length = static_cast<uint32_t>(toRead);
      if (dat_.readAt(dataStart_ + recordOffset, s.record, length) != length) return false;
      ByteView record(s.record, length);
      if (parseBlockHeader(record).uncompressedSize != n) return false;
      if (!deliverRecord(record, n, w)) return false;
    }
    return true;
  }

  bool readTexture(Window& w) {
    int32_t ranges = view_.i32(kTableCountAt);
    if (ranges < 0 || !view_.has(kTableAt, static_cast<uint64_t>(ranges) * kTextureRangeSize)) return false;
    if (w.offset < kTextureHeaderSize) {
      uint8_t head[kTextureHeaderSize];
      if (dat_.readAt(dataStart_, head, kTextureHeaderSize) != kTextureHeaderSize) return false;
      w.deliverHeader(head, kTextureHeaderSize);
    }
    w.p = kTextureHeaderSize;
    for (int32_t r = 0; r < ranges && !w.done(); ++r) {
      size_t at = kTableAt + static_cast<size_t>(r) * kTextureRangeSize;
      uint64_t pos = dataStart_ + view_.u32(at + kTextureRangeOffsetAt);
      int32_t blocks = view_.i32(at + kTextureRangeBlockCountAt);
      for (int32_t b = 0; b < blocks && !w.done(); ++b)
        if (!readBlock(pos, &w)) return false;
    }
    return true;
  }

  bool readModel(Window& w) {
    if (!view_.has(kModelChunkBlockCountAt, kModelChunks * 2)) return false;
    auto blockCount = [&](int i) { return view_.i16(kModelChunkBlockCountAt + i * 2); };
    auto present = [&](int i) { return view_.u32(kModelChunkPresentAt + i * 4) != 0 && blockCount(i) > 0; };
    auto firstRecord = [&](int i) { return dataStart_ + view_.u32(kModelChunkOffsetsAt + i * 4); };

    if (w.offset < kModelHeaderSize) {
      uint32_t head[kModelHeaderSize / 4] = {};
      head[0] = rebuiltSize();
      uint64_t running = kModelHeaderSize;
      int listed = 0;
      for (int i = 0; i < kModelChunks; ++i) {
        uint64_t size = 0;
        if (present(i)) {
          uint64_t pos = firstRecord(i);
          for (int b = 0; b < blocks(i, blockCount); ++b) {
            uint32_t n = 0;
            if (!skipBlock(pos, n)) return false;
            size += n;
          }
        }
        if (i < 5 || i > 7) {
          head[1 + listed] = static_cast<uint32_t>(size);
          head[9 + listed] = static_cast<uint32_t>(running);
          ++listed;
        }
        running += size;
      }
      w.deliverHeader(reinterpret_cast<const uint8_t*>(head), kModelHeaderSize);
    }
    w.p = kModelHeaderSize;
    for (int i = 0; i < kModelChunks && !w.done(); ++i) {
      if (!present(i)) continue;
      uint64_t pos = firstRecord(i);
      for (int b = 0; b < blocks(i, blockCount) && !w.done(); ++b)
        if (!readBlock(pos, &w)) return false;
    }
    return true;
  }

 private:
  template <typename F>
  static int blocks(int i, F count) {
    int16_t n = count(i);
    return n > 0 ? n : 0;
  }

  // Reads the 16-byte block header at pos; checks the record's size.
  bool readBlockHeader(uint64_t pos, BlockHeader& h) {
    uint8_t bytes[kBlockHeaderSize];
    if (dat_.readAt(pos, bytes, kBlockHeaderSize) != kBlockHeaderSize) return false;
    h = parseBlockHeader(ByteView(bytes, kBlockHeaderSize));
    return recordFits(h);
  }

  static bool recordFits(const BlockHeader& h) {
    return h.recordLength() <= kBlockBufferSize && h.uncompressedSize <= kBlockBufferSize &&
           h.headerSize >= kBlockHeaderSize && h.headerSize + static_cast<uint64_t>(h.payloadLength()) <= h.recordLength();
  }

  // Steps over the record at pos without decompressing it; n is its size.
  bool skipBlock(uint64_t& pos, uint32_t& n) {
    BlockHeader h;
    if (!readBlockHeader(pos, h)) return false;
    n = h.uncompressedSize;
    pos += h.recordLength();
    return true;
  }

  // Reads the record at pos, delivers its bytes to the window, moves pos on.
  bool readBlock(uint64_t& pos, Window* w) {
    ByteView head = ahead_.bytesAt(pos, kBlockHeaderSize);
    if (head.size() != kBlockHeaderSize) return false;
    BlockHeader h = parseBlockHeader(head);
    if (!recordFits(h)) return false;
    uint32_t length = static_cast<uint32_t>(h.recordLength());
    uint32_t n = h.uncompressedSize;
    if (n > 0) {
      // Only the header and payload are needed; the padding after them may be
      // missing at the very end of a dat file.
      uint32_t used = h.headerSize + h.payloadLength();
      ByteView record = ahead_.bytesAt(pos, used);
      if (record.size() != used) return false;
      if (!deliverRecord(record, n, *w)) return false;
    } else {
      w->skipBlock(0);
    }
    pos += length;
    return true;
  }

  bool deliverRecord(ByteView record, uint32_t n, Window& w) {
    if (uint8_t* direct = w.directTarget(n)) {
      if (deferBlocks_) {
        defer(record, direct, n);
        w.deliveredDirect(n);
        return true;
      }
      if (!inflateBlockChecked(record, direct, n)) return false;
      w.deliveredDirect(n);
      return true;
    }
    if (!inflateBlockChecked(record, scratch().block, kBlockBufferSize)) return false;
    w.deliver(scratch().block, n);
    return true;
  }

  // Keeps a copy of the record to inflate later into target, which lies
  // wholly inside the output buffer.
  static void defer(ByteView record, uint8_t* target, uint32_t n) {
    Scratch& s = scratch();
    const size_t at = s.deferredRecords.size();
    s.deferredRecords.resize(at + record.size());
    std::memcpy(s.deferredRecords.data() + at, record.data(), record.size());
    s.deferredJobs.push_back({at, static_cast<uint32_t>(record.size()), target, n});
  }

 public:
  // Blocks that land wholly in the output are read now and inflated later by
  // inflateDeferred, on several threads.
  void deferBlocks() {
    deferBlocks_ = true;
    scratch().deferredRecords.clear();
    scratch().deferredJobs.clear();
  }

  // Inflates the blocks kept by deferBlocks, each into its place; false when
  // any of them fails its checks.
  static bool inflateDeferred(WorkerPool& pool) {
    Scratch& s = scratch();
    const ByteBuffer& records = s.deferredRecords;
    const std::vector<BlockJob>& jobs = s.deferredJobs;
    std::atomic<bool> failed{false};
    pool.forEach(jobs.size(), [&](size_t i) {
      const BlockJob& job = jobs[i];
      if (failed.load(std::memory_order_relaxed)) return;
      if (!inflateBlockChecked(ByteView(records.data() + job.recordAt, job.recordLength), job.target, job.size))
        failed.store(true, std::memory_order_relaxed);
    });
    return !failed.load();
  }

 private:
  RandomAccessFile& dat_;
  ReadAhead ahead_;
  bool deferBlocks_ = false;
  uint64_t entry_;
  uint64_t dataStart_ = 0;
  std::vector<uint8_t> header_;
  ByteView view_;
};

}  // namespace

uint32_t readEntry(const ArchiveKey& key, uint8_t* buffer, ByteBuffer* owned, uint32_t offset, uint32_t& size) {
  uint32_t requested = size;
  size = 0;
  // The owned vector keeps its length until the size is known, so reading a
  // file into the vector that held one of the same size fills nothing twice.
  auto none = [owned] {
    if (owned) owned->clear();
    return kEntryNone;
  };
  if (buffer && owned) owned->clear();
  uint32_t datNumber = 0;
  uint32_t entryOffset = findEntry(key.category, key.archiveId, key.folderHash, key.fileHash, key.fullHash, datNumber);
  if (entryOffset == 0) return none();
  ++gameArchive().entryReads;
  std::string name = datFileName(key.category, key.archiveId, datNumber);
  if (name.empty()) return none();
  noteArchiveFile(name);
  auto dat = fileSystem().openRead(name);
  if (!dat) return none();

  EntryReader reader(*dat, entryOffset);
  if (!reader.readHeader()) return none();

  Window w;
  w.offset = offset;
  w.wanted = requested;
  if (!buffer) {
    if (!owned) return none();
    uint64_t rest = reader.rebuiltSize() > offset ? reader.rebuiltSize() - offset : 0;
    rest = std::min(rest, reader.producibleBytes());
    if (rest < w.wanted) w.wanted = rest;
    owned->resize(static_cast<size_t>(w.wanted));
    buffer = owned->data();
  }
  w.buffer = buffer;
  w.room = w.wanted;
  // A large file read whole has its blocks read first and inflated together
  // on every core; the bytes and the checks are the same as one by one.
  WorkerPool* pool = nullptr;
  if (offset == 0 && w.wanted >= kSplitReadSize) {
    pool = &archiveWorkers();
    if (pool->threads() > 0) reader.deferBlocks();
    else pool = nullptr;
  }

  uint32_t type = reader.type();
  bool ok = true;
  switch (type) {
    case kEntryStandard:
      ok = reader.readStandard(w);
      break;
    case kEntryTexture:
      ok = reader.readTexture(w);
      break;
    case kEntryModel:
      ok = reader.readModel(w);
      break;
    default:
      break;  // empty entries and unknown types deliver nothing
  }
  if (ok && pool) ok = EntryReader::inflateDeferred(*pool);
  if (!ok) return none();
  size = static_cast<uint32_t>(w.written);
  // The window fills its buffer from the front without gaps, so cutting the
  // owned bytes to what was written leaves none unwritten.
  if (owned) owned->resize(w.written);
  return type;
}

uint32_t readFile(const char* path, ByteBuffer& bytes) {
  ArchiveKey key;
  resolvePath(path, key);
  uint32_t size = 0xFFFFFFFFu;
  return readEntry(key, nullptr, &bytes, 0, size);
}

uint32_t readFile(const char* path, std::vector<uint8_t>& bytes) {
  ByteBuffer read;
  const uint32_t type = readFile(path, read);
  bytes.assign(read.begin(), read.end());
  return type;
}

bool readFileCached(const char* path, ByteView& bytes) {
  ArchiveKey key;
  resolvePath(path, key);
  GameArchive& archive = gameArchive();
  const CachedFileKey cacheKey{key.category, key.folderHash, key.fileHash};
  if (auto found = archive.cachedByKey.find(cacheKey); found != archive.cachedByKey.end()) {
    bytes = ByteView(found->second->bytes.data(), found->second->bytes.size());
    return true;
  }
  auto file = std::make_unique<CachedFile>();
  uint32_t size = 0xFFFFFFFFu;
  if (readEntry(key, nullptr, &file->bytes, 0, size) < 1) return false;
  file->category = key.category;
  file->folderHash = key.folderHash;
  file->fileHash = key.fileHash;
  bytes = ByteView(file->bytes.data(), file->bytes.size());
  archive.cachedByKey.emplace(cacheKey, file.get());
  archive.cachedFiles.push_back(std::move(file));
  return true;
}

}  // namespace qorin
