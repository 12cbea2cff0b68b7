/*
 * Builds a small sample game in an ArchiveWriter: human models, skeletons and animations for races
 * 101 and 201, the character tables, imc variant files, and demihuman, monster and weapon pieces.
 * addSampleSkeleton, addSampleAnimation and addSampleModel turn simple descriptions into files
 * through the skeleton, animation and model writers. sampleHuman and sampleDressedHuman give
 * parameter blocks that point at what was written.
 */
#include "tools/chara/SampleGame.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>

#include "anim/HavokObjects.h"
#include "tools/anim/AnimationFileWriter.h"
#include "tools/anim/SkeletonFileWriter.h"
#include "tools/anim/SplineAnimationEncoder.h"
#include "tools/archive/ArchiveWriter.h"
#include "tools/chara/CmpWriter.h"
#include "tools/chara/EqdpWriter.h"
#include "tools/chara/EqpWriter.h"
#include "tools/chara/EstWriter.h"
#include "tools/chara/ImcWriter.h"
#include "tools/chara/PbdWriter.h"
#include "tools/chara/PltWriter.h"
#include "tools/resource/MdlWriter.h"

namespace qorin::tools {
namespace {

// A transform at (x, y, z) with rotation {0, 0, 0, 1}, so no turn, and scale 1 on each axis; the
// fourth translation and scale values are 0.
BoneTransform at(float x, float y, float z) { return {{x, y, z, 0}, {0, 0, 0, 1}, {1, 1, 1, 0}}; }

// A quarter turn about one axis (0 x, 1 y, 2 z), at a translation.
BoneTransform turned(int axis, float x, float y, float z) {
  BoneTransform t = at(x, y, z);
  // For axis 1 the rotation is {0, s, 0, s}, s being sin and cos of 45 degrees, a quarter turn
  // about y as a w-last quaternion.
  const float s = std::sqrt(0.5f);
  t.rotation = {axis == 0 ? s : 0.0f, axis == 1 ? s : 0.0f, axis == 2 ? s : 0.0f, s};
  return t;
}

std::vector<SampleBone> bodyBones() {
  // A chain of four bones, each the child of the one before, stepping up y from the root.
  return {{"n_root", -1, at(0, 0, 0)},
          {"j_kosi", 0, at(0, 1, 0)},
          {"j_kubi", 1, at(0, 0.5f, 0)},
          {"j_kao", 2, at(0, 0.2f, 0)}};
}

std::vector<std::string> join(std::vector<std::string> a, const std::vector<std::string>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

void addHumanModels(ArchiveWriter& w, int race) {
  // The race padded to four digits: 101 gives 0101, used in every path below.
  const std::string c = std::to_string(race).insert(0, 4 - std::to_string(race).size(), '0');
  const std::vector<std::string> bodyBoneNames = {"n_root", "j_kosi", "j_kubi"};
  // Adds one equipment model for this race: set and suffix name the mdl and its first material,
  // the race's b0001 body material comes second, and top sets only box[5], the rest of the box
  // left as SampleModel holds it.
  auto equipment = [&](int set, const char* suffix, std::vector<std::string> attributes,
                       std::vector<std::string> shapes, float top) {
    char path[160], material[160];
    std::snprintf(path, sizeof path, "chara/equipment/e%04d/model/c%se%04d_%s.mdl", set, c.c_str(), set, suffix);
    std::snprintf(material, sizeof material, "chara/equipment/e%04d/material/v0001/mt_c%se%04d_%s_a.mtrl", set,
                  c.c_str(), set, suffix);
    SampleModel m;
    m.materials = {material, "chara/human/c" + c + "/obj/body/b0001/material/v0001/mt_c" + c + "b0001_a.mtrl"};
    m.attributes = std::move(attributes);
    m.shapes = std::move(shapes);
    m.bones = bodyBoneNames;
    m.box[5] = top;
    addSampleModel(w, path, m);
  };
  // Only race 101 gets the set 1 pieces, the head set and the ear accessory; both races get the
  // kSampleOwnSet top, hair and face, in line with addTables, where c0201's eqdp marks only
  // kSampleOwnSet.
  if (race == 101) {
    equipment(1, "top", join(letterNames("atr_tv_"), {"atr_tls", "atr_tlh", "atr_nek", "atr_hij", "atr_ude"}),
              {"shp_nek", "shp_kat", "shp_hij", "shp_ude"}, 1.5f);
    equipment(1, "glv", join(letterNames("atr_gv_"), {"atr_arm"}), {"shp_arm"}, 1.2f);
    equipment(1, "dwn", join(letterNames("atr_dv_"), {"atr_tls", "atr_kod", "atr_lpd"}), {"shp_kos", "shp_sho"}, 1.0f);
    equipment(1, "sho", join(letterNames("atr_sv_"), {"atr_lpd", "atr_leg"}), {"shp_leg", "shp_sho"}, 0.3f);
    equipment(kSampleHeadSet, "met", join(letterNames("atr_mv_"), {"atr_inr"}), {}, 1.9f);
    SampleModel ear;
    ear.materials = {"chara/accessory/a0001/material/v0001/mt_c0101a0001_ear_a.mtrl"};
    ear.bones = {"j_kao"};
    addSampleModel(w, "chara/accessory/a0001/model/c0101a0001_ear.mdl", ear);
  }
  equipment(kSampleOwnSet, "top", letterNames("atr_tv_"), {}, 1.5f);

  SampleModel hair;
  hair.materials = {"chara/human/c" + c + "/obj/hair/h0005/material/v0001/mt_c" + c + "h0005_hir_a.mtrl"};
  hair.attributes = {"atr_kam", "atr_mim", "atr_top", "atr_hrn"};
  hair.shapes = {"shp_hib"};
  hair.bones = {"j_kao", "j_ex_hair"};
  float hairBox[8] = {-0.3f, 1.5f, -0.3f, 1, 0.3f, 2.1f, 0.3f, 1};
  std::copy(hairBox, hairBox + 8, hair.box);
  addSampleModel(w, "chara/human/c" + c + "/obj/hair/h0005/model/c" + c + "h0005_hir.mdl", hair);

  SampleModel face;
  face.materials = {"chara/human/c" + c + "/obj/face/f0001/material/mt_c" + c + "f0001_fac_a.mtrl",
                    "chara/human/c" + c + "/obj/face/f0001/material/mt_c" + c + "f0001_iri_a.mtrl"};
  // A count of 7 gives atr_fv_a to atr_fv_g; the shapes below are shp_brw_a to e, shp_eye_a to e
  // and two more.
  face.attributes = join(letterNames("atr_fv_", 7), {"atr_mim", "atr_top"});
  face.shapes = join(join(letterNames("shp_brw_", 5), letterNames("shp_eye_", 5)), {"shp_irs_a", "shp_nse_a"});
  face.bones = {"j_kao", "j_f_eye"};
  addSampleModel(w, "chara/human/c" + c + "/obj/face/f0001/model/c" + c + "f0001_fac.mdl", face);
}

void addHumanSkeletons(ArchiveWriter& w, int race) {
  char path[160];
  // Three skeletons per race, each keyed by the race number: base b0001, face f0002 and hair
  // h0005.
  std::snprintf(path, sizeof path, "chara/human/c%04d/skeleton/base/b0001/skl_c%04db0001.sklb", race, race);
  addSampleSkeleton(w, path, uint32_t(race), bodyBones());
  // The face est in addTables maps part 1 of races 101 and 201 to skeleton 2, this f0002 file, and
  // sampleHuman picks face 1.
  std::snprintf(path, sizeof path, "chara/human/c%04d/skeleton/face/f0002/skl_c%04df0002.sklb", race, race);
  addSampleSkeleton(w, path, uint32_t(race), {{"j_kao", -1, at(0, 0, 0)}, {"j_f_eye", 0, at(0, 0.05f, 0.1f)}});
  std::snprintf(path, sizeof path, "chara/human/c%04d/skeleton/hair/h0005/skl_c%04dh0005.sklb", race, race);
  // Both hair bones are roots with parent -1, so j_kao here is not linked to j_ex_hair.
  addSampleSkeleton(w, path, uint32_t(race), {{"j_ex_hair", -1, at(0, 0.1f, 0)}, {"j_kao", -1, at(0, 0, 0)}});
}

// The body turns a quarter about z at the hips and the head a quarter about y.
std::vector<SampleEntry> bodyAnimations() {
  return {{"idle", 2.0f, {{kBoneKosi, turned(2, 0, 1, 0)}, {kBoneKao, turned(1, 0, 0.2f, 0)}}},
          {"walk", 1.0f, {{kBoneKosi, turned(0, 0, 1, 0)}}}};
}

void addTables(ArchiveWriter& w) {
  EqdpWriter human101, human201, accessory101;
  // setHasModel sets bit 2 * part + 1, so parts 0 to 4 give 0x2AA for kSampleBorrowedSet in c0101.
  for (int part = 0; part < 5; ++part) human101.setHasModel(kSampleBorrowedSet, part);
  human101.setHasModel(kSampleOwnSet, 1);
  human101.setHasModel(kSampleHeadSet, 0);
  human201.setHasModel(kSampleOwnSet, 1);
  accessory101.setHasModel(1, 0);
  // Each eqdp uses the default block size of 160, so a set id's entry sits in block setId / 160.
  w.addStandard("chara/xls/charadb/EquipmentDeformerParameter/c0101.eqdp", human101.bytes());
  w.addStandard("chara/xls/charadb/EquipmentDeformerParameter/c0201.eqdp", human201.bytes());
  w.addStandard("chara/xls/charadb/AccessoryDeformerParameter/c0101.eqdp", accessory101.bytes());

  EqpWriter eqp;
  // eqpBytes stores each value low byte first; a set id of 0 would throw in set.
  eqp.set(kSampleBorrowedSet, eqpBytes(0x0020'7F3F'0F3F'FFF1ull));
  eqp.set(kSampleCoveringSet, eqpBytes(0x0020'7F3F'0D3F'FFF1ull));
  eqp.set(kSampleHeadSet, eqpBytes(0x0000'0000'0000'0F31ull));
  w.addStandard("chara/xls/equipmentParameter/equipmentParameter.eqp", eqp.bytes());

  // Est entries are race code, part id, skeleton number, in that order.
  w.addStandard("chara/xls/charadb/faceSkeletonTemplate.est", makeEst({{101, 1, 2}, {201, 1, 2}}));
  w.addStandard("chara/xls/charadb/hairSkeletonTemplate.est",
                makeEst({{101, kSampleHair, kSampleHair}, {201, kSampleHair, kSampleHair}}));
  w.addStandard("chara/xls/charadb/extra_met.est", makeEst({{101, kSampleHeadSet, 3}}));

  PbdFile pbd;
  Affine3x4 shifted = kIdentity3x4;
  // Element 3 is row 0, column 3, so race 201's j_kosi differs from identity only in the first
  // row's last value.
  shifted[3] = kDeformerShift;
  pbd.deformers = {{101, 0, {{"j_kosi", kIdentity3x4}}}, {201, 1, {{"n_root", kIdentity3x4}, {"j_kosi", shifted}}}};
  // Node 0 is the root with parent -1 and node 1 its child; race 101 sits at node 0, race 201 at
  // node 1.
  pbd.nodes = {{-1, 0}, {0, 1}};
  w.addStandard("chara/xls/boneDeformer/human.pbd", makePbd(pbd));

  CmpWriter cmp;
  for (int sex = 0; sex < 2; ++sex) {
    // Race 1, tribe 1 for both sexes, the race and tribe sampleHuman sets; each put extends the
    // file to the end of the highest group written.
    const int g = CmpWriter::group(1, 1, sex);
    cmp.setGroupColour(g, 0, {255, 128, 0, 255});
    cmp.setGroupPair(g, 0, {0, 255, 0, 128}, {0, 0, 255, 64});
    cmp.setGroupThird(g, 0, {51, 51, 51, 255});
  }
  cmp.setShared(0, {255, 255, 255, 255});
  cmp.setDecal(0, {10, 20, 30, 40});
  w.addStandard("chara/xls/charamake/human.cmp", cmp.bytes());

  PltFile plt;
  // No owners or redirects are given, so the header's owner count is 0; no animation named missing
  // is written in this file.
  plt.animations = {{kPltHuman | kPltGeneral, "resident", "idle"},
                    {kPltDemihuman | kPltGeneral, "resident", "idle"},
                    {kPltMonster | kPltGeneral, "resident", "idle"},
                    {kPltHuman | kPltGeneral, "resident", "missing"}};
  w.addStandard("chara/xls/animation/papLoadTable.plt", makePlt(plt));
}

void addVariantFiles(ArchiveWriter& w) {
  // Mask 0x1F gives five parts per variant; two variants make ten default entries, and set(1, 1)
  // replaces index 1 * 5 + 1 = 6.
  ImcWriter equipment(0x1F);
  equipment.setVariantCount(2);
  equipment.set(1, 1, {2, 0, 0x03FE, 0, 0});  // body: version 2, hides atr_tv_a
  equipment.set(1, 2, {0, 0, 0x03FF, 7, 0});  // hands: the model's own materials
  w.addStandard("chara/equipment/e0001/e0001.imc", equipment.bytes());

  ImcWriter head(0x1F);
  head.set(0, 0, {1, 3, 0x01FF, 0, 0x11});
  w.addStandard("chara/equipment/e0010/e0010.imc", head.bytes());

  ImcWriter accessory(0x1F);
  // set(1, 0) grows the list to two variants, so variant 0 keeps five default entries.
  accessory.set(1, 0, {4, 0, 0x03FF, 0, 0});
  w.addStandard("chara/accessory/a0001/a0001.imc", accessory.bytes());

  ImcWriter demihuman(0x1F);
  demihuman.set(1, 1, {3, 0, 0x03F0, 0, 0});
  w.addStandard("chara/demihuman/d0001/obj/equipment/e0001/e0001.imc", demihuman.bytes());

  // Mask 0x01 keeps one part per variant; the same bytes serve as both the monster and the weapon
  // body file.
  ImcWriter body(0x01);
  body.set(1, 0, {2, 1, 0x0001, 0, 0});
  w.addStandard("chara/monster/m0001/obj/body/b0001/b0001.imc", body.bytes());
  w.addStandard("chara/weapon/w0301/obj/body/b0001/b0001.imc", body.bytes());
}

// Skeleton keys here follow (skeleton type << 16) + id as passed to addSampleAnimation: 0x10001
// pairs with type 1, id 1, and 0x30001 with type 3, id 1; humans use the race with type 0.
void addOtherKinds(ArchiveWriter& w) {
  // Demihuman d0001: a skeleton, a body piece and its animation.
  addSampleSkeleton(w, "chara/demihuman/d0001/skeleton/base/b0001/skl_d0001b0001.sklb", 0x10001, bodyBones());
  SampleModel top;
  top.materials = {"chara/demihuman/d0001/obj/equipment/e0001/material/v0001/mt_d0001e0001_top_a.mtrl"};
  top.attributes = letterNames("atr_tv_");
  top.bones = {"n_root", "j_kosi"};
  addSampleModel(w, "chara/demihuman/d0001/obj/equipment/e0001/model/d0001e0001_top.mdl", top);
  addSampleAnimation(w, "chara/demihuman/d0001/animation/a0001/resident/idle.pap", 1, 1, bodyAnimations());

  // Monster m0001 and weapon w0301: one body model each.
  addSampleSkeleton(w, "chara/monster/m0001/skeleton/base/b0001/skl_m0001b0001.sklb", 0x30001, bodyBones());
  SampleModel monster;
  monster.materials = {"chara/monster/m0001/obj/body/b0001/material/v0001/mt_m0001b0001_a.mtrl"};
  monster.attributes = letterNames("atr_bv_");
  monster.bones = {"n_root", "j_kosi"};
  float big[8] = {-2, 0, -3, 1, 2, 4, 3, 1};
  std::copy(big, big + 8, monster.box);
  addSampleModel(w, "chara/monster/m0001/obj/body/b0001/model/m0001b0001.mdl", monster);
  addSampleAnimation(w, "chara/monster/m0001/animation/a0001/resident/idle.pap", 3, 1, bodyAnimations());

  addSampleSkeleton(w, "chara/weapon/w0301/skeleton/base/b0001/skl_w0301b0001.sklb", 0x20000 + kSampleWeapon,
                    {{"n_root", -1, at(0, 0, 0)}});
  SampleModel weapon;
  weapon.materials = {"chara/weapon/w0301/obj/body/b0001/material/v0001/mt_w0301b0001_a.mtrl"};
  weapon.attributes = letterNames("atr_bv_");
  weapon.bones = {"n_root"};
  addSampleModel(w, "chara/weapon/w0301/obj/body/b0001/model/w0301b0001.mdl", weapon);
  addSampleAnimation(w, "chara/weapon/w0301/animation/a0001/wp_common/resident/weapon.pap", 2, kSampleWeapon,
                     {{"idle", 1.0f, {{0, turned(1, 0, 0, 0)}}}});
}

}  // namespace

// The skeleton lives on this stack frame and file only points to it, so addSkeletonFile must
// finish with it before this returns; each bone's parent, name and reference pose go in matching
// positions.
void addSampleSkeleton(ArchiveWriter& w, const std::string& path, uint32_t key, const std::vector<SampleBone>& bones) {
  hkaSkeleton skeleton;
  skeleton.name = "sample";
  for (const SampleBone& b : bones) {
    skeleton.parentIndices.push_back(b.parent);
    skeleton.bones.push_back({b.name, 0});
    skeleton.referencePose.push_back(b.reference);
  }
  SkeletonFile file;
  file.skeletonKey = key;
  file.skeleton = &skeleton;
  addSkeletonFile(w, path, file);
}

void addSampleAnimation(ArchiveWriter& w, const std::string& path, uint16_t skeletonType, uint16_t skeletonId,
                        const std::vector<SampleEntry>& entries) {
  // The objects must outlive the writing; deque-like storage keeps addresses.
  std::vector<std::unique_ptr<hkaSplineCompressedAnimation>> animations;
  std::vector<std::unique_ptr<hkaAnimationBinding>> bindings;
  AnimationFile file;
  file.skeletonType = skeletonType;
  file.skeletonId = skeletonId;
  for (const SampleEntry& e : entries) {
    // Every entry becomes a two-frame plan with one block; each track is fully static, holding the
    // transform's values, and tracks bind to bones in the order listed.
    SplineAnimationPlan plan;
    plan.frameDuration = e.duration;
    plan.frameCount = 2;
    std::vector<TrackBlock> block;
    std::vector<int32_t> trackToBone;
    for (const SampleTrack& t : e.tracks) {
      TrackBlock track;
      for (auto& m : track.translation.modes) m = Component::Static;
      track.translation.staticValue = t.transform.translation;
      track.rotation.mode = Component::Static;
      track.rotation.staticValue = t.transform.rotation;
      for (auto& m : track.scale.modes) m = Component::Static;
      track.scale.staticValue = t.transform.scale;
      block.push_back(track);
      trackToBone.push_back(t.bone);
    }
    plan.blocks = {block};
    animations.push_back(std::make_unique<hkaSplineCompressedAnimation>());
    encodeSplineAnimation(plan, *animations.back());
    bindings.push_back(std::make_unique<hkaAnimationBinding>());
    bindTracks(*bindings.back(), trackToBone);
    AnimationFile::Entry entry;
    entry.name = e.name;
    entry.animation = animations.back().get();
    entry.binding = bindings.back().get();
    file.entries.push_back(entry);
  }
  addAnimationFile(w, path, file);
}

void addSampleModel(ArchiveWriter& w, const std::string& path, const SampleModel& model) {
  // Shapes get zero vectors, and the model's eight box values become its only bounding box.
  MdlDef def;
  def.materials = model.materials;
  def.attributes = model.attributes;
  def.bones = model.bones;
  for (const std::string& name : model.shapes) def.shapes.push_back({name, {0, 0, 0}, {0, 0, 0}});
  std::array<float, 8> box;
  std::copy(model.box, model.box + 8, box.begin());
  def.boundingBoxes = {box};
  addModel(w, path, def);
}

std::vector<std::string> letterNames(const std::string& prefix, int count) {
  std::vector<std::string> out;
  for (int i = 0; i < count; ++i) out.push_back(prefix + char('a' + i));
  return out;
}

HumanParams sampleHuman(int sex) {
  HumanParams block;
  // Race 1 and tribe 1 match the cmp groups in addTables, face 1 the face est entry and
  // kSampleHair the hair est entry.
  block.race() = 1;
  block.sex() = static_cast<uint8_t>(sex);
  block.bodyType() = 1;
  block.tribe() = 1;
  block.face() = 1;
  block.hairstyle() = kSampleHair;
  block.customize[kCustomizeFaceFeatures] = 0x7F;
  return block;
}

HumanParams sampleDressedHuman(int sex) {
  HumanParams block = sampleHuman(sex);
  block.equipment[kSlotHead] = {kSampleHeadSet, 0, 0};
  // Every slot from kSlotBody to kSlotFeet gets the same triple; only the body's stain is then
  // changed to 12.
  for (int slot = kSlotBody; slot <= kSlotFeet; ++slot) block.equipment[slot] = {kSampleBorrowedSet, 1, 0};
  block.equipment[kSlotBody].stain = 12;
  block.equipment[kSlotEars] = {1, 1, 0};
  return block;
}

void addSampleGame(ArchiveWriter& w) {
  // Both races get models, skeletons, an idle pap from bodyAnimations and a dance emote pap, all
  // with skeleton type 0 and the race as id; the shared tables, variant files and other kinds
  // follow once.
  for (int race : {101, 201}) {
    addHumanModels(w, race);
    addHumanSkeletons(w, race);
    char path[160];
    std::snprintf(path, sizeof path, "chara/human/c%04d/animation/a0001/resident/idle.pap", race);
    addSampleAnimation(w, path, 0, uint16_t(race), bodyAnimations());
    std::snprintf(path, sizeof path, "chara/human/c%04d/animation/a0001/bt_common/emote/dance05_loop.pap", race);
    addSampleAnimation(w, path, 0, uint16_t(race), {{"emote/dance05_loop", 4.0f, {{kBoneKosi, turned(0, 0, 1, 0)}}}});
  }
  addTables(w);
  addVariantFiles(w);
  addOtherKinds(w);
}

}  // namespace qorin::tools
