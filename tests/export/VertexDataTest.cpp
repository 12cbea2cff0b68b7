// Vertex data a glTF file may hold whatever a model's bytes were (the export
// fuzz target found tangents of zero length and values that are not
// numbers): makeExportable leaves only finite numbers and unit normals, and
// computeTangents gives unit tangents across the normal for degenerate and
// extreme triangles.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "export/MeshVertices.h"
#include "export/TangentSpace.h"

namespace qorin::exporter {
namespace {

constexpr float kInf = std::numeric_limits<float>::infinity();
const float kNan = std::numeric_limits<float>::quiet_NaN();
constexpr float kHuge = 3e38f;

float length3(const std::array<float, 4>& v) {
  return float(std::sqrt(double(v[0]) * v[0] + double(v[1]) * v[1] + double(v[2]) * v[2]));
}

TEST(VertexData, OnlyFiniteNumbersAndUnitNormalsRemain) {
  MeshVertices v;
  v.count = 4;
  v.position = {{1, kNan, 3, 1}, {kInf, -kInf, 0, 1}, {kHuge, kHuge, kHuge, 1}, {0, 0, 0, 1}};
  v.normal = {{0, 0, 0, 0}, {kHuge, kHuge, 0, 0}, {kNan, 1, 0, 0}, {0, 3, 4, 0}};
  v.texcoord = {{kNan, 0.5f, 0, 0}, {0, 0, 0, 0}, {1, 1, 0, 0}, {0, kInf, 0, 0}};
  v.weights = {{kInf, 1, 0, 0}, {kNan, 0, 0, 0}, {1, 0, 0, 0}, {0.5f, 0.5f, 0, 0}};
  makeExportable(v);
  for (const auto* values : {&v.position, &v.normal, &v.texcoord, &v.weights})
    for (const auto& value : *values)
      for (float c : value) EXPECT_TRUE(std::isfinite(c));
  EXPECT_EQ(v.position[0][1], 0.0f);
  EXPECT_EQ(v.position[2][0], kHuge) << "a large finite value is kept";
  EXPECT_EQ(v.weights[0][0], 0.0f);
  for (const auto& n : v.normal) EXPECT_NEAR(length3(n), 1.0f, 1e-6f);
  EXPECT_EQ(v.normal[0], (std::array<float, 4>{0, 0, 1, 0})) << "no direction: up the z axis";
  EXPECT_NEAR(v.normal[1][0], 0.70710678f, 1e-6f) << "large components keep their direction";
  EXPECT_EQ(v.normal[3], (std::array<float, 4>{0, 0.6f, 0.8f, 0}));
}

struct TangentCase {
  const char* name;
  std::vector<std::array<float, 4>> positions, texcoords;
};

class Tangents : public ::testing::TestWithParam<TangentCase> {};

TEST_P(Tangents, AreUnitAndAcrossTheNormal) {
  const TangentCase& c = GetParam();
  const std::vector<std::array<float, 4>> normals(3, {0, 0, 1, 0});
  const auto tangents = computeTangents(c.positions, normals, c.texcoords, {0, 1, 2});
  ASSERT_EQ(tangents.size(), 3u);
  for (const auto& t : tangents) {
    EXPECT_NEAR(length3(t), 1.0f, 1e-5f) << t[0] << " " << t[1] << " " << t[2];
    EXPECT_NEAR(t[2], 0.0f, 1e-5f) << "across the normal";
    EXPECT_EQ(std::fabs(t[3]), 1.0f);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Triangles, Tangents,
    ::testing::Values(
        TangentCase{"Ordinary", {{0, 0, 0, 1}, {1, 0, 0, 1}, {0, 1, 0, 1}}, {{0, 0, 0, 0}, {1, 0, 0, 0}, {0, 1, 0, 0}}},
        TangentCase{"OneTexturePoint", {{0, 0, 0, 1}, {1, 0, 0, 1}, {0, 1, 0, 1}}, {{0.5f, 0.5f, 0, 0}, {0.5f, 0.5f, 0, 0}, {0.5f, 0.5f, 0, 0}}},
        // A texture area so small its reciprocal times the edges overflows a float.
        TangentCase{"HugeEdgesTinyTextureArea",
                    {{0, 0, 0, 1}, {kHuge, 0, 0, 1}, {0, kHuge, 0, 1}},
                    {{0, 0, 0, 0}, {1e-10f, 0, 0, 0}, {0, 1e-10f, 0, 0}}},
        TangentCase{"HugeEdges", {{-kHuge, 0, 0, 1}, {kHuge, 0, 0, 1}, {0, kHuge, 0, 1}},
                    {{0, 0, 0, 0}, {1, 0, 0, 0}, {0, 1, 0, 0}}}),
    [](const ::testing::TestParamInfo<TangentCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace qorin::exporter
