// The demihuman (a bird with five equipment pieces), the monster (a horned
// blob) and the weapon (a sword), each with skeleton, model, variants,
// materials and textures.
#include <cmath>

#include "chara/HumanParams.h"
#include "resource/TexFormat.h"
#include "tools/chara/ImcWriter.h"
#include "tools/demo/DemoCast.h"
#include "tools/demo/DemoContent.h"
#include "tools/demo/DemoLook.h"
#include "tools/demo/DemoMesh.h"

namespace qorin::demo {
namespace {

// Vertical texture ranges a shape is drawn into; they match the edges passed to indexBands below,
// which pair them with colour-table rows 0, 1 and 2, the order in which addTableMaterials hands
// over the main, trim and metal rows.
constexpr Band kMain{0.0f, 0.5f}, kTrim{0.5f, 0.75f}, kMetal{0.75f, 1.0f};

// Grey noise in square cells, with u and v each cut into 64 × scale cells. The bird's 128-pixel
// map at scale 1 and the sword's 64-pixel map at scale 0.5 both get cells 2 pixels wide; the
// monster's 128 pixels at scale 2 get one.
Painter creaturePainter(float scale) {
  return [scale](float u, float v) {
    int x = static_cast<int>(u * 64 * scale), y = static_cast<int>(v * 64 * scale);
    float n = 0.82f + 0.18f * hash2(x, y);
    // Only the main band, v below 0.5, gets the arcs; the trim and metal bands keep the plain
    // noise.
    if (v < 0.5f) {
      // Feathers or scales: soft arcs.
      float arc = 0.88f + 0.12f * std::sin((u * 24 + std::fabs(std::sin(v * 40)) * 2) * kPi);
      // The arc factor runs from 0.76 to 1.0, as the sine ranges over -1 to 1.
      n *= arc;
    }
    return rgb(n, n, n, 1.0f);
  };
}

// Writes a three-variant file for the parts whose bit is set in partMask among bits 0 to parts -
// 1. Variants 0 and 1 get first field 1 and attribute mask 0x03FF; variant 2 gets first field 2
// and v2Mask. The monster and the sword pass 0x03FD, which clears bit 1, the bit of their atr_bv_b
// shapes.
void addVariants(DemoArchive& archive, const std::string& path, uint16_t partMask, int parts, uint16_t v2Mask) {
  tools::ImcWriter imc(partMask);
  imc.setVariantCount(3);
  for (uint32_t variant = 0; variant < 3; ++variant)
    for (int part = 0; part < parts; ++part)
      if (partMask & (1u << part))
        imc.set(variant, static_cast<uint32_t>(part),
                ImcEntry{static_cast<uint8_t>(variant == 2 ? 2 : 1), 0, variant == 2 ? v2Mask : uint16_t(0x03FF), 0, 0});
  archive.standard(path, imc.bytes());
}

// A table material in two versions (the second with its own main colour).
void addTableMaterials(DemoArchive& archive, const std::string& folderFormat, const std::string& file,
                       const std::string& diffuse, const std::string& index, TableRow main, TableRow main2, TableRow trim,
                       TableRow metal) {
  // Versions 1 and 2 go under folderFormat filled with the version, e.g. ".../material/v0001"
  // followed by `file`; only the first table row differs between them.
  for (int version = 1; version <= 2; ++version) {
    MaterialPlan plan;
    plan.diffuse = diffuse;
    plan.index = index;
    plan.table = colourTable({version == 1 ? main : main2, trim, metal});
    plan.highlight = 0.4f;
    archive.standard(format(folderFormat.c_str(), version) + file, makeMaterial(plan));
  }
}

// Each piece becomes one part with its own material name, made of ellipsoids, cones and limbs. Any
// name other than the four tested falls to the last branch, which addCreatures reaches with "sho".
tools::MdlDef birdPiece(const SkeletonDef& s, const std::string& piece) {
  MeshBuilder m(s);
  // This name must match the file addTableMaterials writes for the same piece.
  m.part(format("/mt_d%04de%04d_%s_a.mtrl", kDemihumanId, kDemihumanSet, piece.c_str()));
  if (piece == "met") {
    int kao = m.bone("j_kao");
    Vec3 head = m.joint("j_kao") + Vec3{0, 0.05f, 0.02f};
    m.ellipsoid(head, {0.075f, 0.07f, 0.085f}, rigid(kao), kMain);
    // A cone pointing forward from the head, ending 0.12 further along z than it starts.
    m.cone(head + Vec3{0, -0.01f, 0.06f}, head + Vec3{0, -0.03f, 0.18f}, 0.035f, rigid(kao), kTrim);
    for (float side : {1.0f, -1.0f})
      m.ellipsoid(head + Vec3{0.055f * side, 0.02f, 0.04f}, {0.014f, 0.018f, 0.014f}, rigid(kao), kMetal, -90, 90, 8, 6);
    // A thinner cone rising backwards from the top of the head, 0.09 up and 0.06 back.
    m.cone(head + Vec3{0, 0.05f, -0.02f}, head + Vec3{0, 0.14f, -0.08f}, 0.03f, rigid(kao), kTrim, 8);
  } else if (piece == "top") {
    Vec3 body = (m.joint("j_kosi") + m.joint("j_sebo")) * 0.5f + Vec3{0, 0.02f, 0};
    // The split height is the centre's own, so the two bones share the ellipsoid at its middle.
    m.ellipsoidSplit(body, {0.17f, 0.16f, 0.24f}, rigid(m.bone("j_sebo")), rigid(m.bone("j_kosi")), body.y - 0.0f, 0.1f,
                     kMain, 18, 12);
    m.limb({"j_kubi_a", "j_kubi_b"}, {0.07f, 0.055f, 0.05f}, 0.1f, kMain, 12);
    m.cone(m.joint("j_sippo") + Vec3{0, 0, 0.04f}, m.joint("j_sippo") + Vec3{0, 0.16f, -0.2f}, 0.09f, rigid(m.bone("j_sippo")),
           kTrim, 12);
  } else if (piece == "glv") {
    for (const char* side : {"_l", "_r"}) {
      std::string sd = side;
      // x mirrors the offsets: +1 on the _l side, -1 on the _r side.
      float x = sd == "_l" ? 1.0f : -1.0f;
      m.ellipsoid(m.joint("j_hane" + sd) + Vec3{0.02f * x, -0.02f, -0.06f}, {0.03f, 0.11f, 0.17f}, rigid(m.bone("j_hane" + sd)),
                  kMain, -90, 90, 12, 8);
    }
  } else if (piece == "dwn") {
    for (const char* side : {"_l", "_r"}) {
      std::string sd = side;
      m.ellipsoid(m.joint("j_asi_a" + sd) + Vec3{0, -0.04f, 0}, {0.06f, 0.08f, 0.07f}, rigid(m.bone("j_asi_a" + sd)), kMain);
      // One surface from the hip to the ball of the foot, where the toes begin.
      m.limb({"j_asi_a" + sd, "j_asi_b" + sd, "j_asi_c" + sd, "j_asi_d" + sd}, {0.035f, 0.025f, 0.02f, 0.018f, 0.016f}, 0.02f,
             kTrim, 8);
    }
  } else {
    // Three cones per foot, turned by -0.5, 0 and 0.5 radians about the vertical; the outer ones
    // end 0.07 × sin 0.5 ≈ 0.034 to the side and 0.07 × cos 0.5 ≈ 0.061 forward.
    for (const char* side : {"_l", "_r"}) {
      std::string sd = side;
      Vec3 toe = m.joint("j_asi_d" + sd);
      int d = m.bone("j_asi_d" + sd);
      for (float spread : {-0.5f, 0.0f, 0.5f})
        m.cone(toe + Vec3{0, 0.004f, -0.005f}, toe + Vec3{0.07f * std::sin(spread), -0.01f, 0.07f * std::cos(spread)}, 0.015f,
               rigid(d), kTrim, 6);
    }
  }
  return m.build();
}

// One material in two parts: the body, head, hands, tail and eye spheres go in the plain part, the
// horns in the atr_bv_b part that variant 2's mask 0x03FD leaves out.
tools::MdlDef monsterModel(const SkeletonDef& s) {
  MeshBuilder m(s);
  const std::string mat = format("/mt_m%04db%04d_a.mtrl", kMonsterId, kMonsterBody);
  m.part(mat);
  Vec3 body = m.joint("j_kosi") + Vec3{0, 0.04f, 0};
  m.ellipsoidSplit(body, {0.3f, 0.26f, 0.28f}, rigid(m.bone("j_sebo")), rigid(m.bone("j_kosi")), body.y, 0.15f, kMain, 20, 14);
  Vec3 head = m.joint("j_kao");
  m.ellipsoid(head, {0.16f, 0.13f, 0.14f}, rigid(m.bone("j_kao")), kMain, -90, 90, 16, 10);
  for (const char* side : {"_l", "_r"})
    m.ellipsoid(m.joint(std::string("j_te") + side), {0.07f, 0.06f, 0.07f}, rigid(m.bone(std::string("j_te") + side)), kMain,
                -90, 90, 10, 6);
  m.limb({"j_sippo_a", "j_sippo_b"}, {0.07f, 0.05f, 0.015f}, 0.16f, kMain, 10);
  for (float side : {1.0f, -1.0f})
    m.ellipsoid(head + Vec3{0.06f * side, 0.03f, 0.12f}, {0.03f, 0.035f, 0.02f}, rigid(m.bone("j_kao")), kMetal, -90, 90, 8, 6);
  // Every shape added after this call goes into the attribute part.
  m.part(mat, "atr_bv_b");
  for (const char* side : {"_l", "_r"}) {
    std::string sd = side;
    float x = sd == "_l" ? 1.0f : -1.0f;
    Vec3 root = m.joint("j_tuno" + sd);
    m.cone(root - Vec3{0, 0.04f, 0}, root + Vec3{0.06f * x, 0.16f, -0.04f}, 0.035f, rigid(m.bone("j_tuno" + sd)), kTrim, 10);
  }
  return m.build();
}

tools::MdlDef swordModel(const SkeletonDef& s) {
  MeshBuilder m(s);
  const std::string mat = format("/mt_w%04db%04d_a.mtrl", kWeaponId, kWeaponBody);
  int buki = m.bone("j_buki"), tip = m.bone("j_buki_a");
  m.part(mat);
  // The blade spans from 0.02 below this joint to 0.5 above it (centre 0.24, half height 0.26);
  // its split at 0.3 above leaves the top 0.2 with j_buki_a.
  Vec3 base = m.joint("j_buki");
  // The blade bends with its tip bone.
  m.ellipsoidSplit(base + Vec3{0, 0.24f, 0}, {0.055f, 0.26f, 0.012f}, rigid(tip), rigid(buki), base.y + 0.3f, 0.1f, kMetal, 10,
                   12);
  m.box(base + Vec3{0, -0.02f, 0}, {0.13f, 0.018f, 0.03f}, rigid(buki), kTrim);
  m.tube(base + Vec3{0, -0.03f, 0}, base + Vec3{0, -0.2f, 0}, 0.016f, 0.018f, -1, buki, -1, kMain, 10, 3);
  // The pommel, centred 0.215 below with radius 0.025, reaches up over the grip's end at 0.2.
  m.ellipsoid(base + Vec3{0, -0.215f, 0}, {0.025f, 0.025f, 0.025f}, rigid(buki), kTrim, -90, 90, 10, 6);
  // Only this small ellipsoid on the guard's front sits in the attribute part, so the sword's
  // variant 2 differs from variant 1 in this shape.
  m.part(mat, "atr_bv_b");
  m.ellipsoid(base + Vec3{0, -0.02f, 0.022f}, {0.016f, 0.016f, 0.01f}, rigid(buki), kTrim, -90, 90, 10, 6);
  return m.build();
}

}  // namespace

// Each creature takes the same steps: skeleton, a diffuse map and an index map, its model or
// models, two material versions per material, and a three-variant file. The skeleton keys put 1
// (demihuman), 3 (monster) or 2 (weapon) in the high 16 bits above the creature's id.
void addCreatures(DemoArchive& archive) {
  // Demihuman.
  {
    SkeletonDef s = demihumanSkeleton();
    const std::string root = format("chara/demihuman/d%04d", kDemihumanId);
    addSkeleton(archive, format("%s/skeleton/base/b0001/skl_d%04db0001.sklb", root.c_str(), kDemihumanId), s,
                0x10000u + kDemihumanId);
    const std::string folder = format("%s/obj/equipment/e%04d", root.c_str(), kDemihumanSet);
    const std::string diffuse = folder + format("/texture/v01_d%04de%04d_d.tex", kDemihumanId, kDemihumanSet);
    const std::string index = folder + format("/texture/v01_d%04de%04d_n.tex", kDemihumanId, kDemihumanSet);
    addPaintedTexture(archive, diffuse, tex::kFormatDXT5, 128, creaturePainter(1));
    // At 32 pixels the band edges 0.5 and 0.75 fall on pixel rows 16 and 24.
    addPaintedTexture(archive, index, tex::kFormatA8R8G8B8, 32, indexBands({0, 0.5f, 0.75f, 1.01f}, {0, 1, 2}));
    for (const char* piece : {"met", "top", "glv", "dwn", "sho"}) {
      archive.model(format("%s/model/d%04de%04d_%s.mdl", folder.c_str(), kDemihumanId, kDemihumanSet, piece), birdPiece(s, piece),
                    std::string(piece) != "met");
      // Every bird piece gets the same rows: a yellow main row in version 1 and a blue one in
      // version 2, with only the main rows carrying kStainCloth.
      addTableMaterials(archive, folder + "/material/v%04d", format("/mt_d%04de%04d_%s_a.mtrl", kDemihumanId, kDemihumanSet, piece),
                        diffuse, index, {{0.95f, 0.8f, 0.25f}, {0.2f, 0.2f, 0.1f}, 8, kStainCloth},
                        {{0.35f, 0.55f, 0.9f}, {0.2f, 0.2f, 0.2f}, 8, kStainCloth},
                        {{0.95f, 0.55f, 0.15f}, {0.3f, 0.2f, 0.1f}, 20, 0}, {{0.05f, 0.05f, 0.05f}, {0.9f, 0.9f, 0.9f}, 60, 0});
    }
    // Five parts, mask 0x1F; variant 2 keeps the full 0x03FF here, so the bird's variants differ
    // only in the first field.
    addVariants(archive, format("%s/e%04d.imc", folder.c_str(), kDemihumanSet), 0x1F, 5, 0x03FF);
  }
  // Monster.
  {
    SkeletonDef s = monsterSkeleton();
    const std::string root = format("chara/monster/m%04d", kMonsterId);
    addSkeleton(archive, format("%s/skeleton/base/b0001/skl_m%04db0001.sklb", root.c_str(), kMonsterId), s,
                0x30000u + kMonsterId, false);
    const std::string folder = format("%s/obj/body/b%04d", root.c_str(), kMonsterBody);
    const std::string diffuse = folder + format("/texture/v01_m%04db%04d_d.tex", kMonsterId, kMonsterBody);
    const std::string index = folder + format("/texture/v01_m%04db%04d_n.tex", kMonsterId, kMonsterBody);
    addPaintedTexture(archive, diffuse, tex::kFormatDXT1, 128, creaturePainter(2));
    addPaintedTexture(archive, index, tex::kFormatA8R8G8B8, 32, indexBands({0, 0.5f, 0.75f, 1.01f}, {0, 1, 2}));
    archive.model(format("%s/model/m%04db%04d.mdl", folder.c_str(), kMonsterId, kMonsterBody), monsterModel(s));
    addTableMaterials(archive, folder + "/material/v%04d", format("/mt_m%04db%04d_a.mtrl", kMonsterId, kMonsterBody), diffuse,
                      index, {{0.3f, 0.6f, 0.85f}, {0.5f, 0.6f, 0.7f}, 30, kStainCloth},
                      {{0.85f, 0.3f, 0.25f}, {0.7f, 0.5f, 0.4f}, 30, kStainCloth},
                      {{0.92f, 0.9f, 0.8f}, {0.4f, 0.4f, 0.4f}, 20, 0}, {{0.05f, 0.05f, 0.08f}, {1, 1, 1}, 80, 0});
    // Variant 2: the red one without horns.
    addVariants(archive, format("%s/b%04d.imc", folder.c_str(), kMonsterBody), 0x01, 1, 0x03FD);
  }
  // Weapon.
  {
    SkeletonDef s = weaponSkeleton();
    const std::string root = format("chara/weapon/w%04d", kWeaponId);
    addSkeleton(archive, format("%s/skeleton/base/b0001/skl_w%04db0001.sklb", root.c_str(), kWeaponId), s,
                0x20000u + kWeaponId);
    const std::string folder = format("%s/obj/body/b%04d", root.c_str(), kWeaponBody);
    const std::string diffuse = folder + format("/texture/v01_w%04db%04d_d.tex", kWeaponId, kWeaponBody);
    const std::string index = folder + format("/texture/v01_w%04db%04d_n.tex", kWeaponId, kWeaponBody);
    addPaintedTexture(archive, diffuse, tex::kFormatA8R8G8B8, 64, creaturePainter(0.5f));
    addPaintedTexture(archive, index, tex::kFormatA8R8G8B8, 32, indexBands({0, 0.5f, 0.75f, 1.01f}, {0, 1, 2}));
    archive.model(format("%s/model/w%04db%04d.mdl", folder.c_str(), kWeaponId, kWeaponBody), swordModel(s));
    // Only the sword's metal row takes kStainMetal; its two main rows take cloth stains.
    addTableMaterials(archive, folder + "/material/v%04d", format("/mt_w%04db%04d_a.mtrl", kWeaponId, kWeaponBody), diffuse,
                      index, {{0.35f, 0.22f, 0.12f}, {0.2f, 0.15f, 0.1f}, 10, kStainCloth},
                      {{0.15f, 0.15f, 0.18f}, {0.2f, 0.2f, 0.2f}, 10, kStainCloth},
                      {{0.75f, 0.6f, 0.2f}, {1.0f, 0.85f, 0.4f}, 50, 0}, {{0.75f, 0.77f, 0.8f}, {1, 1, 1}, 80, kStainMetal});
    addVariants(archive, format("%s/b%04d.imc", folder.c_str(), kWeaponBody), 0x01, 1, 0x03FD);
  }
}

}  // namespace qorin::demo
