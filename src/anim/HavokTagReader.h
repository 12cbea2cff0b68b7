#pragma once
// Reads one Havok tagfile block into three tables: the class definitions it
// declares, the objects it holds (of the classes the viewer knows), and the
// named entries of its root-level container.
//
// Every read is checked against the block: a record cut short ends the reading
// there, and an array count that cannot fit in the bytes left is refused
// before anything is allocated. The reader holds one reference of its own on
// every object it made and drops it when it is reset or destroyed, so objects
// nobody fetched go away with it.
#include <cstdint>
#include <string>
#include <vector>

#include "anim/HavokObjects.h"
#include "platform/core/ByteView.h"

namespace qorin {

struct TagMemberDef {
  uint32_t type = 0;
  std::string name;
  std::string className;
};

struct TagClassDef {
  int32_t version = 0;
  int32_t parent = 0;
  std::string name;
  std::vector<TagMemberDef> members;
};

struct hkRootLevelContainerNamedVariant {
  std::string name;
  std::string className;
  int32_t variant = 0;
};

// A read position inside a block. Once a read runs past the end (or finds a
// malformed value) the cursor stays failed and yields zeros.
class TagCursor {
 public:
  TagCursor(ByteView block, size_t pos) : cursor_(block, pos) {}
  bool ok() const { return cursor_.ok(); }
  size_t pos() const { return cursor_.pos(); }
  size_t remaining() const { return cursor_.remaining(); }
  void fail() { cursor_.seek(SIZE_MAX); }

  // The tagfile varint: sign in bit 0 of the first byte, value bits 1-6, then
  // 7 bits per further byte; at most five bytes.
  int32_t varint();
  float real() { return cursor_.f32(); }
  uint8_t byte() { return cursor_.u8(); }
  ByteView bytes(size_t count) { return cursor_.bytes(count); }
  BoneTransform transform();
  // An array count: a varint that must be 0 or more and, with bytesPerElement
  // bytes at least per element, fit in the bytes left. Otherwise the cursor
  // fails and 0 comes back.
  int32_t count(size_t bytesPerElement);

 private:
  ByteCursor cursor_;
};

// Decodes one varint starting at offset at of bytes; returns the bytes used, 0
// when the varint is cut short or longer than five bytes.
size_t readVarint(ByteView bytes, size_t at, int32_t& value);

class HavokTagReader {
 public:
  HavokTagReader();
  ~HavokTagReader();
  HavokTagReader(const HavokTagReader&) = delete;
  HavokTagReader& operator=(const HavokTagReader&) = delete;

  // Reads the block. With reuse and the same block as the last parse, the
  // tables are kept as they are. Always true: a damaged block yields what
  // could be read before the damage.
  bool parseHavok(const uint8_t* data, uint32_t size, bool reuse);

  // The first class index (from 0) with exactly this name; 0 when none.
  int32_t findClass(std::string_view name) const;
  // Members of the class and all its ancestors; 0 for a class below 1.
  uint32_t memberCount(int32_t classIndex) const;
  // memberCount of the parent: the bit of the class's first own member.
  uint32_t memberBase(int32_t classIndex) const;
  // The object with one reference added for the caller; null for indices
  // below 2, past the table or naming a null entry.
  hkReferencedObject* getObject(int32_t index);
  // The first root-level entry after `after` whose class name is className;
  // -1 when none.
  int32_t findVariant(std::string_view className, int32_t after) const;
  int32_t variantObjectIndex(int32_t v) const;
  // Null when v is not an entry.
  const char* variantName(int32_t v) const;

  // Typed fetch: the object when it is a T (one reference added), else null.
  template <typename T>
  T* getObjectAs(int32_t index) {
    hkReferencedObject* object = getObject(index);
    T* typed = dynamic_cast<T*>(object);
    if (object && !typed) object->removeReference();
    return typed;
  }

  // Drops every table and the reader's own references.
  void reset();

  // Used by the class readers.
  std::string readTagString(TagCursor& cursor);
  // The class name in the definition of a class's own member (empty when the
  // class or member is not declared).
  const std::string& memberClassName(int32_t classIndex, int32_t ownMember) const;

  const std::vector<TagClassDef>& classes() const { return classes_; }
  const std::vector<std::string>& strings() const { return strings_; }
  const std::vector<hkReferencedObject*>& objects() const { return objects_; }
  const std::vector<hkRootLevelContainerNamedVariant>& namedVariants() const { return namedVariants_; }

 private:
  void clearTables();
  bool readClass(TagCursor& cursor);
  bool readObjectRecord(TagCursor& cursor);
  void readRootLevelContainer(TagCursor& cursor, ByteView bitmap);

  const uint8_t* lastData_ = nullptr;
  uint32_t lastSize_ = 0;
  std::vector<TagClassDef> classes_;
  std::vector<std::string> strings_;
  std::vector<hkReferencedObject*> objects_;
  std::vector<hkRootLevelContainerNamedVariant> namedVariants_;
};

// True when bit `bit` of the presence bitmap is set (bits past its end are clear).
inline bool presenceBit(ByteView bitmap, uint32_t bit) { return (bitmap.u8(bit / 8) >> (bit % 8)) & 1; }

}  // namespace qorin
