// The tagfile reader and the object class readers, on blocks made by the
// tagfile writer: varints and strings, class tables and bit bases, every
// member encoding, reference counting, and blocks cut short or lying about
// their counts.
#include <gtest/gtest.h>

#include "AnimTestSupport.h"
#include "anim/HavokTagFormat.h"
#include "anim/HavokTagReader.h"
#include "tools/anim/HavokObjectWriter.h"
#include "tools/anim/TagfileWriter.h"

namespace qorin::test {
namespace {

using namespace havok;
using tools::HavokBlockBuilder;
using tools::TagfileWriter;

// Parses with the reuse flag off, so each call builds fresh tables. Every caller expects
// parseHavok to report success, including the cut and malformed blocks below, so a failure shows
// only in what the reader built.
void parse(HavokTagReader& reader, const std::vector<uint8_t>& block) {
  EXPECT_TRUE(reader.parseHavok(block.data(), static_cast<uint32_t>(block.size()), false));
}

// The low bit of the gathered number is the sign and the bits above it are the magnitude. Each
// byte carries seven bits, least significant group first, with 0x80 as the continuation flag.
// readVarint returns the bytes consumed, or 0 when it refuses.
TEST(HavokVarint, DecodesSignAndContinuationBytes) {
  struct Case {
    std::vector<uint8_t> bytes;
    int32_t value;
  };
  // For example, 0x81 0x01 gathers 1 + (1 << 7) = 129. The low bit 1 makes it negative and 129 >>
  // 1 = 64, giving -64. Likewise 0x03 is -1, not the -2 a zigzag code would give.
  const Case cases[] = {
      {{0x00}, 0}, {{0x02}, 1}, {{0x03}, -1}, {{0x7E}, 63}, {{0x80, 0x01}, 64}, {{0x81, 0x01}, -64},
      {{0xFE, 0x7F}, 8191}, {{0x80, 0x80, 0x01}, 8192}, {{0xFE, 0xFF, 0xFF, 0xFF, 0x0F}, 0x7FFFFFFF},
  };
  for (const Case& c : cases) {
    int32_t v = 12345;
    // v starts at a value no case decodes to, so a read that forgot to store its result would
    // show.
    EXPECT_EQ(readVarint(ByteView(c.bytes.data(), c.bytes.size()), 0, v), c.bytes.size());
    EXPECT_EQ(v, c.value);
    // The same table checks the writer, so each value must be written in exactly the byte form
    // listed, not merely one that decodes to it.
    EXPECT_EQ(TagfileWriter::encodeVarint(c.value), c.bytes);
  }
  // These values have no byte form spelled out; they only have to survive the writer and then the
  // reader, INT32_MIN included.
  for (int32_t value : {-0x7FFFFFFF, -1000000, 123456789, INT32_MIN}) {
    auto bytes = TagfileWriter::encodeVarint(value);
    int32_t v = 0;
    EXPECT_EQ(readVarint(ByteView(bytes.data(), bytes.size()), 0, v), bytes.size());
    EXPECT_EQ(v, value);
  }
  int32_t v = 0;
  // Both bytes set the continuation flag and the view then ends, so the read is refused with 0
  // instead of giving a partial value.
  const uint8_t cut[] = {0x80, 0x80};
  EXPECT_EQ(readVarint(ByteView(cut, 2), 0, v), 0u);
  // The fifth byte still sets the continuation flag and asks for a sixth. That is longer than the
  // five bytes 0x7FFFFFFF needs, so the read is refused although the bytes exist.
  const uint8_t tooLong[] = {0x80, 0x80, 0x80, 0x80, 0x80, 0x01};
  EXPECT_EQ(readVarint(ByteView(tooLong, 6), 0, v), 0u);
  // Read where it starts, within the bytes that exist.
  const uint8_t later[] = {0xFF, 0x80, 0x01};
  // Starting at offset 1 skips the 0xFF. The result is the count consumed (2), not the end
  // position (3).
  EXPECT_EQ(readVarint(ByteView(later, 3), 1, v), 2u);
  EXPECT_EQ(v, 64);
  // An offset equal to the view's size leaves nothing to read and gives 0.
  EXPECT_EQ(readVarint(ByteView(later, 3), 3, v), 0u);
}

// An 8-byte block of repeated 0x04 yields no records, yet each table already holds its seeded
// entries: one class, two strings and one object.
TEST(HavokTagReader, SmallBlocksYieldOnlyTheSeededEntries) {
  HavokTagReader reader;
  std::vector<uint8_t> block(8, 0x04);
  parse(reader, block);
  EXPECT_EQ(reader.classes().size(), 1u);
  EXPECT_EQ(reader.strings().size(), 2u);
  EXPECT_EQ(reader.objects().size(), 1u);
  EXPECT_TRUE(reader.namedVariants().empty());
  EXPECT_EQ(reader.findVariant("hkaAnimationContainer", -1), -1);
  // With no variants at all, variant 0 still maps to object 0 and has a null name, rather than
  // failing.
  EXPECT_EQ(reader.variantObjectIndex(0), 0);
  EXPECT_EQ(reader.variantName(0), nullptr);
  // Class index 0 doubles as "not found": the empty name and a name no class declares both give 0.
  EXPECT_EQ(reader.findClass(""), 0);
  EXPECT_EQ(reader.findClass("hkaSkeleton"), 0);
}

// Strings written by value join the table, and a negative varint where a string is expected names
// an earlier entry, so -3 names entry 3. The record after the two defineClass calls is spelled out
// by hand to use such references.
TEST(HavokTagReader, StringTableCountsEmptyStringsAndBackReferences) {
  TagfileWriter w;
  w.backReferences = false;
  w.fileInfo(kTagEnd);  // the byte after tag 1 is skipped whatever it holds
  w.defineClass("", 0, 0, {});           // a literal empty name: string entry 2
  w.defineClass("Named", 3, 0, {});      // entry 3
  // The hand-written class record is its name, version 7, parent 0 and one member, then that
  // member's name, type and class name.
  w.varint(kTagClass);
  w.varint(-3);  // the name "Named" again, by reference
  w.varint(7);
  w.varint(0);
  w.varint(1);
  w.varint(-2);  // member name: the empty entry 2
  w.varint(kTypeStruct);
  w.varint(-1);  // class name: entry 1, empty
  w.end();
  w.fileInfo(0);  // never read: the end tag stopped the reading
  HavokTagReader reader;
  parse(reader, w.bytes());
  // Four classes: the seeded one, the two defined ones and the hand-written one. Only four
  // strings, because the back references add no entries.
  ASSERT_EQ(reader.classes().size(), 4u);
  EXPECT_EQ(reader.strings().size(), 4u);
  EXPECT_EQ(reader.classes()[1].name, "");
  EXPECT_EQ(reader.classes()[3].name, "Named");
  EXPECT_EQ(reader.classes()[3].version, 7);
  ASSERT_EQ(reader.classes()[3].members.size(), 1u);
  EXPECT_EQ(reader.classes()[3].members[0].className, "");
  // The hand-written class repeats the name "Named", and findClass gives the earlier class, index
  // 2, not index 3.
  EXPECT_EQ(reader.findClass("Named"), 2);
}

TEST(HavokTagReader, MemberCountsFollowParentsAndSurviveCycles) {
  TagfileWriter w;
  int32_t a = w.defineClass("A", 0, 0, {{"a0", kTypeInt}, {"a1", kTypeInt}});
  int32_t b = w.defineClass("B", 0, a, {{"b0", kTypeReal}});
  int32_t c = w.defineClass("C", 0, b, {{"c0", kTypeByte}, {"c1", kTypeByte}, {"c2", kTypeByte}});
  int32_t loop = w.defineClass("Loop", 0, 5, {{"x", kTypeInt}});  // its own parent
  w.end();
  HavokTagReader reader;
  parse(reader, w.bytes());
  // C counts its own three members plus B's one and A's two, 2 + 1 + 3 = 6. Its base of 3 is the
  // bit where C's own members begin.
  EXPECT_EQ(reader.memberCount(c), 6u);
  EXPECT_EQ(reader.memberBase(c), 3u);
  EXPECT_EQ(reader.memberBase(a), 0u);
  // The seeded class 0 and an index past the table both count no members.
  EXPECT_EQ(reader.memberCount(0), 0u);
  EXPECT_EQ(reader.memberCount(99), 0u);
  EXPECT_GE(reader.memberCount(loop), 1u);  // bounded, not endless
}

// A block with every class the viewer reads, every member present.
struct FullBlock {
  hkaSkeleton skeleton;
  hkaSplineCompressedAnimation animation;
  hkaAnimationBinding binding;
  hkaSkeletonMapper mapper;
  std::vector<uint8_t> bytes;
  // Indices handed out by the builder, used to fetch each object back after parsing.
  int32_t skeletonIndex = 0, animationIndex = 0, bindingIndex = 0, mapperIndex = 0, containerIndex = 0,
          meshIndex = 0;

  // The class definer and the Presence are passed straight to the build and to each object writer.
  // Tests swap them to move class indices and member bits, to omit members, or to add stored
  // reference counts.
  explicit FullBlock(const std::function<void(TagfileWriter&)>& defineClasses = tools::defineStandardClasses,
                     tools::Presence presence = {}) {
    fillSkeleton(skeleton, 5);
    // Values chosen to reach less common encodings: a second root at bone 3, an empty float slot
    // name, a negative and a large offset, a data byte above 127, and a track index above 16 bits.
    skeleton.parentIndices[3] = -1;
    skeleton.referenceFloats = {0.5f, -2.0f};
    skeleton.floatSlots = {"slot_a", "bone_1", ""};
    animation.animationType = 3;
    animation.duration = 1.5f;
    animation.transformTrackCount = 2;
    animation.floatTrackCount = 1;
    animation.extractedMotion = 0;
    animation.frameCount = 46;
    animation.blockCount = 1;
    animation.maxFramesPerBlock = 256;
    animation.maskAndQuantizationSize = 8;
    animation.blockDuration = 1.5f;
    animation.blockInverseDuration = 1 / 1.5f;
    animation.frameDuration = 1 / 30.0f;
    animation.blockOffsets = {0};
    animation.floatBlockOffsets = {};
    animation.transformOffsets = {4, -5};
    animation.floatOffsets = {100000};
    animation.data = {1, 2, 3, 250, 0, 7};
    animation.endian = 1;
    binding.skeletonName = "test_skeleton";
    binding.trackToBone = {0, 3, 65536 + 2};
    binding.floatTrackToSlot = {1};
    binding.blendMode = 1;
    mapper.mapping.skeletonA = 3;
    mapper.mapping.skeletonB = 7;
    mapper.mapping.simpleMappings = {{1, 2, makeTransform({1, 2, 3, 4}, {0, 0, 0, 1}, {1, 1, 1, 1})},
                                     {4, 0, makeTransform({-1, 0, 0, 0}, axisAngle(0, 1, 0, 1), {2, 2, 2, 0})}};
    mapper.mapping.unmappedBones = {9, 8};
    mapper.mapping.extractedMotionMapping = makeTransform({7, 7, 7, 0}, {0, 0, 1, 0}, {1, 2, 3, 0});
    mapper.mapping.keepUnmappedLocal = 1;
    mapper.mapping.mappingType = 2;

    HavokBlockBuilder b;
    // The container's index lists are written as plain numbers. expectFullBlockRead only compares
    // them back as numbers and never follows them.
    containerIndex = b.add([&](TagfileWriter& w) {
      hkaAnimationContainer c;
      c.skeletons = {3};
      c.animations = {4};
      c.bindings = {5};
      c.attachments = {};
      c.skins = {8};
      writeAnimationContainer(w, c, presence);
    });
    skeletonIndex = b.add([&](TagfileWriter& w) { writeSkeleton(w, skeleton, presence); });
    animationIndex = b.add([&](TagfileWriter& w) { writeSplineCompressedAnimation(w, animation, presence); });
    bindingIndex = b.add([&](TagfileWriter& w) { writeAnimationBinding(w, binding, presence); });
    mapperIndex = b.add([&](TagfileWriter& w) { writeSkeletonMapper(w, mapper, presence); });
    b.add([&](TagfileWriter& w) { w.emptyObject(w.classIndex("hkaBoneAttachment")); });
    meshIndex = b.add([&](TagfileWriter& w) { w.emptyObject(w.classIndex("hkaMeshBinding")); });
    // Two variants name the same mapper object, so stepping through findVariant and sharing one
    // object are both exercised.
    b.addVariant("Merged Animation Container", "hkaAnimationContainer", containerIndex);
    b.addVariant("1", "hkaSkeletonMapper", mapperIndex);
    b.addVariant("2", "hkaSkeletonMapper", mapperIndex);
    // The class table comes from the definer, so the same objects can be laid out against
    // different class indices and member bits.
    bytes = b.build(defineClasses);
  }
};

// Reference transforms are compared by bits, so any rounding or reordering in the reader fails
// here.
void expectSameSkeleton(const hkaSkeleton& a, const hkaSkeleton& b) {
  EXPECT_EQ(a.name, b.name);
  EXPECT_EQ(a.parentIndices, b.parentIndices);
  ASSERT_EQ(a.bones.size(), b.bones.size());
  for (size_t i = 0; i < a.bones.size(); ++i) {
    EXPECT_EQ(a.bones[i].name, b.bones[i].name);
    EXPECT_EQ(a.bones[i].lockTranslation, b.bones[i].lockTranslation);
  }
  ASSERT_EQ(a.referencePose.size(), b.referencePose.size());
  for (size_t i = 0; i < a.referencePose.size(); ++i) EXPECT_TRUE(sameBits(a.referencePose[i], b.referencePose[i]));
  EXPECT_EQ(a.referenceFloats, b.referenceFloats);
  EXPECT_EQ(a.floatSlots, b.floatSlots);
}

// Each getObjectAs below adds a reference, and the loop at the end gives those back. The mesh
// binding is read straight from objects(), which adds none, so it is not released.
void expectFullBlockRead(HavokTagReader& reader, const FullBlock& f) {
  ASSERT_EQ(reader.namedVariants().size(), 3u);
  // findVariant with -1 searches from the first variant. variantObjectIndex then turns the variant
  // into an object index.
  auto* container = reader.getObjectAs<hkaAnimationContainer>(
      reader.variantObjectIndex(reader.findVariant("hkaAnimationContainer", -1)));
  ASSERT_NE(container, nullptr);
  EXPECT_EQ(container->skeletons, std::vector<int32_t>{3});
  EXPECT_EQ(container->skins, std::vector<int32_t>{8});
  auto* skeleton = reader.getObjectAs<hkaSkeleton>(f.skeletonIndex);
  ASSERT_NE(skeleton, nullptr);
  expectSameSkeleton(*skeleton, f.skeleton);

  auto* a = reader.getObjectAs<hkaSplineCompressedAnimation>(f.animationIndex);
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a->animationType, 3);
  EXPECT_FLOAT_EQ(a->duration, 1.5f);
  EXPECT_EQ(a->transformTrackCount, 2);
  EXPECT_EQ(a->floatTrackCount, 1);
  EXPECT_EQ(a->frameCount, 46);
  EXPECT_EQ(a->maxFramesPerBlock, 256);
  EXPECT_EQ(a->maskAndQuantizationSize, 8);
  EXPECT_FLOAT_EQ(a->blockInverseDuration, 1 / 1.5f);
  EXPECT_FLOAT_EQ(a->frameDuration, 1 / 30.0f);
  EXPECT_EQ(a->blockOffsets, std::vector<int32_t>{0});
  EXPECT_TRUE(a->floatBlockOffsets.empty());
  EXPECT_EQ(a->transformOffsets, (std::vector<int32_t>{4, -5}));
  EXPECT_EQ(a->floatOffsets, std::vector<int32_t>{100000});
  EXPECT_EQ(a->data, (std::vector<uint8_t>{1, 2, 3, 250, 0, 7}));
  EXPECT_EQ(a->endian, 1);

  auto* binding = reader.getObjectAs<hkaAnimationBinding>(f.bindingIndex);
  ASSERT_NE(binding, nullptr);
  EXPECT_EQ(binding->skeletonName, "test_skeleton");
  // The reader keeps all 32 bits of 65536 + 2 = 65538; it does not cut the value to 16 bits.
  EXPECT_EQ(binding->trackToBone, (std::vector<int32_t>{0, 3, 65538}));
  EXPECT_EQ(binding->floatTrackToSlot, std::vector<int32_t>{1});
  EXPECT_EQ(binding->blendMode, 1);

  // Both mapper variants name the same object.
  int32_t v1 = reader.findVariant("hkaSkeletonMapper", -1);
  // Passing the previous result continues the search after it. Past the last match the answer is
  // -1.
  int32_t v2 = reader.findVariant("hkaSkeletonMapper", v1);
  EXPECT_EQ(reader.findVariant("hkaSkeletonMapper", v2), -1);
  EXPECT_STREQ(reader.variantName(v1), "1");
  EXPECT_STREQ(reader.variantName(v2), "2");
  auto* mapper = reader.getObjectAs<hkaSkeletonMapper>(reader.variantObjectIndex(v2));
  ASSERT_NE(mapper, nullptr);
  const auto& m = mapper->mapping;
  EXPECT_EQ(m.skeletonA, 3);
  EXPECT_EQ(m.skeletonB, 7);
  ASSERT_EQ(m.simpleMappings.size(), 2u);
  EXPECT_EQ(m.simpleMappings[1].boneA, 4);
  EXPECT_EQ(m.simpleMappings[0].boneB, 2);
  EXPECT_TRUE(sameBits(m.simpleMappings[1].aFromBTransform, f.mapper.mapping.simpleMappings[1].aFromBTransform));
  EXPECT_EQ(m.unmappedBones, (std::vector<int32_t>{9, 8}));
  EXPECT_TRUE(sameBits(m.extractedMotionMapping, f.mapper.mapping.extractedMotionMapping));
  EXPECT_EQ(m.keepUnmappedLocal, 1);
  EXPECT_EQ(m.mappingType, 2);

  EXPECT_NE(dynamic_cast<hkaMeshBinding*>(reader.objects()[f.meshIndex]), nullptr);
  // A reference of the wrong class is refused.
  EXPECT_EQ(reader.getObjectAs<hkaSkeleton>(f.bindingIndex), nullptr);
  // Drops the references fetched above. The reader still holds its own reference, which goes when
  // the reader is destroyed.
  for (hkReferencedObject* o : {static_cast<hkReferencedObject*>(container), static_cast<hkReferencedObject*>(skeleton),
                                static_cast<hkReferencedObject*>(a), static_cast<hkReferencedObject*>(binding),
                                static_cast<hkReferencedObject*>(mapper)})
    o->removeReference();
}

TEST(HavokTagReader, ReadsEveryClassAndMemberEncoding) {
  FullBlock f;
  HavokTagReader reader;
  parse(reader, f.bytes);
  expectFullBlockRead(reader, f);
  // The root-level container is object 1 and holds no object.
  EXPECT_EQ(reader.objects()[1], nullptr);
  EXPECT_EQ(reader.getObject(1), nullptr);
  // getObject refuses index 0 and any index at or past the table's size, as well as index 1.
  EXPECT_EQ(reader.getObject(0), nullptr);
  EXPECT_EQ(reader.getObject(static_cast<int32_t>(reader.objects().size())), nullptr);
}

TEST(HavokTagReader, BitPositionsComeFromTheBlocksClassTable) {
  // Base classes with extra members move every bit; the reader still finds
  // each member, and the stored reference count never becomes the live one.
  auto shifted = [](TagfileWriter& w) {  // classes declared after an unrelated one
    w.defineClass("Padding", 0, 0, {{"p0", kTypeInt}, {"p1", kTypeInt}, {"p2", kTypeInt}});
    tools::defineStandardClasses(w);
  };
  // Three extra members in the base classes shift the bit of every member the object readers look
  // for.
  auto shiftedBase = [](TagfileWriter& w) { tools::defineStandardClassesWithBaseMembers(w, 3); };
  tools::Presence withCounts;
  // Writing the stored reference-count members lets the test check that the reader never takes
  // them as the live count.
  withCounts.referencedObjectMembers = true;
  for (auto define : {std::function<void(TagfileWriter&)>(shifted), std::function<void(TagfileWriter&)>(shiftedBase)}) {
    FullBlock f(define, withCounts);
    HavokTagReader reader;
    parse(reader, f.bytes);
    expectFullBlockRead(reader, f);
    EXPECT_EQ(reader.objects()[f.skeletonIndex]->referenceCount(), 1);  // the reader's own
  }
}

// An omitted member has no value in the block. The reader must leave that field at its
// construction value and still find every later member.
TEST(HavokTagReader, AbsentMembersKeepConstructionValues) {
  tools::Presence none;
  for (int bit = 0; bit < SkeletonBit::count; ++bit) none.omitted.insert({"hkaSkeleton", bit});
  // In the mapper data only simpleMappings and mappingType stay, so a struct array and a later
  // plain member are read with everything around them absent.
  for (int bit = 0; bit < MapperDataBit::count; ++bit)
    if (bit != MapperDataBit::simpleMappings && bit != MapperDataBit::mappingType)
      none.omitted.insert({"hkaSkeletonMapperData", bit});
  none.omitted.insert({"hkaSkeletonMapperDataSimpleMapping", SimpleMappingBit::boneB});
  none.omitted.insert({"hkaSplineCompressedAnimation", SplineAnimationBit::blockOffsets});
  // duration belongs to the base class hkaAnimation, so its bit is omitted under that class, while
  // blockOffsets is omitted under the derived class.
  none.omitted.insert({"hkaAnimation", AnimationBit::duration});
  FullBlock f(tools::defineStandardClasses, none);
  HavokTagReader reader;
  parse(reader, f.bytes);
  auto* skeleton = reader.getObjectAs<hkaSkeleton>(f.skeletonIndex);
  ASSERT_NE(skeleton, nullptr);
  EXPECT_TRUE(skeleton->name.empty());
  EXPECT_TRUE(skeleton->bones.empty());
  EXPECT_TRUE(skeleton->referencePose.empty());
  auto* a = reader.getObjectAs<hkaSplineCompressedAnimation>(f.animationIndex);
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a->duration, 0.0f);
  EXPECT_TRUE(a->blockOffsets.empty());
  EXPECT_EQ(a->data.size(), 6u);  // later members still in place
  auto* mapper = reader.getObjectAs<hkaSkeletonMapper>(f.mapperIndex);
  ASSERT_NE(mapper, nullptr);
  ASSERT_EQ(mapper->mapping.simpleMappings.size(), 2u);
  EXPECT_EQ(mapper->mapping.simpleMappings[1].boneA, 4);
  // boneB was omitted from the mapping struct, so every element keeps 0 there while boneA and the
  // transform still arrive.
  EXPECT_EQ(mapper->mapping.simpleMappings[1].boneB, 0);
  EXPECT_EQ(mapper->mapping.simpleMappings[0].aFromBTransform.translation.x, 1.0f);
  // skeletonA keeps its construction value 0 instead of the 3 the fixture set.
  EXPECT_EQ(mapper->mapping.skeletonA, 0);
  EXPECT_EQ(mapper->mapping.mappingType, 2);
  skeleton->removeReference();
  a->removeReference();
  mapper->removeReference();
}

TEST(HavokTagReader, RootContainersReplaceAndUnknownRecordsStop) {
  TagfileWriter w;
  tools::defineStandardClasses(w);
  // The first root container lists two mapper variants. The later root container replaces that
  // list rather than adding to it.
  tools::writeRootLevelContainer(w, {{"a", "hkaSkeletonMapper", 2}, {"b", "hkaSkeletonMapper", 3}});
  w.emptyObject(w.classIndex("hkxMesh"));
  int32_t unknown = w.defineClass("hkSomethingElse", 0, 0, {{"x", kTypeInt}});
  // The bitmap marks member x as present, but no value follows. The second root container is still
  // found right after, so nothing is consumed for this class's member, and its object slot stays
  // null.
  w.beginObject(unknown, {{"hkSomethingElse", 0}});  // its member is not read
  tools::writeRootLevelContainer(w, {{"c", "hkaAnimationContainer", 2}});
  w.varint(9);  // an unknown tag: reading stops here
  w.emptyObject(w.classIndex("hkxMesh"));
  HavokTagReader reader;
  parse(reader, w.bytes());
  ASSERT_EQ(reader.namedVariants().size(), 1u);
  EXPECT_EQ(reader.namedVariants()[0].name, "c");
  EXPECT_EQ(reader.findVariant("hkaSkeletonMapper", -1), -1);
  // Objects: root, mesh, unknown (null), root.
  ASSERT_EQ(reader.objects().size(), 5u);
  // The mesh at index 2 is made. The object of unknown class still takes index 3 with a null slot,
  // keeping later indices in step. The mesh after the unknown tag is never counted.
  EXPECT_NE(reader.objects()[2], nullptr);
  EXPECT_EQ(reader.objects()[3], nullptr);
}

TEST(HavokTagReader, ReferencesAreCountedAndDroppedWithTheReader) {
  FullBlock f;
  auto reader = std::make_unique<HavokTagReader>();
  parse(*reader, f.bytes);
  hkReferencedObject* first = reader->getObject(f.skeletonIndex);
  hkReferencedObject* second = reader->getObject(f.skeletonIndex);
  ASSERT_EQ(first, second);
  // The reader's own reference plus one for each of the two fetches gives 3.
  EXPECT_EQ(first->referenceCount(), 3);
  reader.reset();  // objects nobody fetched go with it (checked by the leak sanitizer)
  // Destroying the reader releases only its own reference; the two fetched ones keep the object
  // alive.
  EXPECT_EQ(first->referenceCount(), 2);
  first->removeReference();
  EXPECT_EQ(second->referenceCount(), 1);
  second->removeReference();

  // Parsing again with reuse keeps the tables; without, they are rebuilt.
  HavokTagReader again;
  parse(again, f.bytes);
  hkReferencedObject* kept = again.getObject(f.skeletonIndex);
  // With reuse, the slot still holds the very object fetched before.
  EXPECT_TRUE(again.parseHavok(f.bytes.data(), static_cast<uint32_t>(f.bytes.size()), true));
  EXPECT_EQ(again.objects()[f.skeletonIndex], kept);
  // Without reuse, the slot is filled again and the reader lets go of its hold on kept.
  EXPECT_TRUE(again.parseHavok(f.bytes.data(), static_cast<uint32_t>(f.bytes.size()), false));
  EXPECT_NE(again.objects()[f.skeletonIndex], nullptr);
  EXPECT_EQ(kept->referenceCount(), 1);  // only ours is left
  kept->removeReference();
}

TEST(HavokTagReaderBounds, EveryCutOfABlockReadsSafely) {
  FullBlock f;
  // Every length from 0 to the full size goes through parse, so even an empty block must report
  // success.
  for (size_t size = 0; size <= f.bytes.size(); ++size) {
    std::vector<uint8_t> cut(f.bytes.begin(), f.bytes.begin() + size);
    HavokTagReader reader;
    parse(reader, cut);
    // Whatever was read is consistent: arrays as long as their counts say.
    if (auto* s = reader.getObjectAs<hkaSkeleton>(f.skeletonIndex)) {
      // A cut inside the bones array may leave fewer bones, but never more than were written.
      EXPECT_LE(s->bones.size(), f.skeleton.bones.size());
      s->removeReference();
    }
  }
}

// Each case sets one skeleton member's bit and writes a value the block cannot back. That is a
// count or length the remaining bytes cannot hold, a count below 0, or a reference to a string
// entry not yet in the table.
TEST(HavokTagReaderBounds, CountsThatCannotFitAreRefused) {
  struct Case {
    const char* name;
    std::function<void(TagfileWriter&)> member;  // one hkaSkeleton member value, then more bytes
    int bit;
  };
  const Case cases[] = {
      {"int array", [](TagfileWriter& w) { w.varint(1 << 28); w.varint(0); w.varint(5); }, SkeletonBit::parentIndices},
      {"transform array", [](TagfileWriter& w) { w.varint(3); w.raw(std::vector<uint8_t>(100).data(), 100); },
       SkeletonBit::referencePose},
      {"real array", [](TagfileWriter& w) { w.varint(1 << 30); w.real(1); }, SkeletonBit::referenceFloats},
      {"string array", [](TagfileWriter& w) { w.varint(0x7FFFFFFF); w.string("x"); }, SkeletonBit::floatSlots},
      {"negative count", [](TagfileWriter& w) { w.varint(-5); w.string("x"); }, SkeletonBit::floatSlots},
      {"struct array", [](TagfileWriter& w) { w.varint(1 << 29); w.byte(3); w.string("x"); }, SkeletonBit::bones},
      {"struct array without columns", [](TagfileWriter& w) { w.varint(1 << 29); w.byte(0); }, SkeletonBit::bones},
      {"counted-only array", [](TagfileWriter& w) { w.varint(1 << 30); }, SkeletonBit::localFrames},
      {"string past the end", [](TagfileWriter& w) { w.varint(1000); w.raw("abc", 3); }, SkeletonBit::name},
      {"string reference not read yet", [](TagfileWriter& w) { w.varint(-4000); }, SkeletonBit::name},
  };
  for (const Case& c : cases) {
    TagfileWriter w;
    tools::defineStandardClasses(w);
    tools::writeRootLevelContainer(w, {{"s", "hkaSkeleton", 2}});
    // Only bit c.bit is set, so the case's value is the first and only member the reader meets.
    w.beginObject(w.classIndex("hkaSkeleton"), {{"hkaSkeleton", c.bit}});
    c.member(w);
    // This mesh would be made only if the reader went on past the refused member.
    w.emptyObject(w.classIndex("hkxMesh"));
    HavokTagReader reader;
    parse(reader, w.bytes());
    // The cut record stops the reading: the object after it is never made.
    ASSERT_EQ(reader.objects().size(), 3u) << c.name;
    // The skeleton itself still exists at index 2, and the refused member leaves every field empty
    // rather than half-filled.
    auto* s = reader.getObjectAs<hkaSkeleton>(2);
    ASSERT_NE(s, nullptr) << c.name;
    EXPECT_TRUE(s->parentIndices.empty() && s->referencePose.empty() && s->referenceFloats.empty() &&
                s->floatSlots.empty() && s->bones.empty() && s->localFrames.empty() && s->name.empty())
        << c.name;
    s->removeReference();
  }
}

TEST(HavokTagReader, ZeroBitmapsAndTheFirstObjectIndices) {
  // Object 1 is a skeleton whose bitmap is all zero: it consumes only its
  // bitmap, keeps its construction values, and is never handed out (indices
  // 0 and 1 are reserved).
  TagfileWriter w;
  tools::defineStandardClasses(w);
  w.emptyObject(w.classIndex("hkaSkeleton"));
  w.emptyObject(w.classIndex("hkaSkeleton"));
  tools::writeRootLevelContainer(w, {{"s", "hkaSkeleton", 1}, {"t", "hkaSkeleton", 2}});
  w.end();
  HavokTagReader reader;
  parse(reader, w.bytes());
  ASSERT_EQ(reader.objects().size(), 4u);
  ASSERT_NE(dynamic_cast<hkaSkeleton*>(reader.objects()[1]), nullptr);
  // Variant "s" points at object 1, and getObject refuses index 1 although a real skeleton sits
  // there.
  EXPECT_EQ(reader.getObject(reader.variantObjectIndex(0)), nullptr);
  // Variant "t" points at object 2, which is handed out with only its construction values.
  auto* s = reader.getObjectAs<hkaSkeleton>(reader.variantObjectIndex(1));
  ASSERT_NE(s, nullptr);
  EXPECT_TRUE(s->name.empty() && s->bones.empty() && s->parentIndices.empty() && s->referencePose.empty());
  EXPECT_EQ(reader.namedVariants().size(), 2u);  // read from the right place after both bitmaps
  s->removeReference();
}

}  // namespace
}  // namespace qorin::test
