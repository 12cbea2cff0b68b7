#pragma once
// Variant files (".imc"): which material version, decal, attribute mask and
// effect each variant of each part of a piece uses. Every family keeps each
// file it has read, so the lookups of every frame cost no read.
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "chara/HumanParams.h"
#include "platform/core/ByteBuffer.h"
#include "platform/core/ByteView.h"

namespace qorin {

enum class VariantFamily : int { Equipment = 0, Accessory, Demihuman, Monster, Weapon, Count };

// Every file of a family asked for since the archive was last reset, by key:
// a human wears up to ten set ids a frame, so keeping only the last would
// read most of them again every frame.
struct VariantFileCache {
  struct File {
    bool present = false;  // the file was read
    ByteBuffer bytes;
  };
  std::unordered_map<uint32_t, File> files;  // by set id, or (owner id << 16) | set id
  uint64_t archiveGeneration = 0;            // of the archive the files came from
  uint32_t reads = 0;                        // archive reads issued, for tests of the caching
};

VariantFileCache& variantFileCache(VariantFamily family);

// The family's file for key: the cached bytes when the key was asked for
// before, otherwise the file at path is read (an empty view when it cannot be
// read; the key is remembered either way so a missing file is not asked for
// again until the archive is reset).
ByteView variantFile(VariantFamily family, uint32_t key, const std::string& path);

// The same with the path made only when the key is new: the lookups of every
// frame then format no path.
VariantFileCache::File* knownVariantFile(VariantFamily family, uint32_t key);
template <typename MakePath>
ByteView variantFileAt(VariantFamily family, uint32_t key, MakePath&& makePath) {
  if (const VariantFileCache::File* file = knownVariantFile(family, key))
    return file->present ? ByteView(file->bytes.data(), file->bytes.size()) : ByteView();
  return variantFile(family, key, makePath());
}

// The entry of (variant, part) in the bytes of a variant file; the default
// entry when there are no bytes, no part mask bit at or below the part, or the
// entry would lie past the file's end.
ImcEntry lookupImc(ByteView bytes, uint32_t variant, uint32_t part);
inline void lookupImc(ByteView bytes, uint32_t variant, uint32_t part, ImcEntry& out) {
  out = lookupImc(bytes, variant, part);
}

// The variant entries of a block from its variant files.
void lookupHumanVariants(HumanParams& block);
void lookupDemihumanVariants(DemihumanParams& block);
void lookupMonsterVariant(MonsterParams& block);
void lookupWeaponVariant(MonsterParams& block);

}  // namespace qorin
