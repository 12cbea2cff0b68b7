// Pictures of every demo character, at several times of each of its
// animations and from the front, the side and the back, checked for what a
// user calls broken: a silhouette in pieces, gaps or specks inside it, and a
// part under another layer coming through. The parts under another layer
// are drawn in a key colour for this, so any of it in the picture is a
// fault. Faulty models made on purpose (a knee of two rigid pieces, a foot
// apart from its shin, trousers wider than the tunic, a cape too close to
// the back) prove the check finds each kind.
#include <cmath>
#include <cstdlib>
#include <filesystem>

#include <stb/stb_image_write.h>

#include "DemoFixture.h"
#include "RenderFaults.h"
#include "tools/demo/DemoBody.h"

namespace qorin::test {
namespace {

const Vector4 kBackground{0xC0 / 255.0f, 0xEC / 255.0f, 0xE0 / 255.0f, 1.0f};
constexpr float kPi = 3.14159265f;
constexpr float k = demo::kHumanScale;
constexpr demo::Band kCloth{0.0f, 0.5f};
constexpr int kStrayInside = 8;  // pixels of an inside or a covered part

const char* kindOf(Demo d) {
  switch (d) {
    case Demo::Aldric:
    case Demo::Mira: return "human";
    case Demo::Bird: return "demihuman";
    case Demo::Blob: return "monster";
    case Demo::Sword: return "weapon";
  }
  return "";
}

// QORIN_DEMO_PICTURES=DIR keeps each faulty picture there, to look at.
void keepFaulty(const gfx::PixelImage& image, std::string name) {
  const char* dir = std::getenv("QORIN_DEMO_PICTURES");
  if (!dir) return;
  for (char& c : name)
    if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
  const std::vector<uint8_t> rgba = image.toRGBA8();
  stbi_write_png((std::filesystem::path(dir) / (name + ".png")).string().c_str(), int(image.width), int(image.height), 4,
                 rgba.data(), int(image.width * 4));
}

// One frame of a character, drawn twice: plain, then keyed.
struct Sample {
  std::string animation;
  float time = 0, yaw = 0;
  std::string name(Demo d) const {
    return std::string(demoName(d)) + "_" + animation + "_" + std::to_string(int(time * 100)) + "_" +
           std::to_string(int(yaw * 100));
  }
};

class DemoFaults : public DemoFrame {
 protected:
  // The faults of each sample: every sample drawn from `plain` first, then
  // (the world made afresh, as resources are kept by path) from `keyed`.
  std::vector<PictureFaults> faultsOf(Demo d, const std::vector<Sample>& samples, const GameFiles& plain,
                                      const GameFiles& keyed) {
    std::vector<std::vector<bool>> background;
    useFiles(plain);
    for (const Sample& s : samples) background.push_back(backgroundOf(frame(d, s), kBackground));
    startAfresh();
    useFiles(keyed);
    std::vector<PictureFaults> out;
    if (!makeDevice()) return out;
    for (size_t i = 0; i < samples.size(); ++i) {
      const gfx::PixelImage picture = frame(d, samples[i]);
      out.push_back(findPictureFaults(picture, kBackground, background[i]));
      const PictureFaults& f = out.back();
      if (f.pieces != 1 || f.insidePixels > kStrayInside || f.whitePixels != 0 || f.keyPixels > kStrayInside)
        keepFaulty(picture, samples[i].name(d));
    }
    return out;
  }

 private:
  gfx::PixelImage frame(Demo d, const Sample& s) {
    cameraYaw = s.yaw;
    return render(d, s.animation, s.time);
  }
};

class DemoFaultSweep : public DemoFaults, public ::testing::WithParamInterface<Demo> {};

TEST_P(DemoFaultSweep, WholeClosedAndLayeredInEveryAnimation) {
  QORIN_REQUIRE_FRAME_DEVICE();
  const Demo d = GetParam();
  const auto animations = demo::demoAnimations(kindOf(d));
  ASSERT_FALSE(animations.empty());
  std::vector<Sample> samples;
  for (const auto& animation : animations)
    for (float fraction : {0.15f, 0.5f, 0.85f})
      for (float yaw : {0.0f, kPi / 2, kPi}) samples.push_back({animation.name, fraction * animation.seconds, yaw});
  const std::vector<PictureFaults> faults = faultsOf(d, samples, demoFiles(), keyedDemoFiles());
  ASSERT_EQ(faults.size(), samples.size());
  for (size_t i = 0; i < samples.size(); ++i) {
    const PictureFaults& f = faults[i];
    const std::string at = samples[i].name(d) + ": " + f.where;
    EXPECT_EQ(f.pieces, 1) << at;
    // Where two surfaces cross, depth precision lets a stray pixel through;
    // a slit, a seam's specks or a piece poking through are many more.
    EXPECT_LE(f.insidePixels, kStrayInside) << at;
    EXPECT_EQ(f.whitePixels, 0) << at;
    EXPECT_LE(f.keyPixels, kStrayInside) << at;
  }
}

INSTANTIATE_TEST_SUITE_P(EveryCharacter, DemoFaultSweep,
                         ::testing::Values(Demo::Aldric, Demo::Mira, Demo::Bird, Demo::Blob, Demo::Sword),
                         [](const ::testing::TestParamInfo<Demo>& info) { return std::string(demoName(info.param)); });

// --- The check finds faults made on purpose ------------------------------------

const std::string kTravellerFolder = "chara/equipment/e6001/model/";

// Aldric's trousers with each knee two rigid pieces that meet only at rest.
tools::MdlDef trousersWithRigidKnees() {
  const demo::SkeletonDef s = demo::humanSkeleton(demo::kRaceMain);
  const demo::BodyChains b = demo::bodyChains(s);
  demo::MeshBuilder m(s);
  m.part(demo::equipmentMaterial(demo::kSetTraveller, "dwn"));
  demo::trunkBelowWaist(m, b, demo::Clearance::trousers, kCloth);
  for (int side = 0; side < 2; ++side) {
    const std::string sd = side == 0 ? "_l" : "_r";
    const int thigh = s.find("j_asi_a" + sd), shin = s.find("j_asi_b" + sd);
    demo::SweepStyle upper, lower;
    upper.band = lower.band = kCloth;
    upper.closeFirst = true;
    upper.reskin = [thigh](const demo::Skin&, demo::Vec3) { return demo::rigid(thigh); };
    lower.reskin = [shin](const demo::Skin&, demo::Vec3) { return demo::rigid(shin); };
    lower.tuckLast = true;
    const demo::Profile profile = demo::ellipseProfile(14, demo::Clearance::trousers);
    m.sweep(b.legs[side], 0, b.knee, profile, upper);
    m.sweep(b.legs[side], b.knee, b.ankle, profile, lower);
  }
  return m.build();
}

// Aldric's trousers standing further out than his tunic.
tools::MdlDef trousersOverTheTunic() {
  const demo::SkeletonDef s = demo::humanSkeleton(demo::kRaceMain);
  const demo::BodyChains b = demo::bodyChains(s);
  demo::MeshBuilder m(s);
  m.part(demo::equipmentMaterial(demo::kSetTraveller, "dwn"));
  m.coveredBy(demo::equipmentMaterial(demo::kSetTraveller, "dwn", true), demo::above(b.trunk.rings[b.hip].centre.y));
  const float tooWide = demo::Clearance::shirt + 0.015f * k;
  demo::trunkBelowWaist(m, b, tooWide, kCloth);
  demo::legs(m, b, tooWide, kCloth);
  return m.build();
}

// Aldric's tunic with a flat cape close behind the back.
tools::MdlDef tunicWithFlatCape() {
  const demo::SkeletonDef s = demo::humanSkeleton(demo::kRaceMain);
  const demo::BodyChains b = demo::bodyChains(s);
  const std::string material = demo::equipmentMaterial(demo::kSetTraveller, "top");
  demo::MeshBuilder m(s);
  m.part(material);
  m.coveredBy(demo::equipmentMaterial(demo::kSetTraveller, "top", true),
              demo::underBackShell(b, b.hip + 1, b.trunk.ringOfPoint[5], 1.0f));
  demo::trunkAboveWaist(m, b, b.hip, demo::Clearance::shirt, kCloth, demo::Clearance::trousers);
  m.coveredBy("", nullptr);
  demo::upperArms(m, b, demo::Clearance::shirt, kCloth);
  m.part("/mt_c0101b0001_a.mtrl");
  demo::neckSkin(m, b, kCloth);
  m.part(material, "atr_tv_b");
  const demo::Vec3 back = s.position("j_sebo_b") + demo::Vec3{0, 0.02f, -0.13f} * k;
  m.ellipsoidSplit(back, demo::Vec3{0.15f, 0.27f, 0.018f} * k, demo::rigid(s.find("j_sebo_c")),
                   demo::rigid(s.find("j_kosi")), back.y, 0.2f * k, kCloth, 12, 10);
  return m.build();
}

// The bird's legs ending at the ankle, short of the toes.
tools::MdlDef birdLegsShortOfTheToes() {
  const demo::SkeletonDef s = demo::demihumanSkeleton();
  demo::MeshBuilder m(s);
  m.part("/mt_d1001e0001_dwn_a.mtrl");
  for (const char* side : {"_l", "_r"}) {
    const std::string sd = side;
    m.limb({"j_asi_a" + sd, "j_asi_b" + sd, "j_asi_c" + sd}, {0.035f, 0.025f, 0.02f, 0.018f}, 0.0f, {0.5f, 0.75f}, 8);
  }
  return m.build();
}

class DemoFaultFound : public DemoFaults {
 protected:
  PictureFaults faultsWith(const std::string& path, const tools::MdlDef& model, Demo d, const char* animation, float time,
                           float yaw) {
    auto build = [&](bool keyed) {
      return buildDemoFiles([&](demo::DemoArchive& a) {
        a.keyed = keyed;
        a.replacedModels[path] = model;
      });
    };
    const std::vector<PictureFaults> f = faultsOf(d, {{animation, time, yaw}}, build(false), build(true));
    return f.empty() ? PictureFaults{} : f.front();
  }
};

TEST_F(DemoFaultFound, KneeOfTwoRigidPiecesOpensAGap) {
  QORIN_REQUIRE_FRAME_DEVICE();
  const PictureFaults f = faultsWith(kTravellerFolder + "c0101e6001_dwn.mdl", trousersWithRigidKnees(), Demo::Aldric,
                                   "cbbm_02f_lp0", 0.2f, 0.0f);
  EXPECT_GT(f.insidePixels, kStrayInside);
}

TEST_F(DemoFaultFound, FootApartFromItsShinSplitsTheSilhouette) {
  QORIN_REQUIRE_FRAME_DEVICE();
  const PictureFaults f = faultsWith("chara/demihuman/d1001/obj/equipment/e0001/model/d1001e0001_dwn.mdl",
                                   birdLegsShortOfTheToes(), Demo::Bird, "cbnm_id0", 0.5f, kPi / 2);
  EXPECT_GT(f.pieces, 1);
}

TEST_F(DemoFaultFound, TrousersThroughTheTunicShowTheKey) {
  QORIN_REQUIRE_FRAME_DEVICE();
  const PictureFaults f = faultsWith(kTravellerFolder + "c0101e6001_dwn.mdl", trousersOverTheTunic(), Demo::Aldric,
                                   "cbnm_id0", 0.5f, 0.0f);
  EXPECT_GT(f.keyPixels, kStrayInside);
}

TEST_F(DemoFaultFound, ShirtThroughAFlatCapeShowsTheKey) {
  QORIN_REQUIRE_FRAME_DEVICE();
  const PictureFaults f = faultsWith(kTravellerFolder + "c0101e6001_top.mdl", tunicWithFlatCape(), Demo::Aldric,
                                   "cbnm_01f_lp0", 0.3f, kPi);
  EXPECT_GT(f.keyPixels, kStrayInside);
}

}  // namespace
}  // namespace qorin::test
