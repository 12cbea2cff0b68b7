#pragma once
// A glTF 2.0 document being built: the JSON tree and one binary buffer that
// every accessor's data is appended to, written as one .glb or as a .gltf
// with its .bin and PNG images beside it. The files go through the checked
// writer together, so a failed write leaves none of them behind.
#include <cstdint>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace qorin::gltf {

using Json = nlohmann::ordered_json;

constexpr int kFloat = 5126, kUnsignedShort = 5123, kUnsignedInt = 5125;
constexpr int kArrayBuffer = 34962, kElementArrayBuffer = 34963;

class Document {
 public:
  Document();

  Json& json() { return json_; }
  // Appends count elements of `type` ("SCALAR", "VEC3", "MAT4"...) of float
  // components as a new accessor with its own buffer view; withBounds adds
  // min and max. Returns the accessor's index.
  int addFloats(const std::vector<float>& values, const char* type, int components, int target, bool withBounds);
  int addJoints(const std::vector<uint16_t>& joints);  // VEC4 of unsigned shorts
  int addIndices(const std::vector<uint32_t>& indices);
  // A PNG image; a .glb holds it after the other data, a .gltf beside it
  // as "<stem>_<fileName>". Returns the image's index.
  int addImage(const std::string& fileName, std::vector<uint8_t> png);
  // Appends an object to a top-level array, returning its index.
  int push(const char* array, Json object);

  // Writes path as .glb (path ends with .glb) or .gltf + .bin. False with a
  // message on failure; nothing is left at path then.
  bool write(const std::string& path, std::string& error);
  // The bytes of a .glb of this document.
  std::vector<uint8_t> glbBytes() const;

 private:
  int addView(const void* data, size_t bytes, int target);
  struct Image {
    std::string fileName;
    std::vector<uint8_t> png;
  };
  std::vector<Image> images_;

  Json json_;
  std::vector<uint8_t> buffer_;
};

}  // namespace qorin::gltf
