/*
 * Parses one Havok tagfile block into tables of class definitions, strings, objects and root-level
 * entries. parseHavok reads varint record tags after the block header and hands class and object
 * records to readClass and readObjectRecord. Classes and strings are later referred to by index
 * into what was read before, so records must be taken in block order. An object record picks its
 * reader by the class name of its class index, and every record leaves one slot in objects_ (null
 * when nothing was made), so slots follow record order.
 */
#include "anim/HavokTagReader.h"

#include <algorithm>

#include "anim/HavokClassReaders.h"
#include "anim/HavokTagFormat.h"

namespace qorin {

using namespace havok;

// Example: bytes 0x85 0x01 give 2 from the first byte's bits 1-6, then 1 << 6 = 64 from the
// second, so 66; bit 0 of the first byte is set, so the value is -66 and 2 comes back.
size_t readVarint(ByteView bytes, size_t at, int32_t& value) {
  if (!bytes.has(at, 1)) return 0;
  // Bytes left from `at`; a continuation needing more than these returns 0 instead of reading past
  // the end.
  const size_t size = bytes.size() - at;
  uint8_t first = bytes.u8(at);
  uint32_t v = (first >> 1) & 0x3F;
  size_t used = 1;
  bool more = first & 0x80;
  // Further bytes add 7 bits each at shifts 6, 13, 20 and 27; a fifth byte
  // that still asks for more is not a varint this format writes.
  for (int shift = 6; more; shift += 7) {
    if (shift > 27 || used >= size) return 0;
    uint8_t b = bytes.u8(at + used++);
    v |= static_cast<uint32_t>(b & 0x7F) << shift;
    more = b & 0x80;
  }
  // Negating as unsigned keeps a magnitude of 2^31 from overflowing a signed int.
  if (first & 1) v = 0u - v;
  value = static_cast<int32_t>(v);
  return used;
}

// The position moves only on success; a bad varint fails the cursor, so all later reads yield
// zeros.
int32_t TagCursor::varint() {
  if (!ok()) return 0;
  const ByteView& view = cursor_.view();
  int32_t value = 0;
  size_t used = readVarint(view, cursor_.pos(), value);
  if (used == 0) {
    fail();
    return 0;
  }
  cursor_.skip(used);
  return value;
}

BoneTransform TagCursor::transform() {
  BoneTransform t;
  float* f = &t.translation.x;
  ByteView raw = bytes(havok::kTransformBytes);
  // An empty view, as when fewer than 48 bytes remain, leaves the default transform.
  if (raw.empty()) return t;
  for (int i = 0; i < 12; ++i) f[i] = raw.f32(i * 4);
  return t;
}

int32_t TagCursor::count(size_t bytesPerElement) {
  int32_t n = varint();
  if (!ok()) return 0;
  // Example: n = 10 at 2 bytes each needs 20 bytes, so with 15 left the cursor fails; the 64-bit
  // product keeps a huge n from wrapping.
  if (n < 0 || static_cast<uint64_t>(n) * bytesPerElement > remaining()) {
    fail();
    return 0;
  }
  return n;
}

HavokTagReader::HavokTagReader() { clearTables(); }

HavokTagReader::~HavokTagReader() { reset(); }

// Only the table's own references are dropped; an object a caller fetched with getObject lives on
// until that caller releases it. No placeholders remain, so clearTables must reseed before a
// parse.
void HavokTagReader::reset() {
  for (hkReferencedObject* object : objects_)
    if (object) object->removeReference();
  objects_.clear();
  classes_.clear();
  strings_.clear();
  namedVariants_.clear();
}

void HavokTagReader::clearTables() {
  reset();
  // These placeholders make the first declared class index 1, the first read string index 2 and
  // the first object record slot 1.
  classes_.emplace_back();  // index 0: the empty placeholder
  strings_.emplace_back();
  strings_.emplace_back();
  objects_.push_back(nullptr);
}

bool HavokTagReader::parseHavok(const uint8_t* data, uint32_t size, bool reuse) {
  // Reuse compares only the pointer and size, not the bytes behind them.
  if (reuse && data == lastData_ && size == lastSize_) return true;
  lastData_ = data;
  lastSize_ = size;
  clearTables();
  // The tables are already cleared here, so a missing or header-only block leaves just the
  // placeholders.
  if (!data || size <= kBlockHeaderSize) return true;

  ByteView block(data, size);
  TagCursor cursor(block, kBlockHeaderSize);
  while (cursor.ok() && cursor.remaining() > 0) {
    int32_t tag = cursor.varint();
    if (!cursor.ok()) break;
    bool goOn = true;
    switch (tag) {
      case kTagFileInfo:
        // The file-info byte is skipped unread.
        cursor.bytes(1);
        break;
      case kTagClass:
        goOn = readClass(cursor);
        break;
      case kTagObject:
        goOn = readObjectRecord(cursor);
        break;
      default:  // the end tag, or a tag this reader does not know
        goOn = false;
        break;
    }
    if (!goOn) break;
  }
  return true;
}

// A class record is name, version, parent index, member count, then per member a name, a type and,
// for kinds 5, 8 and 9, a class name. The definition is appended only when fully read, so class
// indices count complete records only.
bool HavokTagReader::readClass(TagCursor& cursor) {
  TagClassDef def;
  def.name = readTagString(cursor);
  def.version = cursor.varint();
  def.parent = cursor.varint();
  // Each member takes at least two bytes (a name and a type).
  int32_t memberTotal = cursor.count(2);
  if (!cursor.ok()) return false;
  def.members.resize(memberTotal);
  for (TagMemberDef& member : def.members) {
    member.name = readTagString(cursor);
    member.type = static_cast<uint32_t>(cursor.varint());
    if (typeHasClassName(member.type)) member.className = readTagString(cursor);
  }
  if (!cursor.ok()) return false;
  classes_.push_back(std::move(def));
  return true;
}

namespace {

template <typename T>
hkReferencedObject* makeUnread() {
  return new T();
}

template <typename T, typename Reader>
hkReferencedObject* makeRead(HavokTagReader& reader, TagCursor& cursor, ByteView bitmap, Reader read) {
  T* object = new T();
  read(reader, cursor, bitmap, *object);
  return object;
}

}  // namespace

bool HavokTagReader::readObjectRecord(TagCursor& cursor) {
  int32_t classIndex = cursor.varint();
  // One presence bit per member of the class and its ancestors, rounded up to whole bytes: 13
  // members take 2 bytes.
  ByteView bitmap = cursor.bytes((memberCount(classIndex) + 7) / 8);
  if (!cursor.ok()) return false;
  static const std::string kNone;
  const std::string& name =
      classIndex >= 0 && static_cast<size_t>(classIndex) < classes_.size() ? classes_[classIndex].name : kNone;

  hkReferencedObject* object = nullptr;
  if (name == "hkRootLevelContainer") {
    // The root-level container fills namedVariants_ and makes no object, so its slot is null.
    readRootLevelContainer(cursor, bitmap);
  } else if (name == "hkaAnimationContainer") {
    object = makeRead<hkaAnimationContainer>(*this, cursor, bitmap, readAnimationContainer);
  } else if (name == "hkaSkeleton") {
    object = makeRead<hkaSkeleton>(*this, cursor, bitmap, readSkeleton);
  } else if (name == "hkaAnimationBinding") {
    object = makeRead<hkaAnimationBinding>(*this, cursor, bitmap, readAnimationBinding);
  } else if (name == "hkaSplineCompressedAnimation") {
    object = makeRead<hkaSplineCompressedAnimation>(*this, cursor, bitmap, readSplineCompressedAnimation);
  } else if (name == "hkaSkeletonMapper") {
    object = makeRead<hkaSkeletonMapper>(*this, cursor, bitmap, readSkeletonMapper);
  } else if (name == "hkaBoneAttachment") {
    object = makeUnread<hkaBoneAttachment>();
  } else if (name == "hkaMeshBinding") {
    object = makeUnread<hkaMeshBinding>();
  } else if (name == "hkxMesh") {
    object = makeUnread<hkxMesh>();
  } else if (name == "hkxMeshSection") {
    object = makeUnread<hkxMeshSection>();
  } else if (name == "hkxVertexBuffer") {
    object = makeUnread<hkxVertexBuffer>();
  } else if (name == "hkxIndexBuffer") {
    object = makeUnread<hkxIndexBuffer>();
  } else if (name == "hkxAttributeHolder") {
    object = makeUnread<hkxAttributeHolder>();
  } else if (name == "hkxMaterial") {
    object = makeUnread<hkxMaterial>();
  } else if (name == "hkxMeshUserChannelInfo") {
    object = makeUnread<hkxMeshUserChannelInfo>();
  }
  // The table's own reference; a record cut short keeps what was read of it.
  if (object) object->addReference();
  // Pushed even when null, so slot numbers stay equal to record order.
  objects_.push_back(object);
  return cursor.ok();
}

void HavokTagReader::readRootLevelContainer(TagCursor& cursor, ByteView bitmap) {
  int32_t containerClass = findClass("hkRootLevelContainer");
  if (!presenceBit(bitmap, memberBase(containerClass) + RootLevelContainerBit::namedVariants)) return;
  int32_t n = cursor.varint();
  int32_t elementClass = findClass(memberClassName(containerClass, RootLevelContainerBit::namedVariants));
  ByteView elementBitmap = cursor.bytes((memberCount(elementClass) + 7) / 8);
  // Each entry is assumed to take at least one byte; a larger count is refused before assign
  // allocates.
  if (!cursor.ok() || n < 0 || static_cast<size_t>(n) > cursor.remaining()) {
    cursor.fail();
    return;
  }
  // Entries are stored member by member: all names, then all class names, then all variants, each
  // group only when its presence bit is set.
  namedVariants_.assign(n, hkRootLevelContainerNamedVariant{});
  uint32_t base = memberBase(elementClass);
  if (presenceBit(elementBitmap, base + NamedVariantBit::name))
    for (auto& v : namedVariants_) v.name = readTagString(cursor);
  if (presenceBit(elementBitmap, base + NamedVariantBit::className))
    for (auto& v : namedVariants_) v.className = readTagString(cursor);
  if (presenceBit(elementBitmap, base + NamedVariantBit::variant))
    for (auto& v : namedVariants_) v.variant = cursor.varint();
}

std::string HavokTagReader::readTagString(TagCursor& cursor) {
  int32_t n = cursor.varint();
  if (!cursor.ok()) return {};
  // A negative length is a back-reference: -3 returns strings_[3], and -1 returns the empty
  // placeholder at index 1.
  if (n < 0) {
    uint32_t index = 0u - static_cast<uint32_t>(n);
    if (index >= strings_.size()) {
      cursor.fail();  // a reference to a string not read yet
      return {};
    }
    return strings_[index];
  }
  ByteView chars = cursor.bytes(static_cast<size_t>(n));
  if (!cursor.ok()) return {};
  // A new string, even an empty one from length 0, gets the next table index.
  strings_.emplace_back(reinterpret_cast<const char*>(chars.data()), chars.size());
  return strings_.back();
}

int32_t HavokTagReader::findClass(std::string_view name) const {
  for (size_t i = 0; i < classes_.size(); ++i)
    if (classes_[i].name == name) return static_cast<int32_t>(i);
  // 0 also names the placeholder class, whose member count is 0.
  return 0;
}

uint32_t HavokTagReader::memberCount(int32_t classIndex) const {
  uint64_t total = 0;
  // A parent chain longer than the table loops; it is cut there.
  for (size_t steps = 0; classIndex > 0 && static_cast<size_t>(classIndex) < classes_.size() && steps < classes_.size();
       ++steps) {
    total += classes_[classIndex].members.size();
    classIndex = classes_[classIndex].parent;
  }
  // Example: class 3 with 2 members, parent 2 with 5 members and parent 0 gives 7.
  return static_cast<uint32_t>(std::min<uint64_t>(total, 0x7FFFFFFF));
}

uint32_t HavokTagReader::memberBase(int32_t classIndex) const {
  if (classIndex < 0 || static_cast<size_t>(classIndex) >= classes_.size()) return 0;
  int32_t parent = classes_[classIndex].parent;
  // With the example above, class 3's first own member is at bit 5.
  return parent < 1 ? 0 : memberCount(parent);
}

hkReferencedObject* HavokTagReader::getObject(int32_t index) {
  if (index < 2 || static_cast<size_t>(index) >= objects_.size() || !objects_[index]) return nullptr;
  // The caller now owns this reference and must release it with removeReference.
  objects_[index]->addReference();
  return objects_[index];
}

int32_t HavokTagReader::findVariant(std::string_view className, int32_t after) const {
  // The 64-bit index keeps after + 1 from overflowing; pass -1 to start at entry 0, or a found
  // entry to continue past it.
  for (int64_t i = static_cast<int64_t>(after) + 1; i < static_cast<int64_t>(namedVariants_.size()); ++i)
    if (i >= 0 && namedVariants_[i].className == className) return static_cast<int32_t>(i);
  return -1;
}

int32_t HavokTagReader::variantObjectIndex(int32_t v) const {
  // 0 for a bad entry, which getObject turns into null.
  if (v < 0 || static_cast<size_t>(v) >= namedVariants_.size()) return 0;
  return namedVariants_[v].variant;
}

const char* HavokTagReader::variantName(int32_t v) const {
  if (v < 0 || static_cast<size_t>(v) >= namedVariants_.size()) return nullptr;
  // The pointer stays valid until namedVariants_ is changed by the next parse or reset.
  return namedVariants_[v].name.c_str();
}

const std::string& HavokTagReader::memberClassName(int32_t classIndex, int32_t ownMember) const {
  static const std::string kEmpty;
  if (classIndex < 0 || static_cast<size_t>(classIndex) >= classes_.size()) return kEmpty;
  const auto& members = classes_[classIndex].members;
  // ownMember counts only members declared by this class, not inherited ones.
  if (ownMember < 0 || static_cast<size_t>(ownMember) >= members.size()) return kEmpty;
  return members[ownMember].className;
}

}  // namespace qorin
