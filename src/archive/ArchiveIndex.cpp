// Index files: loading them once per (category, archive id) and looking up the
// entry of a path by its hashes.
#include "archive/GameArchive.h"
#include "platform/core/FileSystem.h"

namespace qorin {
namespace {

constexpr size_t kFileSegmentOffset = 0x408;
constexpr size_t kFileSegmentSize = 0x40C;
constexpr size_t kFolderSegmentOffset = 0x4E4;
constexpr size_t kFolderSegmentSize = 0x4E8;

bool loadWhole(const std::string& name, std::vector<uint8_t>& out) {
  if (name.empty()) return false;
  auto bytes = readWholeFile(name);
  if (!bytes) return false;
  out = std::move(*bytes);
  return true;
}

// The segment [offset, offset + size) of the index, cut to the file's bytes.
ByteView segment(ByteView index, uint32_t offset, uint32_t size) {
  if (offset >= index.size()) return {};
  size_t available = index.size() - offset;
  return index.sub(offset, size < available ? size : available);
}

uint32_t entryOffset(uint32_t location, uint32_t& datNumber) {
  datNumber = (location >> 1) & 7;
  return (location & 0xFFFFFFF0u) * 8;
}

}  // namespace

ByteView loadIndex(uint32_t category, uint32_t archiveId, uint32_t& variant) {
  variant = 0;
  if (category > 255) return {};
  GameArchive& archive = gameArchive();
  uint32_t key = (category << 16) | (archiveId & 0xFFFF);
  IndexSlot* slot = nullptr;
  for (IndexSlot& s : archive.indexSlots)
    if (s.key == key) {
      slot = &s;
      break;
    }
  if (!slot) {
    if (archive.indexSlots.size() >= kMaxIndexSlots) return {};
    archive.indexSlots.reserve(kMaxIndexSlots);
    archive.indexSlots.push_back(IndexSlot{key, {}, false, 0});
    slot = &archive.indexSlots.back();
  }
  if (!slot->loaded) {
    std::string name = indexFileName(category, archiveId);
    slot->variant = 1;
    if (loadWhole(name, slot->bytes)) {
      slot->loaded = true;
    } else {
      slot->variant = 2;
      if (!name.empty() && countCharacters(name) + 2 <= kArchiveNameCapacity && loadWhole(name + "2", slot->bytes))
        slot->loaded = true;
    }
  }
  if (!slot->loaded) return {};
  variant = slot->variant;
  return ByteView(slot->bytes.data(), slot->bytes.size());
}

uint32_t findEntry(uint32_t category, uint32_t archiveId, uint32_t folderHash, uint32_t fileHash, uint32_t fullHash,
                   uint32_t& datNumber) {
  datNumber = 0;
  uint32_t variant = 0;
  ByteView index = loadIndex(category, archiveId, variant);
  if (index.empty()) return 0;

  uint32_t filesOffset = index.u32(kFileSegmentOffset);
  uint32_t filesSize = index.u32(kFileSegmentSize);
  ByteView files = segment(index, filesOffset, filesSize);

  if (variant == 1) {
    size_t cursor = 0;  // relative to the file segment
    int32_t foldersOffset = index.i32(kFolderSegmentOffset);
    int32_t foldersSize = index.i32(kFolderSegmentSize);
    if (foldersOffset > 0 && foldersSize > 0) {
      ByteView folders = segment(index, static_cast<uint32_t>(foldersOffset), static_cast<uint32_t>(foldersSize));
      for (size_t at = 0; folders.has(at, 16); at += 16) {
        uint32_t hash = folders.u32(at);
        if (hash > folderHash) return 0;
        if (hash == folderHash) {
          uint32_t first = folders.u32(at + 4);
          // A folder whose first entry lies outside the file segment has no entries we can read.
          if (first < filesOffset || first - filesOffset > files.size()) return 0;
          cursor = first - filesOffset;
          break;
        }
      }
    }
    for (size_t at = cursor; files.has(at, 16); at += 16) {
      uint32_t file = files.u32(at);
      uint32_t folder = files.u32(at + 4);
      if (folder > folderHash || (folder == folderHash && file > fileHash)) return 0;
      if (folder == folderHash && file == fileHash) return entryOffset(files.u32(at + 8), datNumber);
    }
    return 0;
  }
  if (variant == 2) {
    for (size_t at = 0; files.has(at, 8); at += 8) {
      uint32_t hash = files.u32(at);
      if (hash > fullHash) return 0;
      if (hash == fullHash) return entryOffset(files.u32(at + 4), datNumber);
    }
  }
  return 0;
}

}  // namespace qorin
