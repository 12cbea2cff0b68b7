// The tagfile reader on any bytes: a bare block taken apart, parsed twice
// (the second keeping its tables), every class and member looked up, every
// object fetched typed and untyped, every root-level entry found by name.
#include "AnimSeeds.h"
#include "FuzzSupport.h"
#include "anim/HavokObjects.h"
#include "anim/HavokTagReader.h"

namespace {

using namespace qorin;

void writeSeeds(const char* folder) {
  const fuzz::AnimSeeds seeds = fuzz::makeAnimSeeds();
  for (size_t i = 0; i < seeds.tagfiles.size(); ++i) fuzz::writeSeed(folder, "block" + std::to_string(i), seeds.tagfiles[i]);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  qorin::fuzz::writeSeedsWhenAsked(writeSeeds);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  HavokTagReader reader;
  reader.parseHavok(data, uint32_t(size), false);
  // A second parse of the same block keeps its tables.
  reader.parseHavok(data, uint32_t(size), true);
  for (const TagClassDef& c : reader.classes()) {
    int32_t index = reader.findClass(c.name);
    reader.memberCount(index);
    reader.memberBase(index);
    for (int32_t m = 0; m < int32_t(c.members.size()) + 1; ++m) reader.memberClassName(index, m);
  }
  for (int32_t i = -1; i <= int32_t(reader.objects().size()) + 1; ++i) {
    if (hkReferencedObject* o = reader.getObject(i)) o->removeReference();
    if (auto* o = reader.getObjectAs<hkaSkeleton>(i)) o->removeReference();
    if (auto* o = reader.getObjectAs<hkaAnimationContainer>(i)) o->removeReference();
  }
  for (const char* name : {"hkaAnimationContainer", "hkaSkeletonMapper", "hkaSkeleton", ""}) {
    for (int32_t v = reader.findVariant(name, -1); v >= 0; v = reader.findVariant(name, v)) {
      reader.variantName(v);
      if (hkReferencedObject* o = reader.getObject(reader.variantObjectIndex(v))) o->removeReference();
    }
  }
  reader.variantName(-1);
  reader.variantName(int32_t(reader.namedVariants().size()));
  return 0;
}
