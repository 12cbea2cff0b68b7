#pragma once
// The archive the demo game is written into. Every game path goes in once:
// a second add of the same path is a fault of the content and throws.
#include <map>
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
  // For checks of the pictures: parts that lie under another layer get a
  // flat key colour instead of their look, and every surface gets its
  // inside drawn in a second key colour, so that a picture shows where an
  // under-layer comes through and where a surface can be seen through.
  bool keyed = false;
  // Models written in place of the content's own at these paths (a check
  // proving it finds a fault puts a faulty model here).
  std::map<std::string, tools::MdlDef> replacedModels;
  // The triangles of every model written, by path (the first level of detail).
  std::map<std::string, size_t> triangles;

  void standard(const std::string& path, const std::vector<uint8_t>& bytes);
  void texture(const std::string& path, const std::vector<uint8_t>& bytes);
  // Head pieces (hair, face, hats, jewellery) are shells open where they
  // sit on the head; `whole` is false for them, and no inside is drawn.
  void model(const std::string& path, const tools::MdlDef& def, bool whole = true);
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
