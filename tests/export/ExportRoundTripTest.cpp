// The exported file read back, for every demo character and animation at
// sampled times: the body's bone world matrices equal the pose the animation
// gives (its local rotations as unit quaternions, which is all a glTF file can
// hold; the decoder's own are not normalised), the face and hair follow the
// head bone, and every joint's inverse bind matrix is the one the viewer's
// skinning uses at that time, race deformation included. Each export also
// passes the document's own consistency checks.
#include <gtest/gtest.h>

#include "anim/AnimationPose.h"
#include "export/CharacterExport.h"
#include "export/GltfCheck.h"
#include "tests/demo/DemoFixture.h"
#include "tests/export/GltfReader.h"

namespace qorin::test {
namespace {

glm::mat4 columnMatrix(const Matrix& m) { return glm::make_mat4(&m.m[0][0]); }

// The pose with every local rotation made a unit quaternion.
void normaliseRotations(SkeletonPose& pose) {
  std::vector<BoneTransform> local = pose.localTransforms();
  for (uint32_t b = 0; b < local.size(); ++b) {
    Vector4& q = local[b].rotation;
    const float n = std::sqrt(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w);
    if (n > 0) q = {q.x / n, q.y / n, q.z / n, q.w / n};
    pose.setLocalTransform(b, local[b]);
  }
}

::testing::AssertionResult nearMatrix(const glm::mat4& got, const glm::mat4& want, float tolerance) {
  for (int c = 0; c < 4; ++c)
    for (int r = 0; r < 4; ++r)
      if (std::fabs(got[c][r] - want[c][r]) > tolerance)
        return ::testing::AssertionFailure() << "column " << c << " row " << r << ": got " << got[c][r] << " want "
                                             << want[c][r];
  return ::testing::AssertionSuccess();
}

// The character's height from the positions' bounds, for the tolerance.
float heightOf(const GltfFile& file) {
  float low = 1e30f, high = -1e30f;
  for (const auto& mesh : file.json["meshes"])
    for (const auto& p : mesh["primitives"]) {
      const auto& a = file.json["accessors"][p["attributes"]["POSITION"].get<int>()];
      low = std::min(low, a["min"][1].get<float>());
      high = std::max(high, a["max"][1].get<float>());
    }
  return std::max(high - low, 0.1f);
}

class ExportRoundTripTest : public DemoFrame, public ::testing::WithParamInterface<Demo> {
 protected:
  // Exports the character shown at rest with all its animations.
  GltfFile exportShown(std::vector<exporter::AnimationRef>& animations) {
    CQorinCharactor* character = frame.currentCharacter();
    EXPECT_NE(character, nullptr);
    if (!character) return {};
    animations = exporter::listAnimations(*character);
    gltf::Document document;
    std::string error;
    EXPECT_TRUE(exporter::buildDocument(*character, animations, document, error)) << error;
    const std::vector<uint8_t> glb = document.glbBytes();
    // The document's own consistency checks hold for every character.
    for (const std::string& problem : gltf::checkGlb(glb)) ADD_FAILURE() << problem;
    return GltfFile::fromGlb(glb);
  }
};

TEST_P(ExportRoundTripTest, BonesAndJointsFollowTheViewerAtEverySampledTime) {
  if (!makeDevice()) GTEST_SKIP() << "no device";
  render(GetParam(), "", 0.0f);
  std::vector<exporter::AnimationRef> animations;
  const GltfFile file = exportShown(animations);
  ASSERT_FALSE(file.json.is_null());
  ASSERT_EQ(file.json["animations"].size(), animations.size());
  ASSERT_FALSE(animations.empty());
  const float tolerance = 1e-4f * heightOf(file);
  float largestViewerDifference = 0.0f;
  const auto& nodes = file.json["nodes"];

  for (size_t a = 0; a < animations.size(); ++a) {
    const auto& animation = file.json["animations"][a];
    ASSERT_EQ(animation["name"], animations[a].name);
    const std::vector<float> times = file.floats(animation["samplers"][0]["input"].get<int>());
    ASSERT_GE(times.size(), 2u);
    for (size_t k : {size_t(0), times.size() / 3, times.size() - 1}) {
      SCOPED_TRACE(animations[a].name + " at " + std::to_string(times[k]));
      const std::vector<glm::mat4> worlds = file.worlds(&animation, k);

      // The viewer at that time.
      render(GetParam(), animations[a].name, times[k]);
      CQorinCharactor* character = frame.currentCharacter();
      ASSERT_NE(character, nullptr);
      SkeletonPose pose;
      poseSkeleton(*character->skeleton(kRoleBase), animations[a].file, animations[a].entry, times[k], pose);
      normaliseRotations(pose);
      int baseHead = -1;
      for (size_t n = 0; n < nodes.size(); ++n) {
        const auto& extras = nodes[n].value("extras", nlohmann::json::object());
        if (extras.value("role", "") != "base") continue;
        const uint32_t bone = extras["bone"];
        if (nodes[n]["name"] == "j_kao") baseHead = int(n);
        EXPECT_TRUE(nearMatrix(worlds[n], columnMatrix(toMatrix(pose.getModelTransform(bone))), tolerance))
            << nodes[n]["name"];
      }
      for (size_t n = 0; n < nodes.size(); ++n) {
        const std::string role = nodes[n].value("extras", nlohmann::json::object()).value("role", "");
        if ((role == "face" || role == "hair") && nodes[n]["name"] == "j_kao" && baseHead >= 0)
          EXPECT_TRUE(nearMatrix(worlds[n], worlds[baseHead], tolerance)) << role;
      }

      for (const auto& node : nodes) {
        if (!node.contains("skin")) continue;
        const uint32_t slot = node["extras"]["slot"];
        const auto& skin = file.json["skins"][node["skin"].get<int>()];
        const std::vector<float> inverseBinds = file.floats(skin["inverseBindMatrices"].get<int>());
        for (size_t j = 0; j < skin["joints"].size(); ++j) {
          const int jointNode = skin["joints"][j];
          const glm::mat4 inverseBind = glm::make_mat4(&inverseBinds[j * 16]);
          // The viewer's skinning matrix is inverse(bind) * animated: the bind
          // side it uses at this time. Identity for a bone the skeleton lacks.
          glm::mat4 want(1.0f);
          const auto& extras = nodes[jointNode].value("extras", nlohmann::json::object());
          if (extras.contains("bone")) {
            const uint32_t bone = extras["bone"];
            const std::string role = extras["role"];
            int r = 0;
            while (r < kSkeletonRoleCount && role != skeletonRoleName(r)) ++r;
            ASSERT_LT(r, kSkeletonRoleCount);
            Matrix skinning;
            ASSERT_TRUE(character->getJointMatrix(slot, bone, skinning));
            const glm::mat4 animated = columnMatrix(toMatrix(character->animatedPose(r).getModelTransform(bone)));
            want = glm::inverse(animated) * columnMatrix(skinning);
          }
          EXPECT_TRUE(nearMatrix(inverseBind, want, tolerance))
              << node["name"] << " joint " << j << " " << nodes[jointNode]["name"];
          // How far the file's joint matrix is from the viewer's own, whose
          // rotations are not unit quaternions: recorded, not asserted.
          if (extras.contains("bone")) {
            Matrix skinning;
            character->getJointMatrix(slot, extras["bone"].get<uint32_t>(), skinning);
            const glm::mat4 viewer = columnMatrix(skinning), file = worlds[jointNode] * inverseBind;
            for (int c = 0; c < 4; ++c)
              for (int r = 0; r < 3; ++r)
                largestViewerDifference = std::max(largestViewerDifference, std::fabs(viewer[c][r] - file[c][r]));
          }
        }
      }
    }
  }
  RecordProperty("largest_viewer_joint_difference", std::to_string(largestViewerDifference));
  RecordProperty("height", std::to_string(heightOf(file)));
}

INSTANTIATE_TEST_SUITE_P(EveryDemoCharacter, ExportRoundTripTest,
                         ::testing::Values(Demo::Aldric, Demo::Mira, Demo::Bird, Demo::Blob, Demo::Sword),
                         [](const auto& info) { return std::string(demoName(info.param)); });

}  // namespace
}  // namespace qorin::test
