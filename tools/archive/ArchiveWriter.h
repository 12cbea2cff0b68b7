#pragma once
// Writes a game folder the viewer can read: per category an index (with or
// without its folder segment) or an index2, one or more dat files holding
// standard, texture, model and empty entries made of deflated or stored
// blocks, and the version file.
#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "platform/core/FileSystem.h"

namespace qorin::tools {

enum class BlockMode { Deflate, Store };

struct CategoryOptions {
  int indexVariant = 1;       // 1: index file, 2: index2 file
  bool folderSegment = true;  // variant 1 only
  int datCount = 1;           // entries are spread over this many dat files (at most 8)
};

// A model entry's eleven chunks: 0 vertex declarations, 1 model data, 2-4 vertex
// data, 5-7 unused, 8-10 index data. An empty chunk is absent.
using ModelChunks = std::array<std::vector<uint8_t>, 11>;

class ArchiveWriter {
 public:
  // Uncompressed bytes per block (at most 32,768).
  uint32_t blockSize = 16000;
  BlockMode blockMode = BlockMode::Deflate;
  int deflateLevel = 6;
  std::string version = "2016.11.01.0000.0000";

  CategoryOptions& category(int number) { return categories_[number]; }

  void addStandard(const std::string& path, const std::vector<uint8_t>& bytes);
  void addStandard(const std::string& path, const std::string& text);
  // A texture: the first 80 bytes are its header, stored raw; the rest is cut
  // into level ranges of the given lengths (the remainder forms a last range).
  void addTexture(const std::string& path, const std::vector<uint8_t>& bytes, std::vector<size_t> rangeLengths = {});
  void addModel(const std::string& path, const ModelChunks& chunks);
  // A model given as the viewer rebuilds it (68-byte header, then the chunks).
  void addModelFile(const std::string& path, const std::vector<uint8_t>& rebuilt);
  void addEmpty(const std::string& path);
  // An entry written by hand (tests of damaged entries): the header and data
  // bytes exactly as given.
  void addRaw(const std::string& path, const std::vector<uint8_t>& headerAndData);

  // Writes game/vorbix/qorin/* and game/qoringame.ver under folder (created as needed).
  bool write(const std::string& folder) const;
  // The same files into a file system held in memory (folder ends in '/').
  void writeTo(MemoryFileSystem& fs, const std::string& folder) const;
  // Every file write makes, by its path under the game folder.
  std::map<std::string, std::vector<uint8_t>> files() const;

  // The model file the viewer rebuilds from these chunks.
  static std::vector<uint8_t> rebuiltModel(const ModelChunks& chunks);

 private:
  struct Entry {
    std::string path;
    std::vector<uint8_t> bytes;  // header + data, ready for a dat file
  };
  void add(const std::string& path, std::vector<uint8_t> entry);

  std::map<int, CategoryOptions> categories_;
  std::vector<Entry> entries_;
};

// One block record: 16-byte header, payload, padding to a multiple of 128.
std::vector<uint8_t> makeBlockRecord(const uint8_t* data, size_t size, BlockMode mode, int level = 6);

// Raw deflate of a buffer (no zlib header).
std::vector<uint8_t> rawDeflate(const uint8_t* data, size_t size, int level = 6);

}  // namespace qorin::tools
