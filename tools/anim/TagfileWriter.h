#pragma once
// Writes a Havok tagfile block the way the viewer's reader takes it apart:
// class definitions, object records with presence bitmaps, and every member
// encoding, including arrays of struct written column by column.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "anim/BoneTransform.h"
#include "anim/HavokTagFormat.h"

namespace qorin::tools {

struct TagMember {
  std::string name;
  uint32_t type = 0;
  std::string className;  // written for the kinds that carry one
};

class TagfileWriter {
 public:
  // Starts the block with its 8 header bytes.
  TagfileWriter();

  const std::vector<uint8_t>& bytes() const { return out_; }

  // Records.
  void fileInfo(uint8_t value = 0);
  // Declares a class and returns its index (the first is 1).
  int32_t defineClass(const std::string& name, int32_t version, int32_t parent, const std::vector<TagMember>& members);
  // Starts an object record: the class index and its presence bitmap, built
  // from (declaring class name, own member position) pairs. Returns the
  // object index the reader gives it. The caller then writes the present
  // members' values in bit order.
  int32_t beginObject(int32_t classIndex, const std::vector<std::pair<std::string, int>>& present);
  void end();
  // An object record of a class with no members read (its bitmap only).
  int32_t emptyObject(int32_t classIndex);

  // Class table queries, as the reader computes them.
  int32_t classIndex(const std::string& name) const;
  uint32_t memberCount(int32_t classIndex) const;
  uint32_t memberBase(int32_t classIndex) const;
  int32_t objectCount() const { return objectOrdinal_ - 1; }

  // Encodings.
  void varint(int32_t value);
  // A string: a back-reference when the same text was written before (and
  // backReferences is on), its bytes otherwise.
  void string(const std::string& text);
  void real(float value);
  void byte(uint8_t value);
  void raw(const void* data, size_t size);
  void transform(const BoneTransform& t);
  // A presence bitmap of (memberCount + 7) / 8 bytes with the given bits set.
  void bitmap(uint32_t memberCount, const std::vector<uint32_t>& bits);
  void intArray(const std::vector<int32_t>& values, int32_t ignored = 0);
  void objectReferenceArray(const std::vector<int32_t>& values);
  void realArray(const std::vector<float>& values);
  void byteArray(const std::vector<uint8_t>& values);
  void transformArray(const std::vector<BoneTransform>& values);
  void stringArray(const std::vector<std::string>& values);
  // The head of an array of struct: the count and the element bitmap (own
  // positions of the present columns). The columns follow, in bit order.
  void structArrayHead(int32_t count, int32_t elementClass, const std::vector<int>& presentColumns);
  void intColumn(const std::vector<int32_t>& values, int32_t ignored = 0);

  bool backReferences = true;

  // The bytes of one varint.
  static std::vector<uint8_t> encodeVarint(int32_t value);

 private:
  std::vector<uint8_t> out_;
  std::vector<std::string> classNames_;
  std::vector<int32_t> parents_;
  std::vector<std::vector<TagMember>> members_;
  std::map<std::string, int32_t> stringIndex_;
  int32_t nextString_ = 2;
  int32_t objectOrdinal_ = 1;
};

}  // namespace qorin::tools
