#pragma once
// The archive the demo game is written into. Every game path goes in once:
// a second add of the same path is a fault of the content and throws.
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "tools/archive/ArchiveWriter.h"
#include "tools/resource/MdlWriter.h"

namespace qorin::demo {

class DemoArchive {
 public:
  tools::ArchiveWriter writer;

  void standard(const std::string& path, const std::vector<uint8_t>& bytes) {
    claim(path);
    writer.addStandard(path, bytes);
  }
  void texture(const std::string& path, const std::vector<uint8_t>& bytes) {
    claim(path);
    writer.addTexture(path, bytes);
  }
  void model(const std::string& path, const tools::MdlDef& def) {
    claim(path);
    tools::addModel(writer, path, def);
  }
  bool has(const std::string& path) const { return paths_.count(path) != 0; }
  const std::set<std::string>& paths() const { return paths_; }

 private:
  void claim(const std::string& path) {
    if (!paths_.insert(path).second) throw std::logic_error("demo content adds a path twice: " + path);
  }
  std::set<std::string> paths_;
};

// printf into a std::string (game paths are built from numbers).
std::string format(const char* fmt, ...) __attribute__((format(printf, 1, 2)));

}  // namespace qorin::demo
