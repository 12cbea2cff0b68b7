#pragma once
// Writes the Havok object classes the viewer reads, member for member in the
// order and encodings its class readers take, over a standard set of class
// definitions; and a block builder that numbers objects and fills the
// root-level container.
#include <functional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "anim/HavokObjects.h"
#include "anim/HavokTagReader.h"
#include "tools/anim/TagfileWriter.h"

namespace qorin::tools {

// Declares hkBaseObject, hkReferencedObject, the root-level container and
// every class the viewer reads, in a fixed order.
void defineStandardClasses(TagfileWriter& w);
// The same classes with members of hkBaseObject's own, which moves the bits
// of every class derived from it.
void defineStandardClassesWithBaseMembers(TagfileWriter& w, int baseObjectMembers);

// Which members an object record carries: every member of the written class
// and its bases except those listed (class name, own position); the
// hkReferencedObject members only when asked for.
struct Presence {
  std::set<std::pair<std::string, int>> omitted;
  bool referencedObjectMembers = false;
  bool has(const std::string& className, int bit) const { return !omitted.count({className, bit}); }
};

int32_t writeAnimationContainer(TagfileWriter& w, const hkaAnimationContainer& o, const Presence& presence = {});
int32_t writeSkeleton(TagfileWriter& w, const hkaSkeleton& o, const Presence& presence = {});
int32_t writeAnimationBinding(TagfileWriter& w, const hkaAnimationBinding& o, const Presence& presence = {});
int32_t writeSplineCompressedAnimation(TagfileWriter& w, const hkaSplineCompressedAnimation& o,
                                       const Presence& presence = {});
int32_t writeSkeletonMapper(TagfileWriter& w, const hkaSkeletonMapper& o, const Presence& presence = {});
int32_t writeRootLevelContainer(TagfileWriter& w, const std::vector<hkRootLevelContainerNamedVariant>& variants);

// Builds a block: class definitions, the root-level container as object 1,
// then the added objects from index 2 in order, then the end tag.
class HavokBlockBuilder {
 public:
  using Record = std::function<void(TagfileWriter&)>;
  // Returns the object index the record will have.
  int32_t add(Record record);
  void addVariant(const std::string& name, const std::string& className, int32_t objectIndex);
  std::vector<uint8_t> build(const std::function<void(TagfileWriter&)>& defineClasses = defineStandardClasses) const;

 private:
  std::vector<Record> records_;
  std::vector<hkRootLevelContainerNamedVariant> variants_;
};

}  // namespace qorin::tools
