#pragma once
// The inputs of the resource targets (with a device and without one): a
// model, a material, a shader package, a texture, a staining template and
// key bytes, split at length prefixes. Both targets start from the same
// seeds, so a corpus of one feeds the other.
#include <cstdint>

namespace qorin::fuzz {

enum ResourcePart {
  kResourceModel,
  kResourceMaterial,
  kResourcePackage,
  kResourceTexture,
  kResourceStaining,
  kResourceKeys,
  kResourcePartCount
};

// Names and ids the seeds use and the targets look for.
constexpr const char* kResourceMaterialPath = "chara/f/m.mtrl";
constexpr const char* kResourceTexturePath = "chara/f/t.tex";
constexpr uint32_t kResourceDiffuseId = 0x115306BE;
constexpr uint32_t kResourceTintId = 0xAA;
constexpr uint32_t kResourceSwitchKey = 0x1234;

// Writes the seeds (from our writers) into the folder.
void writeResourceSeeds(const char* folder);

}  // namespace qorin::fuzz
