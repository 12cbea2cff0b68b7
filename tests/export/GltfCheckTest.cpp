// The document's own consistency checks (gltf::checkGlb): a small skinned,
// animated triangle built with the document's own calls passes; each fault a
// table case puts into it is named. The exports of the demo's characters
// pass too (ExportRoundTripTest), and the fuzz target fuzz_export holds every
// export it makes to them.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

#include "export/GltfCheck.h"
#include "export/GltfDocument.h"

namespace qorin::gltf {
namespace {

// What the triangle is made of; a case changes some of it.
struct Triangle {
  // Three vertices, at the origin, one unit along x and one unit along y, drawn as the single
  // triangle 0, 1, 2.
  std::vector<float> positions = {0, 0, 0, 1, 0, 0, 0, 1, 0};
  std::vector<uint32_t> indices = {0, 1, 2};
  // Four joint slots per vertex: vertex 0 names joint 0, and vertices 1 and 2 name joint 1 in
  // their first slot and joint 0 after it.
  std::vector<uint16_t> joints = {0, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0};
  // Four weights per vertex, each set adding to 1; vertex 2 puts 0.25 on joint 1 and 0.75 on joint
  // 0.
  std::vector<float> weights = {1, 0, 0, 0, 1, 0, 0, 0, 0.25f, 0.75f, 0, 0};
  // Both counts match the two joints, nodes 0 and 1, so raising skinJoints alone leaves the
  // inverse binds one short.
  int skinJoints = 2, inverseBinds = 2;
  std::vector<float> times = {0.0f, 0.5f};
  // Two xyzw quaternions: the identity, then a quarter turn about z, whose two 0.70710678
  // components square and sum to 1.
  std::vector<float> rotations = {0, 0, 0, 1, 0, 0, 0.70710678f, 0.70710678f};
  // Changes made to the JSON once it is built.
  std::function<void(Json&)> edit;
};

// Builds the scene with the document's own calls: node 0 is root, 1 is bone (root's child), 2 is
// third (no parent, in no scene) and 3 is the skinned mesh; the cases' edits index these
// positions.
std::vector<uint8_t> build(const Triangle& t) {
  Document d;
  d.push("nodes", {{"name", "root"}, {"children", {1}}});
  d.push("nodes", {{"name", "bone"}});
  d.push("nodes", {{"name", "third"}});
  std::vector<float> identity;
  // One identity per inverse bind: of 16 entries, i % 5 == 0 picks 0, 5, 10 and 15, the diagonal.
  for (int m = 0; m < t.inverseBinds; ++m)
    for (int i = 0; i < 16; ++i) identity.push_back(i % 5 == 0 ? 1.0f : 0.0f);
  const int binds = d.addFloats(identity, "MAT4", 16, 0, false);
  Json joints = Json::array();
  // Joints are nodes 0 up to skinJoints - 1, so by default root and bone, one tree under node 0.
  for (int j = 0; j < t.skinJoints; ++j) joints.push_back(j);
  d.push("skins", {{"joints", joints}, {"inverseBindMatrices", binds}});
  Json attributes;
  // Vertex attributes go to views targeted at kArrayBuffer; the bind matrices, times and rotations
  // pass 0 instead.
  attributes["POSITION"] = d.addFloats(t.positions, "VEC3", 3, kArrayBuffer, true);
  attributes["JOINTS_0"] = d.addJoints(t.joints);
  attributes["WEIGHTS_0"] = d.addFloats(t.weights, "VEC4", 4, kArrayBuffer, false);
  const int indices = d.addIndices(t.indices);
  // Mode 4 is glTF's triangle list, so the index count must be a multiple of 3.
  d.push("meshes", {{"primitives", Json::array({{{"attributes", attributes}, {"indices", indices}, {"mode", 4}}})}});
  // Pushed after the mesh and skin exist so that it is nodes[3], the index the scene and the
  // skin-removal case use.
  d.push("nodes", {{"name", "mesh"}, {"mesh", 0}, {"skin", 0}});
  // Scene roots 0 and 3 are nobody's children, which the root-with-a-parent case breaks by listing
  // node 1.
  d.push("scenes", {{"nodes", {0, 3}}});
  const int input = d.addFloats(t.times, "SCALAR", 1, 0, true);
  const int output = d.addFloats(t.rotations, "VEC4", 4, 0, false);
  // One LINEAR channel turns the bone, node 1, through the two rotation keys, one for each time.
  d.push("animations", {{"channels", Json::array({{{"sampler", 0}, {"target", {{"node", 1}, {"path", "rotation"}}}}})},
                        {"samplers", Json::array({{{"input", input}, {"output", output}, {"interpolation", "LINEAR"}}})}});
  // Edits run on the finished JSON, after every index above is settled, so a case can break
  // references the document would not write; glbBytes then packs the edited JSON.
  if (t.edit) t.edit(d.json());
  return d.glbBytes();
}

// Each problem goes on its own line with a trailing newline, so a case can find its phrase
// anywhere, and exact comparisons must include the final newline.
std::string joined(const std::vector<std::string>& problems) {
  std::string all;
  for (const std::string& p : problems) all += p + "\n";
  return all;
}

// The untouched triangle must give no problem at all; on failure the whole list is printed.
TEST(GltfCheck, TheTrianglePasses) {
  const std::vector<std::string> problems = checkGlb(build(Triangle{}));
  EXPECT_TRUE(problems.empty()) << joined(problems);
}

// One fault: fault edits a default Triangle before build, and named must appear somewhere in the
// joined problems.
struct FaultCase {
  const char* name;
  std::function<void(Triangle&)> fault;
  const char* named;  // a part of the problem it must give
};

class GltfCheckFault : public ::testing::TestWithParam<FaultCase> {};

TEST_P(GltfCheckFault, IsNamed) {
  Triangle t;
  GetParam().fault(t);
  const std::string problems = joined(checkGlb(build(t)));
  // Only containment is checked, so a fault that also trips other checks still passes while its
  // own phrase is present.
  EXPECT_NE(problems.find(GetParam().named), std::string::npos) << problems;
}

const float kNan = std::numeric_limits<float>::quiet_NaN();

// Each case's name becomes its test's name, so names must be unique and made only of letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Faults, GltfCheckFault,
    ::testing::Values(
        FaultCase{"IndexPastTheVertices", [](Triangle& t) { t.indices = {0, 1, 3}; }, "index 3 past the 3 vertices"},
        FaultCase{"PartOfATriangle", [](Triangle& t) { t.indices = {0, 1}; }, "not whole triangles"},
        FaultCase{"JointPastTheSkin", [](Triangle& t) { t.joints[8] = 2; }, "names a joint past the skin's 2"},
        FaultCase{"OneJointTwiceWithWeight",
                  [](Triangle& t) {
                    // Vertex 2 now names joint 1 in both weighted slots, 0.25 and 0.75; its
                    // weights still add to 1, so only the repeated joint is at fault.
                    t.joints[9] = 1;
                    t.joints[8] = 1;
                  },
                  "or one joint twice"},
        FaultCase{"WeightsNotAddingUpToOne", [](Triangle& t) { t.weights[9] = 0.5f; }, "do not add up to 1"},
        FaultCase{"AccessorPastItsView", [](Triangle& t) { t.edit = [](Json& j) { j["accessors"][1]["count"] = 4; }; },
                  "count 4 runs past its buffer view"},
        FaultCase{"ViewPastTheBuffer",
                  [](Triangle& t) { t.edit = [](Json& j) { j["bufferViews"][1]["byteLength"] = 4096; }; },
                  "bufferViews[1]: runs past the buffer"},
        FaultCase{"BoundsNotTheValues", [](Triangle& t) { t.edit = [](Json& j) { j["accessors"][1]["max"][1] = 2.0; }; },
                  "min or max of component 1 is not the values' bound"},
        FaultCase{"ANumberThatIsNone", [](Triangle& t) { t.positions[4] = kNan; }, "not finite"},
        FaultCase{"AttributesOfTwoCounts", [](Triangle& t) { t.weights.resize(8); }, "has another count than the rest"},
        FaultCase{"TimesNotRising", [](Triangle& t) { t.times = {0.5f, 0.5f}; }, "times not rising"},
        FaultCase{"AnOutputMissing", [](Triangle& t) { t.rotations.resize(4); }, "not one output a time"},
        FaultCase{"RotationNotUnit", [](Triangle& t) { t.rotations[3] = 2.0f; }, "rotation 0 not a unit quaternion"},
        FaultCase{"InverseBindsShort", [](Triangle& t) { t.skinJoints = 3; }, "not one inverse bind matrix a joint"},
        FaultCase{"ANodeWithTwoParents",
                  [](Triangle& t) { t.edit = [](Json& j) { j["nodes"][2]["children"] = {1}; }; },
                  "nodes[1]: a child of two nodes"},
        FaultCase{"ParentsInACycle",
                  [](Triangle& t) {
                    // With node 0 already the parent of 1, these links make 0 to 1 to 2 and back
                    // to 0, a loop in which every node has a parent.
                    t.edit = [](Json& j) {
                      j["nodes"][1]["children"] = {2};
                      j["nodes"][2]["children"] = {0};
                    };
                  },
                  "its parents run in a cycle"},
        FaultCase{"ASkinOfNoNode", [](Triangle& t) { t.edit = [](Json& j) { j["skins"][0]["joints"][1] = 17; }; },
                  "a joint that is no node"},
        FaultCase{"AChannelOfNoNode",
                  [](Triangle& t) { t.edit = [](Json& j) { j["animations"][0]["channels"][0]["target"]["node"] = 9; }; },
                  "channel 0: no such node"},
        FaultCase{"ASkinnedMeshWithoutItsSkin", [](Triangle& t) { t.edit = [](Json& j) { j["nodes"][3].erase("skin"); }; },
                  "a skinned mesh without a skin"},
        FaultCase{"TwoNodesOfOneName", [](Triangle& t) { t.edit = [](Json& j) { j["nodes"][2]["name"] = "bone"; }; },
                  "nodes[2]: the name of nodes[1]"},
        FaultCase{"JointsOfTwoTrees", [](Triangle& t) { t.edit = [](Json& j) { j["skins"][0]["joints"] = {1, 2}; }; },
                  "skins[0]: joints without a common root"},
        FaultCase{"ASkeletonRootBesideTheJoints",
                  [](Triangle& t) { t.edit = [](Json& j) { j["skins"][0]["skeleton"] = 2; }; },
                  "skins[0]: joints without a common root"},
        FaultCase{"ARootThatHasAParent", [](Triangle& t) { t.edit = [](Json& j) { j["scenes"][0]["nodes"] = {1}; }; },
                  "a root node that has a parent"}),
    [](const ::testing::TestParamInfo<FaultCase>& info) { return std::string(info.param.name); });

// The container itself, from hand-written bytes: a header and an empty JSON
// chunk whose lengths disagree with the file.
TEST(GltfCheck, TheContainersLengthsAreChecked) {
  // The length 32 is 12 header bytes plus 8 chunk-header bytes plus 12 JSON bytes; the JSON is 8
  // characters padded with four spaces to the 12 the chunk claims.
  const std::vector<uint8_t> good = {'g', 'l', 'T', 'F', 2, 0, 0, 0, 32, 0, 0, 0,  // magic, version, length 32
                                     12, 0, 0, 0, 'J', 'S', 'O', 'N',              // JSON chunk of 12 bytes
                                     '{', '"', 'a', '"', ':', '{', '}', '}', ' ', ' ', ' ', ' '};
  // The container is sound, so the only problem left is the JSON's missing asset.version.
  EXPECT_EQ(joined(checkGlb(good)), "asset.version is not \"2.0\"\n");
  std::vector<uint8_t> longer = good;
  // The header now claims 40 bytes for a 32-byte file.
  longer[8] = 40;
  EXPECT_NE(joined(checkGlb(longer)).find("the header's length is not the file's"), std::string::npos);
  // Dropping the last 4 bytes leaves 28, so the 12-byte chunk at offset 20 would end at 32, past
  // the file; the header's 32 also disagrees, hence find rather than equality.
  std::vector<uint8_t> cut(good.begin(), good.end() - 4);
  EXPECT_NE(joined(checkGlb(cut)).find("runs past the file"), std::string::npos);
  // Three bytes cannot hold the 12-byte header, and that is the single problem reported.
  EXPECT_EQ(joined(checkGlb({'n', 'o', 't'})), "not a .glb (no glTF header)\n");
}

}  // namespace
}  // namespace qorin::gltf
