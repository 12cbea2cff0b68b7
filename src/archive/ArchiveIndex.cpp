// Index files: loading them once per (category, archive id) and looking up the
// entry of a path by its hashes.
#include "archive/GameArchive.h"
#include "archive/IndexLookup.h"
#include "platform/core/FileSystem.h"

namespace qorin {
namespace {

bool loadWhole(const std::string& name, std::vector<uint8_t>& out) {
  if (name.empty()) return false;
  auto bytes = readWholeFile(name);
  if (!bytes) return false;
  out = std::move(*bytes);
  return true;
}

ByteView bytesOf(const IndexSlot& slot) { return ByteView(slot.bytes.data(), slot.bytes.size()); }

}  // namespace

const IndexSlot* loadIndexSlot(uint32_t category, uint32_t archiveId) {
  if (category > 255) return nullptr;
  GameArchive& archive = gameArchive();
  uint32_t key = (category << 16) | (archiveId & 0xFFFF);
  IndexSlot* slot = nullptr;
  for (IndexSlot& s : archive.indexSlots)
    if (s.key == key) {
      slot = &s;
      break;
    }
  if (!slot) {
    if (archive.indexSlots.size() >= kMaxIndexSlots) return nullptr;
    archive.indexSlots.reserve(kMaxIndexSlots);
    archive.indexSlots.push_back(IndexSlot{key, {}, false, 0, {}});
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
    if (slot->loaded) slot->order = checkIndexOrder(bytesOf(*slot), slot->variant);
  }
  return slot->loaded ? slot : nullptr;
}

ByteView loadIndex(uint32_t category, uint32_t archiveId, uint32_t& variant) {
  variant = 0;
  const IndexSlot* slot = loadIndexSlot(category, archiveId);
  if (!slot) return {};
  variant = slot->variant;
  return bytesOf(*slot);
}

uint32_t findEntry(uint32_t category, uint32_t archiveId, uint32_t folderHash, uint32_t fileHash, uint32_t fullHash,
                   uint32_t& datNumber) {
  datNumber = 0;
  const IndexSlot* slot = loadIndexSlot(category, archiveId);
  if (!slot || slot->bytes.empty()) return 0;
  ArchiveKey key;
  key.folderHash = folderHash;
  key.fileHash = fileHash;
  key.fullHash = fullHash;
  return lookUpEntry(bytesOf(*slot), slot->variant, slot->order, key, datNumber);
}

}  // namespace qorin
