#pragma once
// The Havok object classes the tagfile reader makes: the viewer's own small
// classes under the format's class names, holding what skeletons, the spline
// decoder and the animation resource use. Objects are shared by reference
// count; object references between them are object indices into the reader's
// table, not pointers.
#include <cstdint>
#include <string>
#include <vector>

#include "anim/BoneTransform.h"

namespace qorin {

class hkBaseObject {
 public:
  virtual ~hkBaseObject() = default;
};

class hkReferencedObject : public hkBaseObject {
 public:
  hkReferencedObject() = default;
  hkReferencedObject(const hkReferencedObject&) = delete;
  hkReferencedObject& operator=(const hkReferencedObject&) = delete;

  void addReference() { ++referenceCount_; }
  // Drops one reference; the object destroys itself when none is left.
  virtual void removeReference();
  int32_t referenceCount() const { return referenceCount_; }

  int32_t sizeAndFlags = 0;
  // The count stored in the block. It is kept apart from the live count: a
  // value from a file must never decide when an object is freed.
  int32_t storedReferenceCount = 0;

 private:
  int32_t referenceCount_ = 0;
};

// An element of an array the reader only counts (its contents are not read).
struct hkUnreadEntry {};

class hkaAnimation : public hkReferencedObject {
 public:
  int32_t animationType = 0;
  float duration = 0;
  int32_t transformTrackCount = 0;
  int32_t floatTrackCount = 0;
  int32_t extractedMotion = 0;
  std::vector<hkUnreadEntry> annotationTracks;  // stays empty
};

class hkaSplineCompressedAnimation : public hkaAnimation {
 public:
  int32_t frameCount = 0;
  int32_t blockCount = 0;
  int32_t maxFramesPerBlock = 0;
  int32_t maskAndQuantizationSize = 0;
  float blockDuration = 0;
  float blockInverseDuration = 0;
  float frameDuration = 0;
  std::vector<int32_t> blockOffsets;
  std::vector<int32_t> floatBlockOffsets;
  std::vector<int32_t> transformOffsets;
  std::vector<int32_t> floatOffsets;
  std::vector<uint8_t> data;
  int32_t endian = 0;

  // Samples the requested transform tracks at time (seconds, snapped down to
  // a whole frame): out[i] receives track tracks[i] (only the first position
  // of a track listed twice). Every track of the block is walked. A track
  // whose data is damaged (a section outside data, an unknown format or
  // degree) and every track after it leave their outputs untouched; false
  // when not every requested track was written.
  virtual bool sampleTracks(float time, const uint16_t* tracks, int32_t trackCount, BoneTransform* out) const;

  // One walk of the block for many tracks at once: track t is decoded into
  // *targets[t] when t < targetCount and targets[t] is not null. The results
  // are those sampleTracks gives track by track. Returns the number of tracks
  // walked without damage.
  int32_t sampleTrackTargets(float time, BoneTransform* const* targets, int32_t targetCount) const;
};

class hkaAnimationBinding : public hkReferencedObject {
 public:
  std::string skeletonName;
  int32_t animationRef = 0;
  std::vector<int32_t> trackToBone;
  std::vector<int32_t> floatTrackToSlot;
  int32_t blendMode = 0;
};

class hkaAnimationContainer : public hkReferencedObject {
 public:
  std::vector<int32_t> skeletons;
  std::vector<int32_t> animations;
  std::vector<int32_t> bindings;
  std::vector<int32_t> attachments;
  std::vector<int32_t> skins;
};

struct hkaBone {
  std::string name;
  uint8_t lockTranslation = 0;
};

class hkaSkeleton : public hkReferencedObject {
 public:
  std::string name;
  std::vector<int32_t> parentIndices;
  std::vector<hkaBone> bones;
  std::vector<BoneTransform> referencePose;
  std::vector<float> referenceFloats;
  std::vector<std::string> floatSlots;
  std::vector<hkUnreadEntry> localFrames;  // counted only
};

struct hkaSkeletonMapperDataSimpleMapping {
  int32_t boneA = 0;
  int32_t boneB = 0;
  BoneTransform aFromBTransform{{0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}};
};

struct hkaSkeletonMapperData {
  int32_t skeletonA = 0;
  int32_t skeletonB = 0;
  std::vector<hkaSkeletonMapperDataSimpleMapping> simpleMappings;
  std::vector<hkUnreadEntry> chainMappings;  // counted only
  std::vector<int32_t> unmappedBones;
  BoneTransform extractedMotionMapping{{0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}};
  uint8_t keepUnmappedLocal = 0;
  int32_t mappingType = 0;
};

class hkaSkeletonMapper : public hkReferencedObject {
 public:
  hkaSkeletonMapperData mapping;
};

// Classes the reader makes without reading any member.
class hkaBoneAttachment : public hkReferencedObject {};
class hkaMeshBinding : public hkReferencedObject {};
class hkxMesh : public hkReferencedObject {};
class hkxMeshSection : public hkReferencedObject {};
class hkxVertexBuffer : public hkReferencedObject {};
class hkxIndexBuffer : public hkReferencedObject {};
class hkxAttributeHolder : public hkReferencedObject {};
class hkxMaterial : public hkxAttributeHolder {};
class hkxMeshUserChannelInfo : public hkxAttributeHolder {};

// Removes the reference held in slot (when not null) and clears the slot.
template <typename T>
void releaseReference(T*& slot) {
  if (slot) slot->removeReference();
  slot = nullptr;
}

}  // namespace qorin
