/*
 * Loads a skeleton file. parse() reads the header in one of two layouts, chosen by its version
 * word, then parses the tagfile block found at the Havok offset. It keeps the container, the
 * container's first skeleton, and up to two mappers for each of slots 0–3, with the slot picked
 * from each mapper's numeric name. getMapperTransform() matches the header's mapped keys to a
 * slot. releaseObjects() drops every held reference, whether called from the destructor or from
 * release().
 */
#include "anim/CQorinSkeleton.h"

#include "anim/HavokTagReader.h"
#include "anim/SklbFormat.h"

namespace qorin {

CQorinSkeleton::~CQorinSkeleton() { releaseObjects(); }

void CQorinSkeleton::releaseObjects() {
  releaseReference(container);
  releaseReference(skeleton);
  for (int k = 0; k < 4; ++k) {
    releaseReference(mappers[k]);
    releaseReference(spareMappers[k]);
  }
}

void CQorinSkeleton::release() {
  releaseObjects();
  CQorinBuffer::release();
}

namespace {

// A mapper's name read as a decimal integer the way atoi reads it: leading
// blanks and a sign allowed, stopping at the first non-digit, 0 without digits.
long mapperSlot(const char* name) {
  const char* p = name;
  while (*p == ' ' || (*p >= '\t' && *p <= '\r')) ++p;
  bool negative = false;
  if (*p == '+' || *p == '-') negative = *p++ == '-';
  long value = 0;
  for (; *p >= '0' && *p <= '9'; ++p) {
    value = value * 10 + (*p - '0');
    if (value > 1000) return -1;  // far outside the four slots; stop before it overflows
  }
  return negative ? -value : value;
}

}  // namespace

void CQorinSkeleton::parse() {
  ByteView file = bytes();
  version = file.u32(sklb::kVersionAt);
  // The 0031 layout stores both offsets as 32-bit words at its own positions. Any other version
  // reads them as 16-bit values.
  if (version == kSkeletonHeader0031) {
    secondOffset = file.u32(sklb::k0031SecondOffsetAt);
    havokOffset = file.u32(sklb::k0031HavokOffsetAt);
    skeletonKey = file.u32(sklb::k0031SkeletonKeyAt);
    for (int k = 0; k < sklb::kMappedKeyCount; ++k) mappedKeys[k] = file.u32(sklb::k0031MappedKeysAt + 4 * k);
  } else {
    secondOffset = file.u16(sklb::kSecondOffsetAt);
    havokOffset = file.u16(sklb::kHavokOffsetAt);
    skeletonKey = file.u32(sklb::kSkeletonKeyAt);
    for (int k = 0; k < sklb::kMappedKeyCount; ++k) mappedKeys[k] = file.u32(sklb::kMappedKeysAt + 4 * k);
  }

  // A block offset past the end leaves an empty block: no skeleton.
  ByteView block = file.from(havokOffset);
  HavokTagReader reader;
  reader.parseHavok(block.data(), static_cast<uint32_t>(block.size()), false);
  container = reader.getObjectAs<hkaAnimationContainer>(
      reader.variantObjectIndex(reader.findVariant("hkaAnimationContainer", -1)));
  if (container && !container->skeletons.empty()) skeleton = reader.getObjectAs<hkaSkeleton>(container->skeletons[0]);

  // Mappers are visited in block order. The first one naming slot k fills mappers[k] and the
  // second fills spareMappers[k]. Later ones are ignored, and so are names outside 0..3, including
  // -1 from mapperSlot.
  for (int32_t v = reader.findVariant("hkaSkeletonMapper", -1); v >= 0; v = reader.findVariant("hkaSkeletonMapper", v)) {
    long k = mapperSlot(reader.variantName(v));
    if (k < 0 || k > 3) continue;
    hkaSkeletonMapper** slot = !mappers[k] ? &mappers[k] : !spareMappers[k] ? &spareMappers[k] : nullptr;
    if (slot) *slot = reader.getObjectAs<hkaSkeletonMapper>(reader.variantObjectIndex(v));
  }
}

const BoneTransform* CQorinSkeleton::getMapperTransform(uint32_t key, int32_t bone) const {
  // An animation made for this skeleton needs no correction.
  if (key == skeletonKey) return nullptr;
  int k = -1;
  // If the header repeats a key, the last match wins. Only the primary mapper of that slot is
  // consulted.
  for (int i = 0; i < 4; ++i)
    if (mappedKeys[i] == key) k = i;
  if (k < 0 || !mappers[k]) return nullptr;
  const hkaSkeletonMapperData& mapping = mappers[k]->mapping;
  for (const auto& simple : mapping.simpleMappings)
    if (simple.boneA == bone) return &simple.aFromBTransform;
  // A bone without a simple mapping falls back to the extracted-motion transform, so once a mapper
  // exists the result is never null.
  return &mapping.extractedMotionMapping;
}

int32_t CQorinSkeleton::findBone(std::string_view name) const {
  if (!skeleton) return -1;
  for (size_t i = 0; i < skeleton->bones.size(); ++i)
    if (skeleton->bones[i].name == name) return static_cast<int32_t>(i);
  return -1;
}

}  // namespace qorin
