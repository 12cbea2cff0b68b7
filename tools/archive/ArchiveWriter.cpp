/*
 * Assembles the game's archive files in memory. Each add call turns one file's bytes into an
 * entry: a 128-aligned header for its type followed by block records, each a raw-deflated or
 * stored slice of at most blockSize bytes. files() then resolves each path to a category and its
 * hashes and places entries round-robin into that category's dat files at 128-byte boundaries. It
 * also builds a sorted index per category whose locations point back into those dats, plus the
 * version file. Block options apply when an entry is added, and category options apply only when
 * files() runs.
 */
#include "tools/archive/ArchiveWriter.h"

#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <stdexcept>

#include "archive/ArchiveKey.h"
#include "archive/EntryFormat.h"
#include "archive/IndexLayout.h"
#include "archive/GameArchive.h"

namespace qorin::tools {
namespace {


// Grows the buffer as needed, so fields can be written past its current end.
void put32(std::vector<uint8_t>& out, size_t at, uint32_t v) {
  if (out.size() < at + 4) out.resize(at + 4);
  std::memcpy(out.data() + at, &v, 4);
}
void put16(std::vector<uint8_t>& out, size_t at, uint16_t v) {
  if (out.size() < at + 2) out.resize(at + 2);
  std::memcpy(out.data() + at, &v, 2);
}
// Example: 1 gives 128, 128 stays 128 and 129 gives 256.
size_t round128(size_t n) { return (n + 127) & ~size_t{127}; }

// Block records of the bytes, cut into blocks of blockSize.
std::vector<std::vector<uint8_t>> blockRecords(const uint8_t* data, size_t size, uint32_t blockSize, BlockMode mode,
                                               int level, std::vector<uint32_t>* sizes = nullptr) {
  std::vector<std::vector<uint8_t>> records;
  // Empty input gives no records, and the last block holds the remainder.
  for (size_t at = 0; at < size; at += blockSize) {
    size_t n = std::min<size_t>(blockSize, size - at);
    records.push_back(makeBlockRecord(data + at, n, mode, level));
    if (sizes) sizes->push_back(static_cast<uint32_t>(n));
  }
  return records;
}

bool writeFile(const std::filesystem::path& path, const std::vector<uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  return static_cast<bool>(out);
}

}  // namespace

std::vector<uint8_t> rawDeflate(const uint8_t* data, size_t size, int level) {
  z_stream z{};
  // Window bits of −15 produce raw deflate with no zlib header or checksum.
  if (deflateInit2(&z, level, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY) != Z_OK) throw std::runtime_error("deflateInit2");
  // deflateBound plus slack lets a single Z_FINISH call complete; a stream that does not reach its
  // end throws.
  std::vector<uint8_t> out(deflateBound(&z, static_cast<uLong>(size)) + 16);
  z.next_in = const_cast<Bytef*>(data);
  z.avail_in = static_cast<uInt>(size);
  z.next_out = out.data();
  z.avail_out = static_cast<uInt>(out.size());
  int r = deflate(&z, Z_FINISH);
  deflateEnd(&z);
  if (r != Z_STREAM_END) throw std::runtime_error("deflate");
  out.resize(z.total_out);
  return out;
}

std::vector<uint8_t> makeBlockRecord(const uint8_t* data, size_t size, BlockMode mode, int level) {
  std::vector<uint8_t> payload;
  bool stored = mode == BlockMode::Store;
  if (!stored) {
    payload = rawDeflate(data, size, level);
    // A payload whose length happens to be the stored marker would be misread.
    if (payload.size() == entry::kStoredPayload) stored = true;
  }
  // A stored block carries the input unchanged, and its compressed size field holds the stored
  // marker in place of a length.
  if (stored) payload.assign(data, data + size);
  // The record is zero-padded to a multiple of 128, so records can be concatenated without further
  // alignment.
  std::vector<uint8_t> record(round128(entry::kBlockHeaderSize + payload.size()), 0);
  put32(record, entry::kBlockHeaderSizeAt, entry::kBlockHeaderSize);
  put32(record, entry::kBlockCompressedSizeAt, stored ? entry::kStoredPayload : static_cast<uint32_t>(payload.size()));
  put32(record, entry::kBlockUncompressedSizeAt, static_cast<uint32_t>(size));
  if (!payload.empty()) std::memcpy(record.data() + entry::kBlockHeaderSize, payload.data(), payload.size());
  return record;
}

void ArchiveWriter::add(const std::string& path, std::vector<uint8_t> entry) {
  entries_.push_back({path, std::move(entry)});
}

void ArchiveWriter::addStandard(const std::string& path, const std::string& text) {
  addStandard(path, std::vector<uint8_t>(text.begin(), text.end()));
}

void ArchiveWriter::addStandard(const std::string& path, const std::vector<uint8_t>& bytes) {
  // Example: 40000 bytes with a blockSize of 16000 give three records of 16000, 16000 and 8000
  // uncompressed bytes.
  auto records = blockRecords(bytes.data(), bytes.size(), blockSize, blockMode, deflateLevel);
  // The header holds one table record per block and is rounded up to 128.
  size_t headerSize = round128(entry::kTableAt + records.size() * entry::kStandardRecordSize);
  std::vector<uint8_t> entry(headerSize, 0);
  put32(entry, entry::kHeaderSizeAt, static_cast<uint32_t>(headerSize));
  put32(entry, entry::kTypeAt, kEntryStandard);
  put32(entry, entry::kRebuiltSizeAt, static_cast<uint32_t>(bytes.size()));
  put32(entry, entry::kTableCountAt, static_cast<uint32_t>(records.size()));
  size_t offset = 0;
  for (size_t i = 0; i < records.size(); ++i) {
    size_t n = std::min<size_t>(blockSize, bytes.size() - i * blockSize);
    const size_t at = entry::kTableAt + i * entry::kStandardRecordSize;
    // Offsets are measured from the end of the header and grow by each padded record's size; the
    // read length is the padded record and the block size is the uncompressed slice.
    put32(entry, at + entry::kStandardOffsetAt, static_cast<uint32_t>(offset));
    put16(entry, at + entry::kStandardReadLengthAt, static_cast<uint16_t>(records[i].size()));
    put16(entry, at + entry::kStandardBlockSizeAt, static_cast<uint16_t>(n));
    offset += records[i].size();
  }
  for (auto& r : records) entry.insert(entry.end(), r.begin(), r.end());
  add(path, std::move(entry));
}

void ArchiveWriter::addTexture(const std::string& path, const std::vector<uint8_t>& bytes,
                               std::vector<size_t> rangeLengths) {
  // The first 80 bytes are copied unpacked to the start of the data and zero-filled when the input
  // is shorter.
  std::vector<uint8_t> head(80, 0);
  if (!bytes.empty()) std::memcpy(head.data(), bytes.data(), std::min<size_t>(80, bytes.size()));
  size_t bodySize = bytes.size() > 80 ? bytes.size() - 80 : 0;
  std::vector<size_t> ranges;
  size_t used = 0;
  for (size_t len : rangeLengths) {
    // Each requested range is cut to what remains of the body and zero lengths are dropped; any
    // remainder becomes a last range. Example: a 1000-byte body with lengths 300 and 900 gives
    // ranges of 300 and 700.
    len = std::min(len, bodySize - used);
    if (len == 0) continue;
    ranges.push_back(len);
    used += len;
  }
  if (used < bodySize) ranges.push_back(bodySize - used);

  std::vector<uint8_t> data = head;
  std::vector<std::pair<uint32_t, uint32_t>> table;  // (offset in data, record count)
  size_t at = 80;
  for (size_t len : ranges) {
    auto records = blockRecords(bytes.data() + at, len, blockSize, blockMode, deflateLevel);
    // Range offsets count from the start of data, which begins with the 80 head bytes, so the
    // first offset is 80.
    table.emplace_back(static_cast<uint32_t>(data.size()), static_cast<uint32_t>(records.size()));
    for (auto& r : records) data.insert(data.end(), r.begin(), r.end());
    at += len;
  }
  size_t headerSize = round128(entry::kTableAt + table.size() * entry::kTextureRangeSize);
  std::vector<uint8_t> entry(headerSize, 0);
  put32(entry, entry::kHeaderSizeAt, static_cast<uint32_t>(headerSize));
  put32(entry, entry::kTypeAt, kEntryTexture);
  // The rebuilt size is never below 80, the size of the head.
  put32(entry, entry::kRebuiltSizeAt, static_cast<uint32_t>(std::max<size_t>(bytes.size(), 80)));
  put32(entry, entry::kTableCountAt, static_cast<uint32_t>(table.size()));
  for (size_t i = 0; i < table.size(); ++i) {
    const size_t at = entry::kTableAt + i * entry::kTextureRangeSize;
    put32(entry, at + entry::kTextureRangeOffsetAt, table[i].first);
    put32(entry, at + entry::kTextureRangeBlockCountAt, table[i].second);
  }
  entry.insert(entry.end(), data.begin(), data.end());
  add(path, std::move(entry));
}

void ArchiveWriter::addModel(const std::string& path, const ModelChunks& chunks) {
  constexpr size_t headerSize = 0x100;
  std::vector<uint8_t> entry(headerSize, 0);
  std::vector<uint8_t> data;
  put32(entry, entry::kHeaderSizeAt, headerSize);
  put32(entry, entry::kTypeAt, kEntryModel);
  // The rebuilt size is taken from actually building the rebuilt layout.
  put32(entry, entry::kRebuiltSizeAt, static_cast<uint32_t>(rebuiltModel(chunks).size()));
  for (int i = 0; i < entry::kModelChunks; ++i) {
    const auto& chunk = chunks[i];
    // Empty chunks leave their size, flag, offset and count fields zero.
    if (chunk.empty()) continue;
    auto records = blockRecords(chunk.data(), chunk.size(), blockSize, blockMode, deflateLevel);
    put32(entry, entry::kModelChunkSizesAt + i * 4, static_cast<uint32_t>(chunk.size()));
    put32(entry, entry::kModelChunkPresentAt + i * 4, 1);
    put32(entry, entry::kModelChunkOffsetsAt + i * 4, static_cast<uint32_t>(data.size()));
    put16(entry, entry::kModelChunkBlockCountAt + i * 2, static_cast<uint16_t>(records.size()));
    for (auto& r : records) data.insert(data.end(), r.begin(), r.end());
  }
  entry.insert(entry.end(), data.begin(), data.end());
  add(path, std::move(entry));
}

std::vector<uint8_t> ArchiveWriter::rebuiltModel(const ModelChunks& chunks) {
  std::vector<uint8_t> out(68, 0);
  uint32_t running = 68;
  int listed = 0;
  for (int i = 0; i < 11; ++i) {
    uint32_t size = static_cast<uint32_t>(chunks[i].size());
    // Only chunks 0 to 4 and 8 to 10 get size and offset slots. Chunks 5 to 7 are appended and
    // counted in the running offset but not listed. Example: with every chunk 10 bytes long, chunk
    // 8's offset is 68 + 80 = 148.
    if (i < 5 || i > 7) {
      put32(out, 4 + listed * 4, size);
      put32(out, 36 + listed * 4, running);
      ++listed;
    }
    running += size;
    out.insert(out.end(), chunks[i].begin(), chunks[i].end());
  }
  // Word 0 is the size of the whole rebuilt layout.
  put32(out, 0, static_cast<uint32_t>(out.size()));
  return out;
}

void ArchiveWriter::addModelFile(const std::string& path, const std::vector<uint8_t>& rebuilt) {
  ModelChunks chunks;
  auto word = [&](size_t at) {
    uint32_t v = 0;
    // Words past the end of the input read as 0.
    if (at + 4 <= rebuilt.size()) std::memcpy(&v, rebuilt.data() + at, 4);
    return v;
  };
  const int listedChunk[8] = {0, 1, 2, 3, 4, 8, 9, 10};
  for (int k = 0; k < 8; ++k) {
    uint32_t size = word(4 + k * 4), offset = word(36 + k * 4);
    // A listed chunk is kept only if its size is nonzero and it fits inside the input.
    if (size && offset + static_cast<size_t>(size) <= rebuilt.size())
      chunks[listedChunk[k]].assign(rebuilt.begin() + offset, rebuilt.begin() + offset + size);
  }
  // Bytes between chunk 4 and chunk 8 belong to the unlisted chunks; keep them as chunk 5.
  uint32_t end4 = word(36 + 4 * 4) + word(4 + 4 * 4);
  uint32_t start8 = word(36 + 5 * 4);
  // Applies only when chunk 8 starts after chunk 4 ends and lies within the input.
  if (start8 > end4 && start8 <= rebuilt.size()) chunks[5].assign(rebuilt.begin() + end4, rebuilt.begin() + start8);
  addModel(path, chunks);
}

void ArchiveWriter::addEmpty(const std::string& path) {
  // An empty entry is just a header of kBlockAlignment zero bytes carrying its size and type.
  std::vector<uint8_t> entry(entry::kBlockAlignment, 0);
  put32(entry, entry::kHeaderSizeAt, entry::kBlockAlignment);
  put32(entry, entry::kTypeAt, kEntryEmpty);
  add(path, std::move(entry));
}

void ArchiveWriter::addRaw(const std::string& path, const std::vector<uint8_t>& headerAndData) {
  // The bytes are stored as given, with no header added.
  add(path, headerAndData);
}

std::map<std::string, std::vector<uint8_t>> ArchiveWriter::files() const {
  std::map<std::string, std::vector<uint8_t>> out;
  struct Located {
    ArchiveKey key;
    uint32_t location;
  };
  std::map<int, std::vector<Located>> byCategory;
  std::map<std::pair<int, int>, std::vector<uint8_t>> dats;  // (category, dat) -> bytes

  for (const Entry& e : entries_) {
    ArchiveKey key;
    // Every entry path must map to a category; otherwise the whole call throws.
    if (!resolvePath(e.path.c_str(), key)) throw std::runtime_error("path matches no category: " + e.path);
    int cat = static_cast<int>(key.category);
    auto it = categories_.find(cat);
    CategoryOptions opts = it == categories_.end() ? CategoryOptions{} : it->second;
    // datCount is clamped to 1..8. Entries go round-robin by their order within the category, so
    // with 2 dats the first, third and fifth entries land in dat 0.
    int datCount = std::clamp(opts.datCount, 1, 8);
    int dat = static_cast<int>(byCategory[cat].size() % datCount);
    auto& bytes = dats[{cat, dat}];
    if (bytes.empty()) bytes.assign(128, 0);  // offset 0 never names an entry
    // Each entry starts and ends on a 128-byte boundary.
    bytes.resize(round128(bytes.size()), 0);
    uint32_t offset = static_cast<uint32_t>(bytes.size());
    bytes.insert(bytes.end(), e.bytes.begin(), e.bytes.end());
    bytes.resize(round128(bytes.size()), 0);
    // Offsets are multiples of 128, so offset / 8 has its low four bits clear, and dat << 1 (at
    // most 14) fits in bits 1 to 3. Example: offset 256 in dat 1 gives 32 | 2 = 34.
    uint32_t location = (offset / 8) | (static_cast<uint32_t>(dat) << 1);
    byCategory[cat].push_back({key, location});
  }

  char name[64];
  for (auto& [cat, located] : byCategory) {
    auto it = categories_.find(cat);
    CategoryOptions opts = it == categories_.end() ? CategoryOptions{} : it->second;
    // The index header stays zero apart from the segment fields patched below.
    std::vector<uint8_t> index(kIndexHeaderSize, 0);
    if (opts.indexVariant == 2) {
      // The variant-2 index keeps one record per file, sorted by full-path hash.
      std::sort(located.begin(), located.end(), [](const Located& a, const Located& b) { return a.key.fullHash < b.key.fullHash; });
      size_t start = index.size();
      for (const Located& l : located) {
        size_t at = index.size();
        put32(index, at + kFullPathHashAt, l.key.fullHash);
        put32(index, at + kFullPathLocationAt, l.location);
      }
      put32(index, kFileSegmentOffsetAt, static_cast<uint32_t>(start));
      put32(index, kFileSegmentSizeAt, static_cast<uint32_t>(index.size() - start));
    } else {
      // Otherwise files are sorted by folder hash and then by file hash, so each folder's files
      // are contiguous.
      std::sort(located.begin(), located.end(), [](const Located& a, const Located& b) {
        return a.key.folderHash != b.key.folderHash ? a.key.folderHash < b.key.folderHash : a.key.fileHash < b.key.fileHash;
      });
      size_t start = index.size();
      std::vector<std::pair<uint32_t, uint32_t>> folders;
      for (const Located& l : located) {
        size_t at = index.size();
        // Each folder records the byte offset, within the index, of its first file record.
        if (folders.empty() || folders.back().first != l.key.folderHash)
          folders.emplace_back(l.key.folderHash, static_cast<uint32_t>(at));
        index.resize(at + kFileRecordSize, 0);
        put32(index, at + kFileHashAt, l.key.fileHash);
        put32(index, at + kFileFolderHashAt, l.key.folderHash);
        put32(index, at + kFileLocationAt, l.location);
      }
      put32(index, kFileSegmentOffsetAt, static_cast<uint32_t>(start));
      put32(index, kFileSegmentSizeAt, static_cast<uint32_t>(index.size() - start));
      // The folder segment is written only when the category asks for it, and it follows the file
      // segment.
      if (opts.folderSegment) {
        size_t folderStart = index.size();
        for (auto& [hash, first] : folders) {
          size_t at = index.size();
          index.resize(at + kFolderRecordSize, 0);
          put32(index, at + kFolderHashAt, hash);
          put32(index, at + kFolderFirstFileAt, first);
        }
        put32(index, kFolderSegmentOffsetAt, static_cast<uint32_t>(folderStart));
        put32(index, kFolderSegmentSizeAt, static_cast<uint32_t>(index.size() - folderStart));
      }
    }
    // The name is the category in two hex digits followed by four zero digits, so category 4 gives
    // 040000.win32.index.
    std::snprintf(name, sizeof name, "%02x%04x.win32.index%s", cat, 0, opts.indexVariant == 2 ? "2" : "");
    out[std::string("game/vorbix/qorin/") + name] = std::move(index);
  }
  for (auto& [key, bytes] : dats) {
    // Dat files use the same prefix followed by their dat number.
    std::snprintf(name, sizeof name, "%02x%04x.win32.dat%d", key.first, 0, key.second);
    out[std::string("game/vorbix/qorin/") + name] = std::move(bytes);
  }
  // The version file holds the characters of the version string.
  out["game/qoringame.ver"].assign(version.begin(), version.end());
  return out;
}

bool ArchiveWriter::write(const std::string& folder) const {
  namespace fs = std::filesystem;
  std::error_code ec;
  // Only the archive folder is created explicitly; the version file's "game" folder is one of its
  // parents and so exists too.
  fs::create_directories(fs::path(folder) / "game" / "vorbix" / "qorin", ec);
  if (ec) return false;
  for (const auto& [relative, bytes] : files())
    if (!writeFile(fs::path(folder) / relative, bytes)) return false;
  return true;
}

void ArchiveWriter::writeTo(MemoryFileSystem& fs, const std::string& folder) const {
  // folder is prepended as-is, with no separator added.
  for (auto& [relative, bytes] : files()) fs.put(folder + relative, bytes);
}

}  // namespace qorin::tools
