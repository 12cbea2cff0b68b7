/*
 * Builds a glTF 2.0 document in memory and writes it either as one binary .glb or as a .gltf with
 * a side .bin and separate PNG files. The add methods append raw bytes to one shared buffer at
 * 4-byte aligned offsets, register a bufferView and an accessor in the JSON, and return the new
 * entry's index for later references. Images are kept apart and placed only at output time: into
 * the binary chunk after the other data for .glb, or as files named after the output for .gltf.
 * Every write goes through writeAll, which stages temporary files before renaming them.
 */
#include "export/GltfDocument.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <limits>

namespace qorin::gltf {
namespace {

// Pads until the size is a multiple of 4, as glb chunks and view offsets need; glbBytes pads the
// JSON with spaces and the binary with zeros, so a size of 10 gains 2 bytes.
void padTo4(std::vector<uint8_t>& bytes, uint8_t fill) {
  while (bytes.size() % 4) bytes.push_back(fill);
}

// Little-endian, lowest byte first: 0x46546C67 becomes the bytes 67 6C 54 46.
void appendU32(std::vector<uint8_t>& out, uint32_t value) {
  for (int i = 0; i < 4; ++i) out.push_back(uint8_t(value >> (8 * i)));
}

struct OutputFile {
  std::string path;
  std::vector<uint8_t> bytes;
};

// Writes every file under a temporary name beside it, then renames them all
// into place; on any failure the temporary files are removed and nothing is
// left.
bool writeAll(const std::vector<OutputFile>& files, std::string& error) {
  std::error_code ec;
  // Only the first count files can have temporaries; removal errors land in ec and are not
  // reported.
  auto removeTemporaries = [&](size_t count) {
    for (size_t i = 0; i < count; ++i) std::filesystem::remove(files[i].path + ".part", ec);
  };
  for (size_t i = 0; i < files.size(); ++i) {
    const std::string temporary = files[i].path + ".part";
    std::FILE* file = std::fopen(temporary.c_str(), "wb");
    bool written = file != nullptr;
    if (file) {
      written = std::fwrite(files[i].bytes.data(), 1, files[i].bytes.size(), file) == files[i].bytes.size();
      // fclose runs even after a short fwrite, so the handle is always closed, and a failing close
      // also counts as a failed write.
      written = std::fclose(file) == 0 && written;
    }
    if (!written) {
      // i + 1 because the file that just failed may already have been created.
      removeTemporaries(i + 1);
      error = "cannot write " + files[i].path;
      return false;
    }
  }
  // Renaming starts only once every temporary is written, so a write failure never touches the
  // final paths.
  for (size_t i = 0; i < files.size(); ++i) {
    std::filesystem::rename(files[i].path + ".part", files[i].path, ec);
    if (ec) {
      // Files before i already sit under their final names, so they are removed too.
      for (size_t k = 0; k < i; ++k) std::filesystem::remove(files[k].path, ec);
      removeTemporaries(files.size());
      error = "cannot write " + files[i].path;
      return false;
    }
  }
  return true;
}

std::vector<uint8_t> jsonBytes(const Json& json) {
  // Names and paths come from game files and may hold bytes that are not
  // UTF-8 (a damaged file): each ill-formed sequence becomes U+FFFD.
  const std::string text = json.dump(-1, ' ', false, Json::error_handler_t::replace);
  return std::vector<uint8_t>(text.begin(), text.end());
}

// Only the text side is lowered, so the suffix must be given in lowercase; "A.GLB" matches ".glb".
bool endsWith(const std::string& text, const char* suffix) {
  const size_t n = std::strlen(suffix);
  if (text.size() < n) return false;
  for (size_t i = 0; i < n; ++i)
    if (std::tolower(static_cast<unsigned char>(text[text.size() - n + i])) != suffix[i]) return false;
  return true;
}

}  // namespace

Document::Document() {
  json_["asset"] = {{"version", "2.0"}, {"generator", "qorinview"}};
  json_["scene"] = 0;
}

// Creates the array on first use; the first push returns 0.
int Document::push(const char* array, Json object) {
  Json& list = json_[array];
  if (!list.is_array()) list = Json::array();
  list.push_back(std::move(object));
  return int(list.size()) - 1;
}

// The view starts at the padded end of the buffer; a target of 0 adds no target field.
int Document::addView(const void* data, size_t bytes, int target) {
  padTo4(buffer_, 0);
  Json view = {{"buffer", 0}, {"byteOffset", buffer_.size()}, {"byteLength", bytes}};
  if (target) view["target"] = target;
  const uint8_t* begin = static_cast<const uint8_t*>(data);
  buffer_.insert(buffer_.end(), begin, begin + bytes);
  return push("bufferViews", std::move(view));
}

// count truncates leftover values; with bounds, values {1,5,2,3} as VEC2 give count 2, min {1,3},
// max {2,5}.
int Document::addFloats(const std::vector<float>& values, const char* type, int components, int target,
                        bool withBounds) {
  const int view = addView(values.data(), values.size() * sizeof(float), target);
  const size_t count = values.size() / size_t(components);
  Json accessor = {{"bufferView", view}, {"componentType", kFloat}, {"count", count}, {"type", type}};
  if (withBounds) {
    std::vector<float> low(components, std::numeric_limits<float>::max());
    std::vector<float> high(components, std::numeric_limits<float>::lowest());
    for (size_t i = 0; i < count; ++i)
      for (int c = 0; c < components; ++c) {
        low[c] = std::min(low[c], values[i * components + c]);
        high[c] = std::max(high[c], values[i * components + c]);
      }
    accessor["min"] = low;
    accessor["max"] = high;
  }
  return push("accessors", std::move(accessor));
}

// Four unsigned shorts per vertex, so count is joints.size() / 4.
int Document::addJoints(const std::vector<uint16_t>& joints) {
  const int view = addView(joints.data(), joints.size() * sizeof(uint16_t), kArrayBuffer);
  return push("accessors",
              {{"bufferView", view}, {"componentType", kUnsignedShort}, {"count", joints.size() / 4}, {"type", "VEC4"}});
}

// count is the number of indices, not of triangles.
int Document::addIndices(const std::vector<uint32_t>& indices) {
  const int view = addView(indices.data(), indices.size() * sizeof(uint32_t), kElementArrayBuffer);
  return push("accessors",
              {{"bufferView", view}, {"componentType", kUnsignedInt}, {"count", indices.size()}, {"type", "SCALAR"}});
}

// Image entry i gets its bufferView or uri only at output; pushing both lists together keeps
// images_[i] matched to JSON images[i].
int Document::addImage(const std::string& fileName, std::vector<uint8_t> png) {
  images_.push_back({fileName, std::move(png)});
  return push("images", {{"name", fileName}, {"mimeType", "image/png"}});
}

// Works on copies, so the document can be written again; image views follow every view added
// earlier.
std::vector<uint8_t> Document::glbBytes() const {
  Json json = json_;
  std::vector<uint8_t> bin = buffer_;
  for (size_t i = 0; i < images_.size(); ++i) {
    padTo4(bin, 0);
    json["bufferViews"].push_back({{"buffer", 0}, {"byteOffset", bin.size()}, {"byteLength", images_[i].png.size()}});
    json["images"][i]["bufferView"] = json["bufferViews"].size() - 1;
    bin.insert(bin.end(), images_[i].png.begin(), images_[i].png.end());
  }
  padTo4(bin, 0);
  // One buffer without a uri, which a reader takes as the GLB binary chunk.
  json["buffers"] = Json::array({{{"byteLength", bin.size()}}});
  std::vector<uint8_t> text = jsonBytes(json);
  padTo4(text, ' ');
  std::vector<uint8_t> out;
  out.reserve(12 + 8 + text.size() + 8 + bin.size());
  appendU32(out, 0x46546C67);  // "glTF"
  appendU32(out, 2);
  // Total length is the 12-byte header, two 8-byte chunk headers and both chunk bodies.
  appendU32(out, uint32_t(12 + 8 + text.size() + 8 + bin.size()));
  appendU32(out, uint32_t(text.size()));
  appendU32(out, 0x4E4F534A);  // "JSON"
  out.insert(out.end(), text.begin(), text.end());
  appendU32(out, uint32_t(bin.size()));
  appendU32(out, 0x004E4942);  // "BIN\0"
  out.insert(out.end(), bin.begin(), bin.end());
  return out;
}

bool Document::write(const std::string& path, std::string& error) {
  if (endsWith(path, ".glb")) return writeAll({{path, glbBytes()}}, error);
  if (!endsWith(path, ".gltf")) {
    error = "the output must end with .glb or .gltf: " + path;
    return false;
  }
  const std::filesystem::path target(path);
  // For out/Model.gltf this gives Model.bin beside it, and an image tex.png becomes Model_tex.png;
  // the JSON stores only these relative names.
  const std::string binName = target.stem().string() + ".bin";
  const std::string binPath = (target.parent_path() / binName).string();
  std::vector<uint8_t> bin = buffer_;
  padTo4(bin, 0);
  Json json = json_;
  json["buffers"] = Json::array({{{"byteLength", bin.size()}, {"uri", binName}}});
  std::vector<OutputFile> files{{binPath, std::move(bin)}};
  for (size_t i = 0; i < images_.size(); ++i) {
    const std::string imageName = target.stem().string() + "_" + images_[i].fileName;
    json["images"][i]["uri"] = imageName;
    files.push_back({(target.parent_path() / imageName).string(), images_[i].png});
  }
  // The JSON file comes last, so it is renamed after the files it references.
  files.push_back({path, jsonBytes(json)});
  return writeAll(files, error);
}

}  // namespace qorin::gltf
