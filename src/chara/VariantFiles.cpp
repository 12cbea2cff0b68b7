/*
 * Keeps every ".imc" file of each variant family asked for since the archive's generation last
 * changed, and reads the entries of a character's blocks out of them. Each family's cache lives in
 * the current process context. currentCache empties a cache whose generation is not the archive's,
 * so knownVariantFile, variantFile and variantFileAt only return bytes of the current archive.
 * Each block lookup builds a key per piece, fetches the file through variantFileAt and stores
 * lookupImc's entry for the piece's variant and part.
 */
#include "chara/VariantFiles.h"

#include <array>
#include <bit>

#include "archive/GameArchive.h"
#include "chara/CharaPaths.h"
#include "chara/ImcFormat.h"
#include "platform/core/ProcessContext.h"

namespace qorin {
namespace {

struct VariantFileCaches {
  static constexpr bool kGameData = true;
  std::array<VariantFileCache, static_cast<size_t>(VariantFamily::Count)> families;
};
std::array<VariantFileCache, static_cast<size_t>(VariantFamily::Count)>& caches() {
  return currentContext().get<VariantFileCaches>().families;
}

}  // namespace

// The array has VariantFamily::Count entries, so family must be one of the five families below
// Count.
VariantFileCache& variantFileCache(VariantFamily family) { return caches()[static_cast<size_t>(family)]; }

namespace {

// The family's cache, emptied first when the archive was reset since.
VariantFileCache& currentCache(VariantFamily family) {
  VariantFileCache& cache = variantFileCache(family);
  const uint64_t generation = gameArchive().generation;
  // Any change of generation empties the cache, in either direction; a new cache starts at 0 with
  // no files, so it has nothing to lose.
  if (cache.archiveGeneration != generation) {
    cache.files.clear();
    cache.archiveGeneration = generation;
  }
  return cache;
}

}  // namespace

VariantFileCache::File* knownVariantFile(VariantFamily family, uint32_t key) {
  VariantFileCache& cache = currentCache(family);
  auto found = cache.files.find(key);
  return found != cache.files.end() ? &found->second : nullptr;
}

ByteView variantFile(VariantFamily family, uint32_t key, const std::string& path) {
  VariantFileCache& cache = currentCache(family);
  // try_emplace adds an empty File only for a key not yet seen, so each key is read from the
  // archive at most once per generation.
  auto [found, added] = cache.files.try_emplace(key);
  VariantFileCache::File& file = found->second;
  if (added) {
    ++cache.reads;
    // A failed read still keeps the entry, marked absent, so the missing file is not asked for
    // again; reads counts only these first attempts.
    file.present = readFile(path, file.bytes) != kEntryNone;
    if (!file.present) file.bytes.clear();
  }
  // The view points into the map's element, which unordered_map keeps in place across later
  // inserts, so it stays usable until a generation change clears the cache.
  return file.present ? ByteView(file.bytes.data(), file.bytes.size()) : ByteView();
}

ImcEntry lookupImc(ByteView bytes, uint32_t variant, uint32_t part) {
  if (bytes.empty() || part >= imc::kPartCount) return kDefaultImcEntry;
  uint16_t partMask = 0;
  if (!imc::partMask(bytes, partMask)) return kDefaultImcEntry;
  // The count of set bits at or below the part's bit decides the index; the
  // part's own bit is not tested, so a part whose bit is clear takes the entry
  // of the nearest set part below it.
  const uint32_t upToPart = partMask & ((2u << part) - 1u);
  const int k = std::popcount(upToPart) - 1;
  if (k < 0) return kDefaultImcEntry;
  // Entries run variant after variant, popcount(partMask) of them per variant: with mask 0b1011
  // and part 2, upToPart is 0b011, k is 1, and variant 2 gives index 2 * 3 + 1 = 7.
  const uint64_t index = uint64_t(variant) * std::popcount(partMask) + uint64_t(k);
  ImcEntry entry;
  return imc::entry(bytes, index, entry) ? entry : kDefaultImcEntry;
}

void lookupHumanVariants(HumanParams& block) {
  for (int slot = 0; slot < kHumanVariantSlots; ++slot) {
    const EquipmentEntry& piece = block.equipment[slot];
    const bool accessory = isAccessorySlot(slot);
    // Accessories and equipment use separate families, so the same set id in both never shares a
    // cache entry.
    ByteView file = variantFileAt(accessory ? VariantFamily::Accessory : VariantFamily::Equipment, piece.setId,
                                  [&] { return accessory ? accessoryImcPath(piece.setId) : equipmentImcPath(piece.setId); });
    block.variants[slot] = lookupImc(file, piece.variant, slotPart(slot));
  }
}

void lookupDemihumanVariants(DemihumanParams& block) {
  for (int slot = 0; slot < 5; ++slot) {
    const EquipmentEntry& piece = block.equipment[slot];
    // The demihuman id goes in the upper half, so two demihumans with the same set id get separate
    // entries.
    const uint32_t key = (uint32_t(block.demihumanId) << 16) | piece.setId;
    ByteView file = variantFileAt(VariantFamily::Demihuman, key,
                                  [&] { return demihumanImcPath(block.demihumanId, piece.setId); });
    // Here the part is the slot index itself, 0 to 4, not slotPart's mapping.
    block.variants[slot] = lookupImc(file, piece.variant, slot);
  }
}

void lookupMonsterVariant(MonsterParams& block) {
  const uint32_t key = (uint32_t(block.modelId) << 16) | block.bodyId;
  ByteView file =
      variantFileAt(VariantFamily::Monster, key, [&] { return monsterImcPath(block.modelId, block.bodyId); });
  block.variantEntry = lookupImc(file, block.variant, 0);
}

void lookupWeaponVariant(MonsterParams& block) {
  const int w = weaponVariantFileId(block.modelId);
  // Keyed by weaponVariantFileId(modelId), not by the model id: model ids that give the same w
  // share the entry read for the first of them with that body.
  const uint32_t key = (uint32_t(w) << 16) | block.bodyId;
  ByteView file =
      variantFileAt(VariantFamily::Weapon, key, [&] { return weaponImcPath(block.modelId, block.bodyId); });
  block.variantEntry = lookupImc(file, block.variant, 0);
}

}  // namespace qorin
