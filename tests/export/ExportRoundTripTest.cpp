// The exported file read back, for every demo character and animation at
// sampled times: the body's bone world matrices equal the pose the animation
// gives (its local rotations as unit quaternions, which is all a glTF file can
// hold; the decoder's own are not normalised), the face and hair follow the
// head bone, the headgear's and top's stay at rest, and every joint a model's
// vertices use has the inverse bind matrix the viewer's skinning uses at that
// time, race deformation included. One joint list holds every bone once. Each
// export also passes the document's own consistency checks.
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <set>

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

int roleNamed(const std::string& name) {
  int r = 0;
  while (r < kSkeletonRoleCount && name != skeletonRoleName(r)) ++r;
  return r;
}

// The joints a skinned node's vertices name with weight.
std::set<size_t> usedJoints(const GltfFile& file, const nlohmann::json& node) {
  std::set<size_t> used;
  for (const auto& p : file.json["meshes"][node["mesh"].get<int>()]["primitives"]) {
    const std::vector<float> weights = file.floats(p["attributes"]["WEIGHTS_0"].get<int>());
    const auto& a = file.json["accessors"][p["attributes"]["JOINTS_0"].get<int>()];
    const auto& view = file.json["bufferViews"][a["bufferView"].get<int>()];
    const size_t at = view.value("byteOffset", 0) + a.value("byteOffset", 0);
    for (size_t k = 0; k < weights.size(); ++k) {
      uint16_t joint = 0;
      std::memcpy(&joint, file.bin.data() + at + k * 2, 2);
      if (weights[k] > 0) used.insert(joint);
    }
  }
  return used;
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
      // Every other skeleton as the viewer poses it, from that normalised
      // pose: the face and hair with their "j_kao" at the body's, the rest
      // at their reference pose.
      const CQorinSkeleton* base = character->skeleton(kRoleBase);
      std::array<SkeletonPose, kSkeletonRoleCount> poses;
      for (int r = 1; r < kSkeletonRoleCount; ++r) {
        const CQorinSkeleton* skeleton = character->skeleton(r);
        if (!skeleton || !skeleton->skeleton) continue;
        poses[r].setSkeleton(skeleton->skeleton);
        const int32_t head = skeleton->findBone("j_kao"), baseHead = base->findBone("j_kao");
        if ((r == kRoleFace || r == kRoleHair) && head >= 0 && baseHead >= 0)
          poses[r].setLocalTransform(uint32_t(head), pose.getModelTransform(uint32_t(baseHead)));
      }
      // Each bone of each skeleton is one node (or named in the "also" of
      // the node that stands for it) and lies where its pose has it.
      for (size_t n = 0; n < nodes.size(); ++n) {
        const auto& extras = nodes[n].value("extras", nlohmann::json::object());
        if (!extras.contains("bone")) continue;
        std::vector<nlohmann::json> bones{extras};
        for (const auto& also : extras.value("also", nlohmann::json::array())) bones.push_back(also);
        for (const auto& b : bones) {
          const int r = roleNamed(b["role"]);
          ASSERT_LT(r, kSkeletonRoleCount);
          EXPECT_EQ(b["skeleton"], character->skeletonPath(r));
          const uint32_t bone = b["bone"];
          SkeletonPose& p = r == kRoleBase ? pose : poses[r];
          EXPECT_TRUE(nearMatrix(worlds[n], columnMatrix(toMatrix(p.getModelTransform(bone))), tolerance))
              << nodes[n]["name"] << " as " << b.dump();
        }
      }

      for (const auto& node : nodes) {
        if (!node.contains("skin")) continue;
        const uint32_t slot = node["extras"]["slot"];
        int slotRole = 0;
        while (slotRole < kSkeletonRoleCount && character->skeleton(slotRole) != character->getSkeleton(slot)) ++slotRole;
        ASSERT_LT(slotRole, kSkeletonRoleCount);
        const auto& skin = file.json["skins"][node["skin"].get<int>()];
        const std::vector<float> inverseBinds = file.floats(skin["inverseBindMatrices"].get<int>());
        for (size_t j : usedJoints(file, node)) {
          const int jointNode = skin["joints"][j];
          const glm::mat4 inverseBind = glm::make_mat4(&inverseBinds[j * 16]);
          // The bone of the model's own skeleton this joint stands for.
          const auto& extras = nodes[jointNode].value("extras", nlohmann::json::object());
          int bone = -1;
          if (extras.contains("bone") && roleNamed(extras["role"]) == slotRole) bone = extras["bone"];
          for (const auto& also : extras.value("also", nlohmann::json::array()))
            if (roleNamed(also["role"]) == slotRole) bone = also["bone"];
          // The viewer's skinning matrix is inverse(bind) * animated: the bind
          // side it uses at this time. Identity for a bone the skeleton lacks
          // (a node that never moves).
          glm::mat4 want(1.0f);
          Matrix skinning;
          if (bone >= 0) {
            ASSERT_TRUE(character->getJointMatrix(slot, uint32_t(bone), skinning));
            const glm::mat4 animated =
                columnMatrix(toMatrix(character->animatedPose(slotRole).getModelTransform(uint32_t(bone))));
            want = glm::inverse(animated) * columnMatrix(skinning);
          } else {
            EXPECT_TRUE(nearMatrix(worlds[jointNode], glm::mat4(1.0f), tolerance)) << nodes[jointNode]["name"];
          }
          EXPECT_TRUE(nearMatrix(inverseBind, want, tolerance))
              << node["name"] << " joint " << j << " " << nodes[jointNode]["name"];
          // How far the file's joint matrix is from the viewer's own, whose
          // rotations are not unit quaternions: recorded, not asserted.
          if (bone >= 0) {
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

// One armature: every skin has the same joints, which are every bone of every
// skeleton once (the face's and hair's "j_kao" in the body's, named under
// "also"), the nodes that group the still skeletons, and nothing else but a
// node that never moves; every name is its own (checkGlb).
TEST_P(ExportRoundTripTest, OneJointListHoldsEveryBoneOnce) {
  if (!makeDevice()) GTEST_SKIP() << "no device";
  render(GetParam(), "", 0.0f);
  std::vector<exporter::AnimationRef> animations;
  const GltfFile file = exportShown(animations);
  ASSERT_FALSE(file.json.is_null());
  CQorinCharactor* character = frame.currentCharacter();
  const auto& nodes = file.json["nodes"];
  const auto& skins = file.json["skins"];
  ASSERT_FALSE(skins.empty());
  for (const auto& skin : skins) EXPECT_EQ(skin["joints"], skins[0]["joints"]);
  std::vector<int> parent(nodes.size(), -1);
  for (size_t n = 0; n < nodes.size(); ++n)
    for (const auto& c : nodes[n].value("children", nlohmann::json::array())) parent[c.get<int>()] = int(n);
  auto under = [&](int n, int ancestor) {
    for (int at = parent[n]; at >= 0; at = parent[at])
      if (at == ancestor) return true;
    return false;
  };

  std::set<std::pair<int, uint32_t>> bones;  // (role, bone) the joints stand for
  std::set<int> joints;
  int baseHead = -1;
  for (const auto& j : skins[0]["joints"]) {
    const int n = j.get<int>();
    joints.insert(n);
    const auto& extras = nodes[n].value("extras", nlohmann::json::object());
    const std::string name = nodes[n]["name"];
    if (!extras.contains("bone")) {
      // A still skeleton's group, or the node of bones a skeleton lacks.
      if (extras.contains("role"))
        EXPECT_EQ(name, extras["role"].get<std::string>());
      else
        EXPECT_EQ(name, "unbound");
      continue;
    }
    const int role = roleNamed(extras["role"]);
    EXPECT_TRUE(bones.insert({role, extras["bone"].get<uint32_t>()}).second) << name;
    if (role == kRoleBase && name == "j_kao") baseHead = n;
    for (const auto& also : extras.value("also", nlohmann::json::array())) {
      EXPECT_EQ(name, "j_kao");
      EXPECT_TRUE(bones.insert({roleNamed(also["role"]), also["bone"].get<uint32_t>()}).second);
    }
  }
  // Every other node is the root or a model's.
  for (size_t n = 1; n < nodes.size(); ++n)
    if (!joints.count(int(n))) EXPECT_TRUE(nodes[n].contains("mesh")) << nodes[n]["name"];

  size_t skeletonBones = 0;
  for (int r = 0; r < kSkeletonRoleCount; ++r) {
    const CQorinSkeleton* skeleton = character->skeleton(r);
    if (!skeleton || !skeleton->skeleton) continue;
    const hkaSkeleton& havok = *skeleton->skeleton;
    skeletonBones += havok.referencePose.size();
    for (uint32_t b = 0; b < havok.referencePose.size(); ++b) {
      SCOPED_TRACE(std::string(skeletonRoleName(r)) + " " + havok.bones[b].name);
      EXPECT_TRUE(bones.count({r, b}));
    }
    if (r == kRoleBase) continue;
    // Where each of its bones went: the face and hair below the body's head,
    // the headgear and top still in a group named by their role.
    for (size_t n = 0; n < nodes.size(); ++n) {
      const auto& extras = nodes[n].value("extras", nlohmann::json::object());
      if (!extras.contains("bone") || roleNamed(extras["role"]) != r) continue;
      const std::string name = nodes[n]["name"];
      const std::string prefix = std::string(skeletonRoleName(r)) + ":";
      if (r == kRoleFace || r == kRoleHair) {
        ASSERT_GE(baseHead, 0);
        EXPECT_TRUE(under(int(n), baseHead)) << name;
        EXPECT_EQ(name, havok.bones[extras["bone"].get<uint32_t>()].name);
      } else {
        EXPECT_EQ(name, prefix + havok.bones[extras["bone"].get<uint32_t>()].name);
        EXPECT_FALSE(under(int(n), baseHead)) << name;
        int group = int(n);
        while (parent[group] > 0) group = parent[group];
        EXPECT_EQ(nodes[group]["name"], skeletonRoleName(r));
      }
    }
  }
  EXPECT_EQ(bones.size(), skeletonBones);
  RecordProperty("joints", std::to_string(joints.size()));
  RecordProperty("skins", std::to_string(skins.size()));
}

INSTANTIATE_TEST_SUITE_P(EveryDemoCharacter, ExportRoundTripTest,
                         ::testing::Values(Demo::Aldric, Demo::Mira, Demo::Bird, Demo::Blob, Demo::Sword),
                         [](const auto& info) { return std::string(demoName(info.param)); });

}  // namespace
}  // namespace qorin::test
