#pragma once
// The skeletons of the demo characters, defined bone by bone. Every reference
// rotation is the identity, so a bone's model-space position is the sum of
// the translations up its chain and an animation's rotation of a bone turns
// its children about the bone's joint in model-space axes.
#include <cstdint>
#include <string>
#include <vector>

#include "anim/HavokObjects.h"
#include "tools/demo/DemoArchive.h"
#include "tools/demo/DemoGeometry.h"

namespace qorin::demo {

struct BoneDef {
  std::string name;
  int parent = -1;
  Vec3 local;
};

class SkeletonDef {
 public:
  std::string name;
  std::vector<BoneDef> bones;

  // Adds a bone below the named parent ("" for a root); returns its index.
  int add(const std::string& boneName, const std::string& parentName, Vec3 local);
  // Adds a left bone and its right mirror (names ending in _l and _r).
  void addPair(const std::string& stem, const std::string& parentStem, Vec3 localLeft);
  int find(const std::string& boneName) const;  // throws when absent
  bool has(const std::string& boneName) const;
  Vec3 position(int bone) const;
  Vec3 position(const std::string& boneName) const { return position(find(boneName)); }
  // Every translation (and so every position) times s.
  void scale(float s);

  void toHavok(hkaSkeleton& out) const;
};

// Sizes: the human is designed at full size and built at kHumanScale, so that
// the whole character fits the viewer's first camera.
constexpr float kHumanScale = 0.56f;

SkeletonDef humanSkeleton(int raceCode);
// Rooted at "j_kao", placed where the base skeleton's "j_kao" is.
SkeletonDef faceSkeleton(const SkeletonDef& base);
SkeletonDef hairSkeleton(const SkeletonDef& base, int hairId);
SkeletonDef metSkeleton(const SkeletonDef& base, int setId);
SkeletonDef demihumanSkeleton();
SkeletonDef monsterSkeleton();
SkeletonDef weaponSkeleton();

struct SkeletonMapping {
  uint32_t mappedKey = 0;    // the key of the skeleton the animations were made for
  float translationScale = 1;  // applied to every bone not listed in unscaledBones
  std::vector<int> unscaledBones;
};

// Writes the ".sklb" (the newer header layout when layout0031 is set).
void addSkeleton(DemoArchive& archive, const std::string& path, const SkeletonDef& skeleton, uint32_t key,
                 bool layout0031 = true, const SkeletonMapping* mapping = nullptr);

}  // namespace qorin::demo
