/*
 * Emits Havok objects through a TagfileWriter: a standard set of class definitions, per-class
 * writers that record each present member in a bitmap and then its value, and a block builder that
 * assembles definitions, a root-level container and queued records into one tagfile. Each object
 * writer runs its member lambda twice through writeObject, first to collect which members a
 * Presence keeps and then to write their values in that order. The builder requires each record to
 * write exactly one object, so the indices add returns match the object numbers the variants refer
 * to.
 */
#include "tools/anim/HavokObjectWriter.h"

#include <stdexcept>

namespace qorin::tools {

using namespace havok;

namespace {

constexpr uint32_t kArray = kTypeArray;

TagMember member(const char* name, uint32_t type, const char* className = "") { return {name, type, className}; }

// The present members of one record, collected class by class in bit order.
class RecordPlan {
 public:
  RecordPlan(const Presence& p) : presence_(p) {}
  // Reports whether a member is present and, if so, appends it to the bit list. Callers must ask
  // in member order because bits are kept in call order. hkReferencedObject members are refused
  // unless the Presence asks for them, even when not omitted.
  bool use(const std::string& cls, int bit) {
    if (!presence_.has(cls, bit)) return false;
    if (cls == "hkReferencedObject" && !presence_.referencedObjectMembers) return false;
    bits_.push_back({cls, bit});
    return true;
  }
  const std::vector<std::pair<std::string, int>>& bits() const { return bits_; }

 private:
  const Presence& presence_;
  std::vector<std::pair<std::string, int>> bits_;
};

// Member values are written by a second pass over the same decisions, so the
// bitmap and the values can never disagree.
template <typename WriteMembers>
int32_t writeObject(TagfileWriter& w, const std::string& className, const Presence& presence, WriteMembers members) {
  RecordPlan plan(presence);
  // First pass: with a null writer every lambda only consults the plan, so nothing is written
  // before the bitmap.
  members(plan, nullptr);
  int32_t cls = w.classIndex(className);
  // classIndex gives 0 for a class absent from the definitions, so an object of an undefined class
  // is refused before beginObject.
  if (cls == 0) throw std::logic_error("class not declared: " + className);
  int32_t index = w.beginObject(cls, plan.bits());
  RecordPlan again(presence);
  // Every lambda tests plan.use before the && out guard, so use() runs on both passes and this
  // plan rebuilds the same list while values go to w.
  members(again, &w);
  return index;
}

void referencedMembers(RecordPlan& plan, TagfileWriter* w, const hkReferencedObject& o) {
  // Each writer calls this before its own members, so the base-class values precede the derived
  // ones.
  if (plan.use("hkReferencedObject", ReferencedObjectBit::sizeAndFlags) && w) w->varint(o.sizeAndFlags);
  if (plan.use("hkReferencedObject", ReferencedObjectBit::referenceCount) && w) w->varint(o.storedReferenceCount);
}

}  // namespace

void defineStandardClasses(TagfileWriter& w) { defineStandardClassesWithBaseMembers(w, 0); }

void defineStandardClassesWithBaseMembers(TagfileWriter& w, int baseObjectMembers) {
  std::vector<TagMember> baseMembers;
  // Extra hkBaseObject members are plain ints named base0, base1 and so on; the classes derived
  // from it through hkReferencedObject see their member positions shift by that many.
  for (int i = 0; i < baseObjectMembers; ++i) baseMembers.push_back({"base" + std::to_string(i), kTypeInt, ""});
  // A parent of 0 means no base; returned indices are passed as the parent of the classes defined
  // after them.
  int32_t base = w.defineClass("hkBaseObject", 0, 0, baseMembers);
  int32_t referenced =
      w.defineClass("hkReferencedObject", 0, base, {member("memSizeAndFlags", kTypeInt), member("referenceCount", kTypeInt)});
  w.defineClass("hkRootLevelContainerNamedVariant", 1, 0,
                {member("name", kTypeString), member("className", kTypeString),
                 member("variant", kTypeObject, "hkReferencedObject")});
  w.defineClass("hkRootLevelContainer", 0, 0,
                {member("namedVariants", kArray | kTypeStruct, "hkRootLevelContainerNamedVariant")});
  w.defineClass("hkaBone", 0, 0, {member("name", kTypeString), member("lockTranslation", kTypeByte)});
  w.defineClass("hkaSkeleton", 5, referenced,
                {member("name", kTypeString), member("parentIndices", kArray | kTypeInt),
                 member("bones", kArray | kTypeStruct, "hkaBone"), member("referencePose", kArray | kTypeTransform),
                 member("referenceFloats", kArray | kTypeReal), member("floatSlots", kArray | kTypeString),
                 member("localFrames", kArray | kTypeStruct, "hkaSkeletonLocalFrameOnBone")});
  // Kept so hkaSplineCompressedAnimation can derive from it; the spline writer covers both
  // classes' members.
  int32_t animation = w.defineClass(
      "hkaAnimation", 1, referenced,
      {member("type", kTypeInt), member("duration", kTypeReal), member("numberOfTransformTracks", kTypeInt),
       member("numberOfFloatTracks", kTypeInt), member("extractedMotion", kTypeObject, "hkaAnimatedReferenceFrame"),
       member("annotationTracks", kArray | kTypeStruct, "hkaAnnotationTrack")});
  w.defineClass("hkaSplineCompressedAnimation", 0, animation,
                {member("numFrames", kTypeInt), member("numBlocks", kTypeInt), member("maxFramesPerBlock", kTypeInt),
                 member("maskAndQuantizationSize", kTypeInt), member("blockDuration", kTypeReal),
                 member("blockInverseDuration", kTypeReal), member("frameDuration", kTypeReal),
                 member("blockOffsets", kArray | kTypeInt), member("floatBlockOffsets", kArray | kTypeInt),
                 member("transformOffsets", kArray | kTypeInt), member("floatOffsets", kArray | kTypeInt),
                 member("data", kArray | kTypeByte), member("endian", kTypeInt)});
  w.defineClass("hkaAnimationBinding", 2, referenced,
                {member("originalSkeletonName", kTypeString), member("animation", kTypeObject, "hkaAnimation"),
                 member("transformTrackToBoneIndices", kArray | kTypeInt),
                 member("floatTrackToFloatSlotIndices", kArray | kTypeInt), member("blendHint", kTypeInt)});
  w.defineClass("hkaAnimationContainer", 1, referenced,
                {member("skeletons", kArray | kTypeObject, "hkaSkeleton"),
                 member("animations", kArray | kTypeObject, "hkaAnimation"),
                 member("bindings", kArray | kTypeObject, "hkaAnimationBinding"),
                 member("attachments", kArray | kTypeObject, "hkaBoneAttachment"),
                 member("skins", kArray | kTypeObject, "hkaMeshBinding")});
  w.defineClass("hkaSkeletonMapperDataSimpleMapping", 0, 0,
                {member("boneA", kTypeInt), member("boneB", kTypeInt), member("aFromBTransform", kTypeTransform)});
  w.defineClass("hkaSkeletonMapperData", 1, 0,
                {member("skeletonA", kTypeObject, "hkaSkeleton"), member("skeletonB", kTypeObject, "hkaSkeleton"),
                 member("simpleMappings", kArray | kTypeStruct, "hkaSkeletonMapperDataSimpleMapping"),
                 member("chainMappings", kArray | kTypeStruct, "hkaSkeletonMapperDataChainMapping"),
                 member("unmappedBones", kArray | kTypeInt), member("extractedMotionMapping", kTypeTransform),
                 member("keepUnmappedLocal", kTypeByte), member("mappingType", kTypeInt)});
  w.defineClass("hkaSkeletonMapper", 0, referenced,
                {member("mapping", kTypeStruct, "hkaSkeletonMapperData")});
  // These classes get no members of their own beyond those inherited from hkReferencedObject.
  for (const char* name : {"hkaBoneAttachment", "hkaMeshBinding", "hkxMesh", "hkxAttributeHolder"})
    w.defineClass(name, 0, referenced, {});
}

int32_t writeAnimationContainer(TagfileWriter& w, const hkaAnimationContainer& o, const Presence& presence) {
  return writeObject(w, "hkaAnimationContainer", presence, [&](RecordPlan& plan, TagfileWriter* out) {
    referencedMembers(plan, out, o);
    // Indexed by bit, so ContainerBit order must match skeletons, animations, bindings,
    // attachments, skins as in the class definition.
    const std::vector<int32_t>* arrays[] = {&o.skeletons, &o.animations, &o.bindings, &o.attachments, &o.skins};
    for (int bit = 0; bit < ContainerBit::count; ++bit)
      if (plan.use("hkaAnimationContainer", bit) && out) out->objectReferenceArray(*arrays[bit]);
  });
}

int32_t writeSkeleton(TagfileWriter& w, const hkaSkeleton& o, const Presence& presence) {
  return writeObject(w, "hkaSkeleton", presence, [&](RecordPlan& plan, TagfileWriter* out) {
    referencedMembers(plan, out, o);
    const std::string cls = "hkaSkeleton";
    if (plan.use(cls, SkeletonBit::name) && out) out->string(o.name);
    if (plan.use(cls, SkeletonBit::parentIndices) && out) out->intArray(o.parentIndices);
    // Bones form a struct array written column by column: the head lists the present hkaBone
    // members, then every bone's name, then every lockTranslation. Those columns come from the
    // Presence directly, not the plan, since they belong to the array head rather than the
    // skeleton's bitmap.
    if (plan.use(cls, SkeletonBit::bones) && out) {
      std::vector<int> columns;
      if (presence.has("hkaBone", BoneBit::name)) columns.push_back(BoneBit::name);
      if (presence.has("hkaBone", BoneBit::lockTranslation)) columns.push_back(BoneBit::lockTranslation);
      out->structArrayHead(static_cast<int32_t>(o.bones.size()), out->classIndex("hkaBone"), columns);
      for (int c : columns)
        for (const hkaBone& b : o.bones) c == BoneBit::name ? out->string(b.name) : out->byte(b.lockTranslation);
    }
    if (plan.use(cls, SkeletonBit::referencePose) && out) out->transformArray(o.referencePose);
    if (plan.use(cls, SkeletonBit::referenceFloats) && out) out->realArray(o.referenceFloats);
    if (plan.use(cls, SkeletonBit::floatSlots) && out) out->stringArray(o.floatSlots);
    // Only the number of local frames is written, not their contents.
    if (plan.use(cls, SkeletonBit::localFrames) && out) out->varint(static_cast<int32_t>(o.localFrames.size()));
  });
}

int32_t writeAnimationBinding(TagfileWriter& w, const hkaAnimationBinding& o, const Presence& presence) {
  return writeObject(w, "hkaAnimationBinding", presence, [&](RecordPlan& plan, TagfileWriter* out) {
    referencedMembers(plan, out, o);
    const std::string cls = "hkaAnimationBinding";
    if (plan.use(cls, BindingBit::skeletonName) && out) out->string(o.skeletonName);
    if (plan.use(cls, BindingBit::animationRef) && out) out->varint(o.animationRef);
    if (plan.use(cls, BindingBit::trackToBone) && out) out->intArray(o.trackToBone);
    if (plan.use(cls, BindingBit::floatTrackToSlot) && out) out->intArray(o.floatTrackToSlot);
    if (plan.use(cls, BindingBit::blendMode) && out) out->varint(o.blendMode);
  });
}

int32_t writeSplineCompressedAnimation(TagfileWriter& w, const hkaSplineCompressedAnimation& o,
                                       const Presence& presence) {
  return writeObject(w, "hkaSplineCompressedAnimation", presence, [&](RecordPlan& plan, TagfileWriter* out) {
    referencedMembers(plan, out, o);
    // Members of hkaAnimation go first, then the spline class's own, following the base-first
    // class chain.
    const std::string a = "hkaAnimation";
    if (plan.use(a, AnimationBit::animationType) && out) out->varint(o.animationType);
    if (plan.use(a, AnimationBit::duration) && out) out->real(o.duration);
    if (plan.use(a, AnimationBit::transformTrackCount) && out) out->varint(o.transformTrackCount);
    if (plan.use(a, AnimationBit::floatTrackCount) && out) out->varint(o.floatTrackCount);
    if (plan.use(a, AnimationBit::extractedMotion) && out) out->varint(o.extractedMotion);
    // Only the number of annotation tracks is written.
    if (plan.use(a, AnimationBit::annotationTracks) && out) out->varint(static_cast<int32_t>(o.annotationTracks.size()));
    const std::string s = "hkaSplineCompressedAnimation";
    namespace B = SplineAnimationBit;
    if (plan.use(s, B::frameCount) && out) out->varint(o.frameCount);
    if (plan.use(s, B::blockCount) && out) out->varint(o.blockCount);
    if (plan.use(s, B::maxFramesPerBlock) && out) out->varint(o.maxFramesPerBlock);
    if (plan.use(s, B::maskAndQuantizationSize) && out) out->varint(o.maskAndQuantizationSize);
    if (plan.use(s, B::blockDuration) && out) out->real(o.blockDuration);
    if (plan.use(s, B::blockInverseDuration) && out) out->real(o.blockInverseDuration);
    if (plan.use(s, B::frameDuration) && out) out->real(o.frameDuration);
    if (plan.use(s, B::blockOffsets) && out) out->intArray(o.blockOffsets);
    if (plan.use(s, B::floatBlockOffsets) && out) out->intArray(o.floatBlockOffsets);
    if (plan.use(s, B::transformOffsets) && out) out->intArray(o.transformOffsets);
    if (plan.use(s, B::floatOffsets) && out) out->intArray(o.floatOffsets);
    if (plan.use(s, B::data) && out) out->byteArray(o.data);
    if (plan.use(s, B::endian) && out) out->varint(o.endian);
  });
}

int32_t writeSkeletonMapper(TagfileWriter& w, const hkaSkeletonMapper& o, const Presence& presence) {
  return writeObject(w, "hkaSkeletonMapper", presence, [&](RecordPlan& plan, TagfileWriter* out) {
    referencedMembers(plan, out, o);
    // Stops after the referenced members on the first pass (out is null) or when mapping is
    // omitted. Mapping is a struct member, so its own bitmap and values follow inline instead of
    // as a separate object.
    if (!plan.use("hkaSkeletonMapper", MapperBit::mapping) || !out) return;
    const hkaSkeletonMapperData& d = o.mapping;
    const std::string cls = "hkaSkeletonMapperData";
    std::vector<int> bits;
    for (int bit = 0; bit < MapperDataBit::count; ++bit)
      if (presence.has(cls, bit)) bits.push_back(bit);
    std::vector<uint32_t> mapBits;
    int32_t dataClass = out->classIndex(cls);
    // Each local bit is shifted by the memberBase of hkaSkeletonMapperData, and the bitmap spans
    // that class's memberCount.
    for (int bit : bits) mapBits.push_back(out->memberBase(dataClass) + bit);
    out->bitmap(out->memberCount(dataClass), mapBits);
    // Values follow in ascending bit order, the order the bitmap was built in.
    for (int bit : bits) {
      switch (bit) {
        case MapperDataBit::skeletonA:
          out->varint(d.skeletonA);
          break;
        case MapperDataBit::skeletonB:
          out->varint(d.skeletonB);
          break;
        case MapperDataBit::simpleMappings: {
          const std::string el = "hkaSkeletonMapperDataSimpleMapping";
          std::vector<int> columns;
          for (int c = 0; c < SimpleMappingBit::count; ++c)
            if (presence.has(el, c)) columns.push_back(c);
          out->structArrayHead(static_cast<int32_t>(d.simpleMappings.size()), out->classIndex(el), columns);
          // Transforms are written one mapping at a time, while boneA and boneB each go out as one
          // int column gathered from every mapping.
          for (int c : columns) {
            std::vector<int32_t> ints;
            if (c == SimpleMappingBit::aFromBTransform) {
              for (const auto& m : d.simpleMappings) out->transform(m.aFromBTransform);
              continue;
            }
            for (const auto& m : d.simpleMappings) ints.push_back(c == SimpleMappingBit::boneA ? m.boneA : m.boneB);
            out->intColumn(ints);
          }
          break;
        }
        case MapperDataBit::chainMappings:
          // Only the number of chain mappings is written.
          out->varint(static_cast<int32_t>(d.chainMappings.size()));
          break;
        case MapperDataBit::unmappedBones:
          out->intArray(d.unmappedBones);
          break;
        case MapperDataBit::extractedMotionMapping:
          out->transform(d.extractedMotionMapping);
          break;
        case MapperDataBit::keepUnmappedLocal:
          out->byte(d.keepUnmappedLocal);
          break;
        case MapperDataBit::mappingType:
          out->varint(d.mappingType);
          break;
      }
    }
  });
}

int32_t writeRootLevelContainer(TagfileWriter& w, const std::vector<hkRootLevelContainerNamedVariant>& variants) {
  int32_t cls = w.classIndex("hkRootLevelContainer");
  // The root container always carries its single member and all three variant columns; no Presence
  // applies.
  int32_t index = w.beginObject(cls, {{"hkRootLevelContainer", RootLevelContainerBit::namedVariants}});
  w.structArrayHead(static_cast<int32_t>(variants.size()), w.classIndex("hkRootLevelContainerNamedVariant"),
                    {NamedVariantBit::name, NamedVariantBit::className, NamedVariantBit::variant});
  // Columnar: every name, then every class name, then every object index.
  for (const auto& v : variants) w.string(v.name);
  for (const auto& v : variants) w.string(v.className);
  for (const auto& v : variants) w.varint(v.variant);
  return index;
}

int32_t HavokBlockBuilder::add(Record record) {
  records_.push_back(std::move(record));
  // build writes the root-level container as object 1 first, so the first record gets 2, the
  // second 3, and so on.
  return static_cast<int32_t>(records_.size()) + 1;
}

void HavokBlockBuilder::addVariant(const std::string& name, const std::string& className, int32_t objectIndex) {
  variants_.push_back({name, className, objectIndex});
}

std::vector<uint8_t> HavokBlockBuilder::build(const std::function<void(TagfileWriter&)>& defineClasses) const {
  TagfileWriter w;
  w.fileInfo(0);
  defineClasses(w);
  // Written before the records although its variants name their indices, which is why add must
  // predict them.
  writeRootLevelContainer(w, variants_);
  for (const Record& record : records_) {
    int32_t before = w.objectCount();
    record(w);
    // A record writing none or two objects would shift every later index and break the references
    // made from add's results.
    if (w.objectCount() != before + 1) throw std::logic_error("a block record must write exactly one object");
  }
  w.end();
  return w.bytes();
}

}  // namespace qorin::tools
