// The race tables: which race's model each piece uses, what the worn pieces
// cover, which extra skeletons exist, how race 101's models are bent to fit
// race 701, and the character-creation palette.
#include <cmath>

#include "tools/chara/CmpWriter.h"
#include "tools/chara/EqdpWriter.h"
#include "tools/chara/EqpWriter.h"
#include "tools/chara/EstWriter.h"
#include "tools/chara/PbdWriter.h"
#include "tools/demo/DemoCast.h"
#include "tools/demo/DemoContent.h"
#include "tools/demo/DemoSkeletons.h"

namespace qorin::demo {
namespace {

void addDeformerParameters(DemoArchive& archive) {
  // Race 101 has its own model of every piece; race 701 of none, so it
  // borrows race 101's.
  tools::EqdpWriter equipment, accessory, none, noneAcc;
  for (int set : {0, kSetTraveller, kSetRobe})
    for (int part = 0; part < 5; ++part) equipment.setHasModel(set, part);
  for (int set : {kAccEar, kAccNeck, kAccWrist, kAccRing})
    for (int part = 0; part < 5; ++part) accessory.setHasModel(set, part);
  none.setBlockCount(1);
  noneAcc.setBlockCount(1);
  archive.standard(format("chara/xls/charadb/EquipmentDeformerParameter/c%04d.eqdp", kRaceMain), equipment.bytes());
  archive.standard(format("chara/xls/charadb/AccessoryDeformerParameter/c%04d.eqdp", kRaceMain), accessory.bytes());
  archive.standard(format("chara/xls/charadb/EquipmentDeformerParameter/c%04d.eqdp", kRaceTail), none.bytes());
  archive.standard(format("chara/xls/charadb/AccessoryDeformerParameter/c%04d.eqdp", kRaceTail), noneAcc.bytes());
}

void addEquipmentParameters(DemoArchive& archive) {
  // Byte sections: 0-1 head, 2-3 body, 4-5 hands, 6 legs, 7 feet. The body's
  // byte 3 keeps every piece's own entry; the hat (head bit 0 with hair
  // style 1) hides the hair's top volume.
  tools::EqpWriter eqp;
  auto entry = [](uint8_t head0, uint8_t head1) {
    return tools::EqpBytes{head0, head1, 0x00, 0x3F, 0x00, 0x00, 0x60, 0x00};
  };
  eqp.set(1, entry(0x00, 0x00));
  eqp.set(kSetTraveller, entry(0x03, 0x00));
  eqp.set(kSetRobe, entry(0x00, 0x00));
  archive.standard("chara/xls/equipmentParameter/equipmentParameter.eqp", eqp.bytes());
}

void addSkeletonTemplates(DemoArchive& archive) {
  std::vector<tools::EstEntry> face, hair, met;
  for (int race : {kRaceMain, kRaceTail}) {
    for (int f : kFaceIds) face.push_back({static_cast<uint16_t>(race), static_cast<uint16_t>(f), kFaceSkeleton});
    for (int h : kHairIds) hair.push_back({static_cast<uint16_t>(race), static_cast<uint16_t>(h), static_cast<uint16_t>(h)});
  }
  met.push_back({kRaceMain, kMetSkeletonSet, kMetSkeletonSet});
  archive.standard("chara/xls/charadb/faceSkeletonTemplate.est", tools::makeEst(face));
  archive.standard("chara/xls/charadb/hairSkeletonTemplate.est", tools::makeEst(hair));
  archive.standard("chara/xls/charadb/extra_met.est", tools::makeEst(met));
  archive.standard("chara/xls/charadb/extra_top.est", tools::makeEst({}));
}

void addBoneDeformer(DemoArchive& archive) {
  // Race 701's deformer sits below race 101's. Each of its bone matrices
  // moves race 101's joint to race 701's (the reference rotations are the
  // identity, so a translation is the whole difference).
  SkeletonDef main = humanSkeleton(kRaceMain), tail = humanSkeleton(kRaceTail);
  tools::PbdFile pbd;
  pbd.deformers.push_back({static_cast<int16_t>(kRaceMain), 0, {}});
  tools::PbdDeformer d{static_cast<int16_t>(kRaceTail), 1, {}};
  for (size_t b = 0; b < main.bones.size(); ++b) {
    Vec3 t = tail.position(static_cast<int>(b)) - main.position(static_cast<int>(b));
    d.bones.push_back({main.bones[b].name, {1, 0, 0, t.x, 0, 1, 0, t.y, 0, 0, 1, t.z}});
  }
  pbd.deformers.push_back(d);
  pbd.nodes = {{-1, 0}, {0, 1}};
  archive.standard("chara/xls/boneDeformer/human.pbd", tools::makePbd(pbd));
}

tools::Rgba c8(float r, float g, float b, float a = 1) {
  auto q = [](float x) { return static_cast<uint8_t>(std::lround(std::fmin(std::fmax(x, 0.0f), 1.0f) * 255)); };
  return {q(r), q(g), q(b), q(a)};
}

// A hue wheel colour for palette entries.
tools::Rgba hue(float h, float s, float v) {
  float r = std::fabs(h * 6 - 3) - 1, g = 2 - std::fabs(h * 6 - 2), b = 2 - std::fabs(h * 6 - 4);
  auto f = [&](float x) { return v * (1 - s + s * std::fmin(std::fmax(x, 0.0f), 1.0f)); };
  return c8(f(r), f(g), f(b));
}

void addCharamake(DemoArchive& archive) {
  tools::CmpWriter cmp;
  // Shared colours (eyes) and face paint colours: a hue wheel.
  for (int i = 0; i < 192; ++i) {
    cmp.setShared(i, hue((i % 48) / 48.0f, 0.7f, 0.5f + 0.5f * (i / 48) / 3.0f));
    cmp.setDecal(i, hue((i % 24) / 24.0f, 0.8f, 0.9f));
  }
  // Every race, clan and sex: skin tones, hair pairs, lip colours.
  for (int race = 1; race <= 6; ++race)
    for (int clan = 0; clan < 2; ++clan)
      for (int sex = 0; sex < 2; ++sex) {
        int g = tools::CmpWriter::group(race, clan + 1, sex);
        for (int i = 0; i < 192; ++i) {
          float t = (i % 64) / 63.0f;
          float warm = 0.03f * (race - 1);
          cmp.setGroupColour(g, i, c8(0.98f - 0.5f * t, 0.9f - 0.5f * t - warm, 0.82f - 0.45f * t - warm));
          tools::Rgba hair = i < 32 ? hue(0.07f, 0.65f, 0.12f + 0.8f * i / 31.0f) : hue((i % 32) / 32.0f, 0.6f, 0.75f);
          tools::Rgba shine = hue((i % 32) / 32.0f, 0.3f, 0.95f);
          cmp.setGroupPair(g, i, hair, shine);
          cmp.setGroupThird(g, i, hue(0.95f + 0.05f * (i % 8) / 8.0f, 0.6f, 0.6f + 0.3f * (i % 4) / 3.0f));
        }
      }
  archive.standard("chara/xls/charamake/human.cmp", cmp.bytes());
}

}  // namespace

void addRaceTables(DemoArchive& archive) {
  addDeformerParameters(archive);
  addEquipmentParameters(archive);
  addSkeletonTemplates(archive);
  addBoneDeformer(archive);
  addCharamake(archive);
}

}  // namespace qorin::demo
