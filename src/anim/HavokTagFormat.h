#pragma once
// The numbers of the Havok tagfile form as the viewer reads it (and as the
// test writer under tools/anim writes it): record tags, member type codes and
// the bit position of every member the object classes read.
#include <cstdint>

namespace qorin::havok {

// The reader starts after this many header bytes.
constexpr uint32_t kBlockHeaderSize = 8;

// Record tags (each a varint).
enum Tag : int32_t {
  kTagFileInfo = 1,  // followed by exactly one byte
  kTagClass = 2,
  kTagObject = 4,
  kTagEnd = 7,
};

// Member type codes: the low 4 bits are the basic kind; kinds 5, 8 and 9
// carry a class name in the class definition.
enum TypeCode : uint32_t {
  kTypeVoid = 0,
  kTypeByte = 1,
  kTypeInt = 2,
  kTypeReal = 3,
  kTypeVec4 = 4,
  kTypeNamedKind = 5,
  kTypeTransform = 7,
  kTypeObject = 8,
  kTypeStruct = 9,
  kTypeString = 10,
  kTypeArray = 0x10,
};
constexpr uint32_t kTypeKindMask = 0xF;
inline bool typeHasClassName(uint32_t type) {
  uint32_t kind = type & kTypeKindMask;
  return kind == kTypeNamedKind || kind == kTypeObject || kind == kTypeStruct;
}

// Size of one transform value: 12 reals.
constexpr uint32_t kTransformBytes = 48;

// Bit positions of each class's own members (added to the class's member base).
namespace ReferencedObjectBit {
enum : int { sizeAndFlags = 0, referenceCount = 1, count };
}
namespace AnimationBit {
enum : int { animationType = 0, duration, transformTrackCount, floatTrackCount, extractedMotion, annotationTracks, count };
}
namespace SplineAnimationBit {
enum : int {
  frameCount = 0,
  blockCount,
  maxFramesPerBlock,
  maskAndQuantizationSize,
  blockDuration,
  blockInverseDuration,
  frameDuration,
  blockOffsets,
  floatBlockOffsets,
  transformOffsets,
  floatOffsets,
  data,
  endian,
  count
};
}
namespace BindingBit {
enum : int { skeletonName = 0, animationRef, trackToBone, floatTrackToSlot, blendMode, count };
}
namespace ContainerBit {
enum : int { skeletons = 0, animations, bindings, attachments, skins, count };
}
namespace SkeletonBit {
enum : int { name = 0, parentIndices, bones, referencePose, referenceFloats, floatSlots, localFrames, count };
}
namespace BoneBit {
enum : int { name = 0, lockTranslation, count };
}
namespace MapperBit {
enum : int { mapping = 0, count };
}
namespace MapperDataBit {
enum : int {
  skeletonA = 0,
  skeletonB,
  simpleMappings,
  chainMappings,
  unmappedBones,
  extractedMotionMapping,
  keepUnmappedLocal,
  mappingType,
  count
};
}
namespace SimpleMappingBit {
enum : int { boneA = 0, boneB, aFromBTransform, count };
}
namespace RootLevelContainerBit {
enum : int { namedVariants = 0, count };
}
namespace NamedVariantBit {
enum : int { name = 0, className, variant, count };
}

}  // namespace qorin::havok
