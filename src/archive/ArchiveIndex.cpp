// Index files: loading them once per (category, archive id) and looking up the
// entry of a path by its hashes.
#include "archive/GameArchive.h"
#include "archive/IndexLookup.h"
#include "platform/core/FileSystem.h"

namespace qorin {
namespace {

// The whole file into the slot, or false (the slot unchanged) when it cannot be read.
bool loadWhole(const std::string& name, IndexSlot& slot) {
  if (name.empty()) return false;
  // Noted before the open, so a name that then fails to open is noted too.
  noteArchiveFile(name);
  auto file = fileSystem().openRead(name);
  if (!file) return false;
  const size_t size = static_cast<size_t>(file->size());
  // The buffer starts uninitialised; a short read returns false before the slot takes it, so a
  // slot never holds part of a file.
  auto bytes = std::make_unique_for_overwrite<uint8_t[]>(size);
  // An empty file skips the read and still loads, with size 0.
  if (size && file->readAt(0, bytes.get(), size) != size) return false;
  slot.bytes = std::move(bytes);
  slot.size = size;
  return true;
}

}  // namespace

const IndexSlot* loadIndexSlot(uint32_t category, uint32_t archiveId) {
  if (category > 255) return nullptr;
  GameArchive& archive = gameArchive();
  // The category takes bits 16 to 23 and the archive id gives only its low 16 bits: category 4
  // with archive 0x10003 gives 0x40003, the same slot as archive 3.
  uint32_t key = (category << 16) | (archiveId & 0xFFFF);
  IndexSlot* slot = nullptr;
  for (IndexSlot& s : archive.indexSlots)
    if (s.key == key) {
      slot = &s;
      break;
    }
  if (!slot) {
    if (archive.indexSlots.size() >= kMaxIndexSlots) return nullptr;
    // Reserving the full capacity before the first slot is added keeps the vector from
    // reallocating, so slot pointers returned earlier stay valid.
    archive.indexSlots.reserve(kMaxIndexSlots);
    slot = &archive.indexSlots.emplace_back();
    slot->key = key;
  }
  // A slot whose load failed stays unloaded and is tried again on every later call.
  if (!slot->loaded) {
    std::string name = indexFileName(category, archiveId);
    slot->variant = 1;
    if (loadWhole(name, *slot)) {
      slot->loaded = true;
    } else {
      slot->variant = 2;
      // The second form is the same name with "2" appended, tried only while it fits the archive
      // name capacity; variant records which form was read.
      if (!name.empty() && countCharacters(name) + 2 <= kArchiveNameCapacity && loadWhole(name + "2", *slot))
        slot->loaded = true;
    }
    // The order is checked once per load and kept for each lookup.
    if (slot->loaded) slot->order = checkIndexOrder(slot->view(), slot->variant);
  }
  return slot->loaded ? slot : nullptr;
}

ByteView loadIndex(uint32_t category, uint32_t archiveId, uint32_t& variant) {
  variant = 0;
  const IndexSlot* slot = loadIndexSlot(category, archiveId);
  if (!slot) return {};
  variant = slot->variant;
  return slot->view();
}

uint32_t findEntry(uint32_t category, uint32_t archiveId, uint32_t folderHash, uint32_t fileHash, uint32_t fullHash,
                   uint32_t& datNumber) {
  datNumber = 0;
  const IndexSlot* slot = loadIndexSlot(category, archiveId);
  // An empty index finds nothing: the entry is 0 and the dat number 0.
  if (!slot || slot->size == 0) return 0;
  ArchiveKey key;
  key.folderHash = folderHash;
  key.fileHash = fileHash;
  key.fullHash = fullHash;
  return lookUpEntry(slot->view(), slot->variant, slot->order, key, datNumber);
}

}  // namespace qorin
