/*
 * Accumulates a Havok tagfile block in one byte buffer while mirroring the reader's class table,
 * so presence bitmaps are sized and numbered the same way the reader does it. defineClass must
 * precede any beginObject or structArrayHead that names that class, because bitmap sizes come from
 * the recorded members and parent chain. Strings are numbered in write order for back-references,
 * and every integer goes through the varint encoding.
 */
#include "tools/anim/TagfileWriter.h"

#include <cstring>
#include <stdexcept>

namespace qorin::tools {

using namespace havok;

TagfileWriter::TagfileWriter() : out_(kBlockHeaderSize, 0) {
  // Class 0 is the reader's placeholder.
  classNames_.push_back("");
  // The placeholder's parent is 0, which stops memberCount and memberBase there.
  parents_.push_back(0);
  members_.emplace_back();
  const uint8_t magic[8] = {0xCA, 0xB0, 0x0D, 0x1E, 0xFE, 0xCA, 0xDB, 0x0D};
  std::memcpy(out_.data(), magic, 8);
  // The empty string is pre-numbered 1, so with backReferences on it is always written as a
  // back-reference; new strings are numbered from 2.
  stringIndex_[""] = 1;
}

std::vector<uint8_t> TagfileWriter::encodeVarint(int32_t value) {
  std::vector<uint8_t> b;
  // Negating in unsigned arithmetic keeps INT32_MIN's magnitude exact.
  uint32_t magnitude = value < 0 ? 0u - static_cast<uint32_t>(value) : static_cast<uint32_t>(value);
  // The first byte holds the sign in bit 0, the low six magnitude bits in bits 1 to 6 and a
  // more-follows flag in bit 7; later bytes carry seven bits each. Example: −1 gives 0x03 and 100
  // gives 0xC8 0x01.
  uint8_t first = static_cast<uint8_t>(((magnitude & 0x3F) << 1) | (value < 0 ? 1 : 0));
  magnitude >>= 6;
  if (magnitude) first |= 0x80;
  b.push_back(first);
  while (magnitude) {
    uint8_t next = magnitude & 0x7F;
    magnitude >>= 7;
    if (magnitude) next |= 0x80;
    b.push_back(next);
  }
  return b;
}

void TagfileWriter::varint(int32_t value) {
  auto b = encodeVarint(value);
  out_.insert(out_.end(), b.begin(), b.end());
}

void TagfileWriter::string(const std::string& text) {
  auto it = stringIndex_.find(text);
  if (backReferences && it != stringIndex_.end()) {
    // A back-reference is the earlier string's number, negated.
    varint(-it->second);
    return;
  }
  varint(static_cast<int32_t>(text.size()));
  raw(text.data(), text.size());
  // Only strings written out in full get a number; a repeat written while backReferences is off is
  // written again and renumbered.
  stringIndex_[text] = nextString_++;
}

void TagfileWriter::real(float value) { raw(&value, 4); }
void TagfileWriter::byte(uint8_t value) { out_.push_back(value); }
void TagfileWriter::raw(const void* data, size_t size) {
  const uint8_t* p = static_cast<const uint8_t*>(data);
  out_.insert(out_.end(), p, p + size);
}
void TagfileWriter::transform(const BoneTransform& t) { raw(&t, kTransformBytes); }

void TagfileWriter::fileInfo(uint8_t value) {
  varint(kTagFileInfo);
  byte(value);
}

int32_t TagfileWriter::defineClass(const std::string& name, int32_t version, int32_t parent,
                                   const std::vector<TagMember>& members) {
  varint(kTagClass);
  string(name);
  varint(version);
  varint(parent);
  varint(static_cast<int32_t>(members.size()));
  for (const TagMember& m : members) {
    string(m.name);
    varint(static_cast<int32_t>(m.type));
    if (typeHasClassName(m.type)) string(m.className);
  }
  classNames_.push_back(name);
  parents_.push_back(parent);
  members_.push_back(members);
  // The index matches the reader's: the placeholder is 0, so the first defined class is 1.
  return static_cast<int32_t>(classNames_.size() - 1);
}

int32_t TagfileWriter::classIndex(const std::string& name) const {
  for (size_t i = 0; i < classNames_.size(); ++i)
    if (classNames_[i] == name) return static_cast<int32_t>(i);
  // An unknown name gives 0, the placeholder; among duplicates the first definition wins.
  return 0;
}

uint32_t TagfileWriter::memberCount(int32_t index) const {
  uint32_t total = 0;
  // Sums the own members of each class up the parent chain, stopping at index 0 or at an
  // out-of-range index.
  while (index > 0 && static_cast<size_t>(index) < classNames_.size()) {
    total += static_cast<uint32_t>(members_[index].size());
    index = parents_[index];
  }
  return total;
}

uint32_t TagfileWriter::memberBase(int32_t index) const {
  // Inherited members come first in the bitmap, so a class's own positions start after all its
  // ancestors' members; a class without a parent starts at 0.
  if (index < 0 || static_cast<size_t>(index) >= parents_.size() || parents_[index] < 1) return 0;
  return memberCount(parents_[index]);
}

void TagfileWriter::bitmap(uint32_t count, const std::vector<uint32_t>& bits) {
  // Example: 10 members take 2 bytes, and bit 9 sets bit 1 of the second byte.
  std::vector<uint8_t> map((count + 7) / 8, 0);
  for (uint32_t bit : bits) {
    if (bit >= count) throw std::logic_error("presence bit past the class's members");
    map[bit / 8] |= static_cast<uint8_t>(1u << (bit % 8));
  }
  raw(map.data(), map.size());
}

int32_t TagfileWriter::beginObject(int32_t cls, const std::vector<std::pair<std::string, int>>& present) {
  varint(kTagObject);
  varint(cls);
  std::vector<uint32_t> bits;
  // A declaring name that was never defined maps to the placeholder, whose base is 0.
  for (const auto& [declaring, position] : present) bits.push_back(memberBase(classIndex(declaring)) + position);
  bitmap(memberCount(cls), bits);
  // Object numbers start at 1 and count every beginObject, including those made through
  // emptyObject.
  return objectOrdinal_++;
}

int32_t TagfileWriter::emptyObject(int32_t cls) { return beginObject(cls, {}); }

void TagfileWriter::end() { varint(kTagEnd); }

void TagfileWriter::intArray(const std::vector<int32_t>& values, int32_t ignored) {
  varint(static_cast<int32_t>(values.size()));
  // An int array carries an extra varint between its count and its values.
  varint(ignored);
  for (int32_t v : values) varint(v);
}

void TagfileWriter::objectReferenceArray(const std::vector<int32_t>& values) {
  varint(static_cast<int32_t>(values.size()));
  for (int32_t v : values) varint(v);
}

void TagfileWriter::realArray(const std::vector<float>& values) {
  varint(static_cast<int32_t>(values.size()));
  for (float v : values) real(v);
}

void TagfileWriter::byteArray(const std::vector<uint8_t>& values) {
  varint(static_cast<int32_t>(values.size()));
  raw(values.data(), values.size());
}

void TagfileWriter::transformArray(const std::vector<BoneTransform>& values) {
  varint(static_cast<int32_t>(values.size()));
  for (const auto& t : values) transform(t);
}

void TagfileWriter::stringArray(const std::vector<std::string>& values) {
  varint(static_cast<int32_t>(values.size()));
  for (const auto& s : values) string(s);
}

void TagfileWriter::structArrayHead(int32_t count, int32_t elementClass, const std::vector<int>& presentColumns) {
  varint(count);
  std::vector<uint32_t> bits;
  for (int c : presentColumns) bits.push_back(memberBase(elementClass) + c);
  bitmap(memberCount(elementClass), bits);
}

void TagfileWriter::intColumn(const std::vector<int32_t>& values, int32_t ignored) {
  // A column has no count of its own; its length is the count given to structArrayHead.
  varint(ignored);
  for (int32_t v : values) varint(v);
}

}  // namespace qorin::tools
