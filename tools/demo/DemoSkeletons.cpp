/*
 * Builds bone hierarchies for two human races, for the face, hair and helmet parts hung at the
 * human head, and for a demihuman, a monster and a weapon, then writes them as skeleton files. A
 * SkeletonDef is a flat bone list in which every parent precedes its children, because add looks
 * the parent up among bones already added. Each bone stores only a local offset, and model
 * positions are sums up the parent chain. addSkeleton turns a definition into an hkaSkeleton with
 * identity rotations and unit scale, optionally with a mapper, and stores the written bytes in the
 * archive.
 */
#include "tools/demo/DemoSkeletons.h"

#include <cstdarg>
#include <cstdio>
#include <stdexcept>

#include "tools/anim/SkeletonFileWriter.h"
#include "tools/demo/DemoScale.h"

namespace qorin::demo {

// vsnprintf cuts the result to 511 characters plus the terminator.
std::string format(const char* fmt, ...) {
  char buffer[512];
  va_list args;
  va_start(args, fmt);
  std::vsnprintf(buffer, sizeof buffer, fmt, args);
  va_end(args);
  return buffer;
}

// Throws on a duplicate name. A named parent must already exist, or find throws; an empty parent
// name makes a root with parent -1. Returns the new bone's index.
int SkeletonDef::add(const std::string& boneName, const std::string& parentName, Vec3 local) {
  if (has(boneName)) throw std::logic_error("bone defined twice: " + boneName);
  int parent = parentName.empty() ? -1 : find(parentName);
  bones.push_back({boneName, parent, local});
  return static_cast<int>(bones.size()) - 1;
}

// The left bone hangs under parentStem. If parentStem ends in "_l", the right bone hangs under its
// "_r" twin; otherwise both share the parent. Example: ("j_ude_a", "j_sako_l") puts j_ude_a_r
// under j_sako_r with mirrorX of the offset, while ("j_mune", "j_sebo_c") puts both sides under
// j_sebo_c.
void SkeletonDef::addPair(const std::string& stem, const std::string& parentStem, Vec3 localLeft) {
  bool sided = parentStem.size() > 2 && parentStem.compare(parentStem.size() - 2, 2, "_l") == 0;
  std::string parentRight = sided ? parentStem.substr(0, parentStem.size() - 2) + "_r" : parentStem;
  add(stem + "_l", parentStem, localLeft);
  add(stem + "_r", parentRight, mirrorX(localLeft));
}

// Linear search; a missing bone throws with the skeleton's name, so a typo in a parent name stops
// the build.
int SkeletonDef::find(const std::string& boneName) const {
  for (size_t i = 0; i < bones.size(); ++i)
    if (bones[i].name == boneName) return static_cast<int>(i);
  throw std::logic_error("no bone " + boneName + " in " + name);
}

bool SkeletonDef::has(const std::string& boneName) const {
  for (const auto& b : bones)
    if (b.name == boneName) return true;
  return false;
}

// Adds local offsets from the bone to the root, with no rotation, since every bone is unrotated.
// j_sebo_a gives y = 1.00 + 0.10 = 1.10 before scaling.
Vec3 SkeletonDef::position(int bone) const {
  Vec3 p;
  for (int b = bone; b >= 0; b = bones[b].parent) p = p + bones[b].local;
  return p;
}

// Scaling every local offset scales every summed position by the same factor.
void SkeletonDef::scale(float s) {
  for (auto& b : bones) b.local = b.local * s;
}

// Bone order and parent indices carry over index for index. Translation w is 0, the rotation is
// the identity quaternion and the scale is 1.
void SkeletonDef::toHavok(hkaSkeleton& out) const {
  out.name = name;
  for (const auto& b : bones) {
    out.parentIndices.push_back(b.parent);
    out.bones.push_back({b.name, 0});
    BoneTransform t;
    t.translation = {b.local.x, b.local.y, b.local.z, 0};
    t.rotation = {0, 0, 0, 1};
    t.scale = {1, 1, 1, 0};
    out.referencePose.push_back(t);
  }
}

// Race 101 gives the name "skl_c0101b0001".
SkeletonDef humanSkeleton(int raceCode) {
  SkeletonDef s;
  s.name = format("skl_c%04db0001", raceCode);
  s.add("n_root", "", {0, 0, 0});
  s.add("n_hara", "n_root", {0, 0, 0});
  s.add("j_kosi", "n_hara", {0, 1.00f, 0});
  s.add("j_sebo_a", "j_kosi", {0, 0.10f, 0});
  s.add("j_sebo_b", "j_sebo_a", {0, 0.13f, 0});
  s.add("j_sebo_c", "j_sebo_b", {0, 0.14f, 0});
  s.add("j_kubi", "j_sebo_c", {0, 0.14f, 0});
  s.add("j_kao", "j_kubi", {0, 0.09f, 0.01f});
  s.addPair("j_mune", "j_sebo_c", {0.09f, 0.0f, 0.08f});
  s.addPair("j_sako", "j_sebo_c", {0.04f, 0.10f, 0});
  s.addPair("j_ude_a", "j_sako_l", {0.14f, -0.01f, 0});
  s.addPair("j_ude_b", "j_ude_a_l", {0.15f, -0.23f, 0});
  s.addPair("j_te", "j_ude_b_l", {0.13f, -0.21f, 0.02f});
  s.addPair("j_oya_a", "j_te_l", {0.01f, -0.03f, 0.04f});
  s.addPair("j_oya_b", "j_oya_a_l", {0.01f, -0.03f, 0.02f});
  s.addPair("j_hito_a", "j_te_l", {0.035f, -0.08f, 0.025f});
  s.addPair("j_hito_b", "j_hito_a_l", {0.01f, -0.035f, 0});
  s.addPair("j_naka_a", "j_te_l", {0.04f, -0.085f, 0});
  s.addPair("j_naka_b", "j_naka_a_l", {0.01f, -0.04f, 0});
  s.addPair("j_kusu_a", "j_te_l", {0.04f, -0.08f, -0.02f});
  s.addPair("j_ko_a", "j_te_l", {0.035f, -0.07f, -0.035f});
  s.addPair("j_asi_a", "j_kosi", {0.09f, -0.05f, 0});
  s.addPair("j_asi_b", "j_asi_a_l", {0.01f, -0.43f, 0.01f});
  s.addPair("j_asi_c", "j_asi_b_l", {0, -0.43f, -0.02f});
  s.addPair("j_asi_d", "j_asi_c_l", {0, -0.06f, 0.12f});
  s.addPair("j_asi_e", "j_asi_d_l", {0, 0, 0.06f});
  // At a larger scale, more bones, as a real skeleton has (cloth, hair,
  // face and helper bones): each a short way off a bone of the body. They
  // come before the tail's, so both races keep the same bones by index.
  const char* const padParents[] = {"j_kosi", "j_sebo_b", "j_sebo_c", "j_kubi", "j_ude_a_l", "j_ude_a_r", "j_asi_a_l", "j_asi_a_r"};
  // The body above has 44 bones, so humanBones 250 adds 206 pads (j_ex_pad_000..205), and 0 adds
  // none. Pad i hangs under padParents[i % 8] with a small offset: i = 0 gives (-0.02, 0, -0.02).
  for (int i = 0; static_cast<int>(s.bones.size()) < demoScale().humanBones; ++i)
    s.add(format("j_ex_pad_%03d", i), padParents[i % 8],
          {0.01f * static_cast<float>(i % 5 - 2), 0.01f * static_cast<float>(i % 3), 0.01f * static_cast<float>(i % 4 - 2)});
  // The scale is applied once, after every bone including the tail, so race 701 ends up at
  // kHumanScale × 0.92.
  float scale = kHumanScale;
  if (raceCode == 701) {
    // A shorter race with a tail; its bones keep the first race's order so
    // that the first race's animations drive them by index.
    scale *= 0.92f;
    s.add("n_sippo_a", "j_kosi", {0, -0.02f, -0.11f});
    s.add("n_sippo_b", "n_sippo_a", {0, -0.06f, -0.12f});
    s.add("n_sippo_c", "n_sippo_b", {0, -0.05f, -0.13f});
    s.add("n_sippo_d", "n_sippo_c", {0, 0.02f, -0.12f});
  }
  s.scale(scale);
  return s;
}

namespace {
// The part skeleton has one root, j_kao, at the head's model position in the already-scaled base,
// so its bones start where the base head is.
SkeletonDef rootedAtHead(const SkeletonDef& base, const std::string& name) {
  SkeletonDef s;
  s.name = name;
  s.add("j_kao", "", base.position("j_kao"));
  return s;
}
}  // namespace

SkeletonDef faceSkeleton(const SkeletonDef& base) {
  SkeletonDef s = rootedAtHead(base, "skl_face");
  const float k = kHumanScale;
  // These offsets are multiplied by kHumanScale here because part skeletons are never passed
  // through scale().
  s.add("j_f_ago", "j_kao", Vec3{0, 0.02f, 0.03f} * k);
  s.addPair("j_f_eye", "j_kao", Vec3{0.038f, 0.11f, 0.085f} * k);
  s.addPair("j_f_mayu", "j_kao", Vec3{0.04f, 0.145f, 0.09f} * k);
  s.add("j_f_hana", "j_kao", Vec3{0, 0.08f, 0.11f} * k);
  return s;
}

SkeletonDef hairSkeleton(const SkeletonDef& base, int hairId) {
  SkeletonDef s = rootedAtHead(base, format("skl_hair%04d", hairId));
  const float k = kHumanScale;
  std::string a = format("j_ex_h%04d_ka_a", hairId), b = format("j_ex_h%04d_ka_b", hairId),
              c = format("j_ex_h%04d_ka_c", hairId);
  s.add(a, "j_kao", Vec3{0, 0.17f, -0.10f} * k);
  s.add(b, a, Vec3{0, -0.10f, -0.05f} * k);
  s.add(c, b, Vec3{0, -0.12f, -0.02f} * k);
  return s;
}

SkeletonDef metSkeleton(const SkeletonDef& base, int setId) {
  SkeletonDef s = rootedAtHead(base, format("skl_met%04d", setId));
  s.add(format("j_ex_met%04d_a", setId), "j_kao", Vec3{0, 0.30f, -0.02f} * kHumanScale);
  return s;
}

SkeletonDef demihumanSkeleton() {
  SkeletonDef s;
  s.name = "skl_d1001b0001";
  s.add("n_root", "", {0, 0, 0});
  s.add("j_kosi", "n_root", {0, 0.52f, 0});
  s.add("j_sebo", "j_kosi", {0, 0.04f, 0.10f});
  s.add("j_kubi_a", "j_sebo", {0, 0.10f, 0.10f});
  s.add("j_kubi_b", "j_kubi_a", {0, 0.13f, 0.02f});
  s.add("j_kao", "j_kubi_b", {0, 0.10f, 0.02f});
  s.addPair("j_hane", "j_sebo", {0.15f, 0.04f, -0.04f});
  s.addPair("j_asi_a", "j_kosi", {0.09f, -0.06f, 0});
  s.addPair("j_asi_b", "j_asi_a_l", {0.01f, -0.20f, 0.05f});
  s.addPair("j_asi_c", "j_asi_b_l", {0, -0.22f, -0.05f});
  s.addPair("j_asi_d", "j_asi_c_l", {0, -0.03f, 0.09f});
  s.add("j_sippo", "j_kosi", {0, 0.05f, -0.20f});
  return s;
}

SkeletonDef monsterSkeleton() {
  SkeletonDef s;
  s.name = "skl_m0001b0001";
  s.add("n_root", "", {0, 0, 0});
  s.add("j_kosi", "n_root", {0, 0.28f, 0});
  s.add("j_sebo", "j_kosi", {0, 0.18f, 0.02f});
  s.add("j_kao", "j_sebo", {0, 0.16f, 0.08f});
  s.addPair("j_tuno", "j_kao", {0.10f, 0.12f, 0});
  s.addPair("j_te", "j_sebo", {0.24f, -0.06f, 0.04f});
  s.add("j_sippo_a", "j_kosi", {0, -0.08f, -0.24f});
  s.add("j_sippo_b", "j_sippo_a", {0, 0.02f, -0.16f});
  return s;
}

SkeletonDef weaponSkeleton() {
  SkeletonDef s;
  s.name = "skl_w0101b0001";
  s.add("n_root", "", {0, 0, 0});
  s.add("j_buki", "n_root", {0, 0.45f, 0});
  s.add("j_buki_a", "j_buki", {0, 0.30f, 0});
  return s;
}

// havok and mapper are locals whose addresses go into file, so writeSkeletonFile must run before
// the function returns. With a mapping, the extracted motion is scaled by translationScale on all
// three axes, and each listed bone is mapped to itself with an identity transform.
void addSkeleton(DemoArchive& archive, const std::string& path, const SkeletonDef& skeleton, uint32_t key,
                 bool layout0031, const SkeletonMapping* mapping) {
  hkaSkeleton havok;
  skeleton.toHavok(havok);
  hkaSkeletonMapper mapper;
  tools::SkeletonFile file;
  file.layout0031 = layout0031;
  file.version = 0x31323030;  // "0021": the older layout
  file.skeletonKey = key;
  file.skeleton = &havok;
  if (mapping) {
    file.mappedKeys[0] = mapping->mappedKey;
    const float s = mapping->translationScale;
    mapper.mapping.extractedMotionMapping = BoneTransform{{0, 0, 0, 0}, {0, 0, 0, 1}, {s, s, s, 1}};
    for (int bone : mapping->unscaledBones) {
      hkaSkeletonMapperDataSimpleMapping m;
      m.boneA = bone;
      m.boneB = bone;
      m.aFromBTransform = BoneTransform{{0, 0, 0, 0}, {0, 0, 0, 1}, {1, 1, 1, 1}};
      mapper.mapping.simpleMappings.push_back(m);
    }
    file.mappers.push_back({"0", &mapper});
  }
  archive.standard(path, tools::writeSkeletonFile(file));
}

}  // namespace qorin::demo
