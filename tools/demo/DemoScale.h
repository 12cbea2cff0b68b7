#pragma once
// How big the demo game is. The default is small and fast to write and to
// test; the real scale is shaped like a real install in the ways that cost
// time and memory: many small files over several categories and dat files,
// long sheets, finely tessellated characters on a skeleton of many bones,
// large compressed maps with full mip chains, animations of many tracks.
#include <cstdint>

namespace qorin::demo {

struct DemoScale {
  uint32_t eventCharacters = 20, battleCharacters = 4, items = 64;  // sheet rows
  uint32_t fillerFiles = 0;  // small files besides the characters'
  int datFiles = 1;          // per category
  int mapSize = 128;         // side of the equipment and skin maps
  bool compressedMaps = false;  // DXT5 diffuse and normal maps
  int detail = 1;            // how much finer the skinned surfaces are cut
  int humanBones = 0;        // the human skeleton padded to this many bones (0: as designed)

  static DemoScale real();
};

// The scale the content is being built at (the default outside a ScopedDemoScale).
const DemoScale& demoScale();

class ScopedDemoScale {
 public:
  explicit ScopedDemoScale(const DemoScale& scale);
  ~ScopedDemoScale();
  ScopedDemoScale(const ScopedDemoScale&) = delete;
  ScopedDemoScale& operator=(const ScopedDemoScale&) = delete;

 private:
  DemoScale previous_;
};

}  // namespace qorin::demo
