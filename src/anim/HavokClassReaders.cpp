/*
 * Reads Havok object members from one shared TagCursor. Each class reader first reads its base
 * class. It then decodes, in declaration order, each of its own members whose presence bit is set
 * in the object's bitmap. Because every read advances the same cursor, the order of the tests must
 * match the block's member order: dropping or reordering one misaligns every later read. Arrays of
 * struct are stored column by column: all elements' first member, then all elements' second, and
 * so on.
 */
#include "anim/HavokClassReaders.h"

#include "anim/HavokTagFormat.h"

namespace qorin {

using namespace havok;

namespace {

// The bit of a class's own member `bit`, the class found by name in the block.
struct BitBase {
  // Looks the class up by name once per object read. has(bit) tests bitmap bit base + bit, so each
  // class's member enum numbers only its own members from 0.
  BitBase(const HavokTagReader& reader, ByteView bitmap, std::string_view className)
      : bitmap(bitmap), classIndex(reader.findClass(className)), base(reader.memberBase(classIndex)) {}
  bool has(int bit) const { return presenceBit(bitmap, base + bit); }
  ByteView bitmap;
  int32_t classIndex;
  uint32_t base;
};

// The vector is sized from the count before any element is read, so a zero count leaves it empty.
void readRealArray(TagCursor& c, std::vector<float>& out) {
  int32_t n = c.count(4);
  out.assign(n, 0.0f);
  for (auto& v : out) v = c.real();
}

void readByteArray(TagCursor& c, std::vector<uint8_t>& out) {
  int32_t n = c.count(1);
  // The bytes are copied into the vector, which then holds its own data, not a view into the
  // block.
  ByteView bytes = c.bytes(n);
  out.assign(bytes.data(), bytes.data() + bytes.size());
}

void readTransformArray(TagCursor& c, std::vector<BoneTransform>& out) {
  int32_t n = c.count(kTransformBytes);
  // Each element is one full transform read by the cursor, and the count is taken with
  // kTransformBytes as its element size.
  out.assign(n, BoneTransform{});
  for (auto& t : out) t = c.transform();
}

void readStringArray(HavokTagReader& reader, TagCursor& c, std::vector<std::string>& out) {
  int32_t n = c.count(1);
  out.assign(n, std::string());
  // Strings go through the reader as well as the cursor, because readTagString takes both.
  for (auto& s : out) s = reader.readTagString(c);
}

// A member the classes only count: the count is taken, its elements are not
// read, and that many empty entries are made.
void readCountOnly(TagCursor& c, std::vector<hkUnreadEntry>& out) { out.assign(c.count(1), hkUnreadEntry{}); }

// The start of an array of struct: the count, the element bitmap and the bit
// base of the element class named by the member definition.
struct StructArray {
  int32_t count = 0;
  ByteView bitmap;
  uint32_t base = 0;
  bool has(int bit) const { return presenceBit(bitmap, base + bit); }
};

// The element class comes from the owner class's member definition, not from the stream. Its
// bitmap has one bit per member, rounded up to whole bytes: 10 members take (10 + 7) / 8 = 2
// bytes.
StructArray beginStructArray(HavokTagReader& reader, TagCursor& c, int32_t ownerClass, int ownerMember) {
  StructArray a;
  int32_t n = c.varint();
  int32_t elementClass = reader.findClass(reader.memberClassName(ownerClass, ownerMember));
  a.bitmap = c.bytes((reader.memberCount(elementClass) + 7) / 8);
  a.base = reader.memberBase(elementClass);
  // Every column takes at least a byte per element, and elements without any
  // column carry nothing: either way the count is bounded by the bytes left.
  if (!c.ok() || n < 0 || static_cast<size_t>(n) > c.remaining()) {
    // The count stays 0 here, so the caller assigns an empty vector and its element loops run zero
    // times.
    c.fail();
    return a;
  }
  a.count = n;
  return a;
}

// Bone names form one column, followed by one byte per bone for the lock flags.
void readBones(HavokTagReader& reader, TagCursor& c, int32_t skeletonClass, std::vector<hkaBone>& out) {
  StructArray a = beginStructArray(reader, c, skeletonClass, SkeletonBit::bones);
  out.assign(a.count, hkaBone{});
  if (a.has(BoneBit::name))
    for (auto& b : out) b.name = reader.readTagString(c);
  if (a.has(BoneBit::lockTranslation))
    for (auto& b : out) b.lockTranslation = c.byte();
}

void readSimpleMappings(HavokTagReader& reader, TagCursor& c, int32_t dataClass,
                        std::vector<hkaSkeletonMapperDataSimpleMapping>& out) {
  StructArray a = beginStructArray(reader, c, dataClass, MapperDataBit::simpleMappings);
  out.assign(a.count, hkaSkeletonMapperDataSimpleMapping{});
  // An int column opens with a discarded varint, the same layout readIntArray reads after its
  // count.
  if (a.has(SimpleMappingBit::boneA)) {
    c.varint();  // an int column opens with one ignored varint
    for (auto& m : out) m.boneA = c.varint();
  }
  if (a.has(SimpleMappingBit::boneB)) {
    c.varint();
    for (auto& m : out) m.boneB = c.varint();
  }
  // The transform column comes last, one transform per mapping.
  if (a.has(SimpleMappingBit::aFromBTransform))
    for (auto& m : out) m.aFromBTransform = c.transform();
}

}  // namespace

// The layout is a count, one discarded varint, then n varints. readObjectReferenceArray differs
// only by lacking the discarded varint.
void readIntArray(TagCursor& c, std::vector<int32_t>& out) {
  int32_t n = c.count(1);
  c.varint();  // read and ignored
  out.assign(n, 0);
  for (auto& v : out) v = c.varint();
}

// Each element is an object index into the reader's table, resolved later by callers such as
// getObjectAs.
void readObjectReferenceArray(TagCursor& c, std::vector<int32_t>& out) {
  int32_t n = c.count(1);
  out.assign(n, 0);
  for (auto& v : out) v = c.varint();
}

// Every object reader calls this first, so these two base members always come first in an object's
// member stream.
void readReferencedObject(HavokTagReader& reader, TagCursor& c, ByteView bitmap, hkReferencedObject& target) {
  BitBase bits(reader, bitmap, "hkReferencedObject");
  if (bits.has(ReferencedObjectBit::sizeAndFlags)) target.sizeAndFlags = c.varint();
  if (bits.has(ReferencedObjectBit::referenceCount)) target.storedReferenceCount = c.varint();
}

// Each BitBase looks up its own class, so one bitmap serves every level of the hierarchy.
void readAnimation(HavokTagReader& reader, TagCursor& c, ByteView bitmap, hkaAnimation& target) {
  readReferencedObject(reader, c, bitmap, target);
  BitBase bits(reader, bitmap, "hkaAnimation");
  if (bits.has(AnimationBit::animationType)) target.animationType = c.varint();
  if (bits.has(AnimationBit::duration)) target.duration = c.real();
  if (bits.has(AnimationBit::transformTrackCount)) target.transformTrackCount = c.varint();
  if (bits.has(AnimationBit::floatTrackCount)) target.floatTrackCount = c.varint();
  if (bits.has(AnimationBit::extractedMotion)) target.extractedMotion = c.varint();
  if (bits.has(AnimationBit::annotationTracks)) c.varint();  // the count only, dropped
}

void readSplineCompressedAnimation(HavokTagReader& reader, TagCursor& c, ByteView bitmap,
                                   hkaSplineCompressedAnimation& target) {
  // Three levels are read in turn from one bitmap: the referenced object, then the animation, then
  // the spline fields. The offset arrays and data bytes are what sampleTracks later walks.
  readAnimation(reader, c, bitmap, target);
  BitBase bits(reader, bitmap, "hkaSplineCompressedAnimation");
  namespace S = SplineAnimationBit;
  if (bits.has(S::frameCount)) target.frameCount = c.varint();
  if (bits.has(S::blockCount)) target.blockCount = c.varint();
  if (bits.has(S::maxFramesPerBlock)) target.maxFramesPerBlock = c.varint();
  if (bits.has(S::maskAndQuantizationSize)) target.maskAndQuantizationSize = c.varint();
  if (bits.has(S::blockDuration)) target.blockDuration = c.real();
  if (bits.has(S::blockInverseDuration)) target.blockInverseDuration = c.real();
  if (bits.has(S::frameDuration)) target.frameDuration = c.real();
  // Each offset array uses the int-array layout, with its discarded leading varint.
  if (bits.has(S::blockOffsets)) readIntArray(c, target.blockOffsets);
  if (bits.has(S::floatBlockOffsets)) readIntArray(c, target.floatBlockOffsets);
  if (bits.has(S::transformOffsets)) readIntArray(c, target.transformOffsets);
  if (bits.has(S::floatOffsets)) readIntArray(c, target.floatOffsets);
  if (bits.has(S::data)) readByteArray(c, target.data);
  if (bits.has(S::endian)) target.endian = c.varint();
}

void readAnimationBinding(HavokTagReader& reader, TagCursor& c, ByteView bitmap, hkaAnimationBinding& target) {
  readReferencedObject(reader, c, bitmap, target);
  BitBase bits(reader, bitmap, "hkaAnimationBinding");
  if (bits.has(BindingBit::skeletonName)) target.skeletonName = reader.readTagString(c);
  if (bits.has(BindingBit::animationRef)) target.animationRef = c.varint();
  // trackToBone holds one bone index per transform track. CQorinAnimation compares only its low 16
  // bits.
  if (bits.has(BindingBit::trackToBone)) readIntArray(c, target.trackToBone);
  if (bits.has(BindingBit::floatTrackToSlot)) readIntArray(c, target.floatTrackToSlot);
  if (bits.has(BindingBit::blendMode)) target.blendMode = c.varint();
}

// Reads five reference lists in this fixed order, each a count followed by object indices.
void readAnimationContainer(HavokTagReader& reader, TagCursor& c, ByteView bitmap, hkaAnimationContainer& target) {
  readReferencedObject(reader, c, bitmap, target);
  BitBase bits(reader, bitmap, "hkaAnimationContainer");
  if (bits.has(ContainerBit::skeletons)) readObjectReferenceArray(c, target.skeletons);
  if (bits.has(ContainerBit::animations)) readObjectReferenceArray(c, target.animations);
  if (bits.has(ContainerBit::bindings)) readObjectReferenceArray(c, target.bindings);
  if (bits.has(ContainerBit::attachments)) readObjectReferenceArray(c, target.attachments);
  if (bits.has(ContainerBit::skins)) readObjectReferenceArray(c, target.skins);
}

void readSkeleton(HavokTagReader& reader, TagCursor& c, ByteView bitmap, hkaSkeleton& target) {
  readReferencedObject(reader, c, bitmap, target);
  BitBase bits(reader, bitmap, "hkaSkeleton");
  if (bits.has(SkeletonBit::name)) target.name = reader.readTagString(c);
  if (bits.has(SkeletonBit::parentIndices)) readIntArray(c, target.parentIndices);
  // The skeleton's class index is passed on so readBones can find the element class of its bones
  // member.
  if (bits.has(SkeletonBit::bones)) readBones(reader, c, bits.classIndex, target.bones);
  if (bits.has(SkeletonBit::referencePose)) readTransformArray(c, target.referencePose);
  if (bits.has(SkeletonBit::referenceFloats)) readRealArray(c, target.referenceFloats);
  if (bits.has(SkeletonBit::floatSlots)) readStringArray(reader, c, target.floatSlots);
  if (bits.has(SkeletonBit::localFrames)) readCountOnly(c, target.localFrames);
}

// There is no referenced-object part here. The mapping is an embedded struct, read with its own
// bitmap rather than the mapper's.
void readSkeletonMapperData(HavokTagReader& reader, TagCursor& c, ByteView bitmap, hkaSkeletonMapperData& target) {
  BitBase bits(reader, bitmap, "hkaSkeletonMapperData");
  if (bits.has(MapperDataBit::skeletonA)) target.skeletonA = c.varint();
  if (bits.has(MapperDataBit::skeletonB)) target.skeletonB = c.varint();
  if (bits.has(MapperDataBit::simpleMappings)) readSimpleMappings(reader, c, bits.classIndex, target.simpleMappings);
  if (bits.has(MapperDataBit::chainMappings)) readCountOnly(c, target.chainMappings);
  if (bits.has(MapperDataBit::unmappedBones)) readIntArray(c, target.unmappedBones);
  // This transform is what getMapperTransform returns for bones that have no simple mapping.
  if (bits.has(MapperDataBit::extractedMotionMapping)) target.extractedMotionMapping = c.transform();
  if (bits.has(MapperDataBit::keepUnmappedLocal)) target.keepUnmappedLocal = c.byte();
  if (bits.has(MapperDataBit::mappingType)) target.mappingType = c.varint();
}

void readSkeletonMapper(HavokTagReader& reader, TagCursor& c, ByteView bitmap, hkaSkeletonMapper& target) {
  readReferencedObject(reader, c, bitmap, target);
  BitBase bits(reader, bitmap, "hkaSkeletonMapper");
  if (bits.has(MapperBit::mapping)) {
    // The embedded struct's bitmap comes right before its members. It is sized from the member
    // count of the class named in the mapper's definition.
    int32_t structClass = reader.findClass(reader.memberClassName(bits.classIndex, MapperBit::mapping));
    ByteView structBitmap = c.bytes((reader.memberCount(structClass) + 7) / 8);
    // If the cursor fails on the bitmap, mapping keeps its construction values.
    if (c.ok()) readSkeletonMapperData(reader, c, structBitmap, target.mapping);
  }
}

}  // namespace qorin
