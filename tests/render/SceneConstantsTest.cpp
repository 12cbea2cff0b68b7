/*
 * Tests that updateSceneConstants reads the device's world, view and projection transforms and
 * writes derived matrix blocks, together with blocks of fixed initial values, into the shader
 * constant store under their ids. The fixture makes a small headless device; each test sets
 * transforms, runs the update, then reads blocks back with stored and slices them into four-float
 * registers with registers. Blocks edited through sceneConstants keep their values across updates
 * until the FreshState starts afresh, and without a device nothing is stored.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "FreshState.h"
#include "platform/math/D3DXMath.h"
#include "render/RenderDevice.h"
#include "render/SceneConstants.h"
#include "resource/ShaderStores.h"

namespace qorin {
namespace {

using Floats = std::vector<float>;

// Copies the stored value, or returns an empty vector for an absent id, so size and equality
// checks fail cleanly rather than touching null.
Floats stored(uint32_t id) {
  const std::vector<float>* value = findShaderConstant(id);
  return value ? *value : Floats{};
}
// Register n occupies floats 4n to 4n+3, so first 3 with count 4 takes floats 12 to 27; the block
// must hold at least (first + count) * 4 floats.
Floats registers(const Floats& block, size_t first, size_t count) {
  return Floats(block.begin() + first * 4, block.begin() + (first + count) * 4);
}

class SceneConstantsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string error;
    device = gfx::createHeadlessDevice(16, 16, &error);
    if (!device) GTEST_SKIP() << "no headless device: " << error;
  }
  // View: a translation by (1, 2, 3); projection: a scaling by (2, 4, 0.5);
  // both easy to invert and multiply by hand.
  void setTransforms(const Matrix& world) {
    // The values are stored transposed, so the view's translation (1, 2, 3) appears as the fourth
    // entry of each of the first three rows, as in the expected {1,0,0,1, 0,1,0,2, 0,0,1,3}.
    Matrix view, projection;
    matrixTranslation(view, 1, 2, 3);
    matrixScaling(projection, 2, 4, 0.5f);
    device->SetTransform(gfx::D3DTS_WORLD, &world);
    device->SetTransform(gfx::D3DTS_VIEW, &view);
    device->SetTransform(gfx::D3DTS_PROJECTION, &projection);
  }
  test::FreshState state;
  gfx::RefPtr<gfx::Device> device;
};

// The camera block is 28 registers: view at 0, inverse view at 3, view times projection at 6, its
// inverse at 10, inverse projection at 14, projection at 18, and six untouched registers from 22.
// Worked case: the translation (1, 2, 3) scaled by (2, 4, 0.5) gives (2, 8, 1.5), the fourth
// column of view times projection.
TEST_F(SceneConstantsTest, CameraBlockHoldsEveryTransposedMatrix) {
  setTransforms(Matrix{});
  updateSceneConstants(*device.get());
  const Floats camera = stored(kCameraParameterId);
  ASSERT_EQ(camera.size(), 28u * 4);
  struct Case {
    const char* what;
    size_t first, count;
    Floats expected;
  };
  for (const Case& c : std::vector<Case>{
           {"view", 0, 3, {1, 0, 0, 1, 0, 1, 0, 2, 0, 0, 1, 3}},
           {"inverse view", 3, 3, {1, 0, 0, -1, 0, 1, 0, -2, 0, 0, 1, -3}},
           {"view x projection", 6, 4, {2, 0, 0, 2, 0, 4, 0, 8, 0, 0, 0.5f, 1.5f, 0, 0, 0, 1}},
           {"inverse of view x projection", 10, 4, {0.5f, 0, 0, -1, 0, 0.25f, 0, -2, 0, 0, 2, -3, 0, 0, 0, 1}},
           {"inverse projection", 14, 4, {0.5f, 0, 0, 0, 0, 0.25f, 0, 0, 0, 0, 2, 0, 0, 0, 0, 1}},
           {"projection", 18, 4, {2, 0, 0, 0, 0, 4, 0, 0, 0, 0, 0.5f, 0, 0, 0, 0, 1}},
           {"never written", 22, 6, Floats(24, 0.0f)},
       }) {
    const Floats got = registers(camera, c.first, c.count);
    ASSERT_EQ(got.size(), c.expected.size());
    // Inverses are computed in float, so near-equality is used instead of exact comparison.
    for (size_t i = 0; i < got.size(); ++i) EXPECT_NEAR(got[i], c.expected[i], 1e-6f) << c.what << " float " << i;
  }
  // With the identity world the world-view block is the view's three rows.
  EXPECT_EQ(stored(kWorldViewId), registers(camera, 0, 3));
}

// World scaling by 2 is applied before the view, so the translation stays (1, 2, 3); the opposite
// order would double it to (2, 4, 6).
TEST_F(SceneConstantsTest, WorldViewIsWorldThenView) {
  Matrix world;
  matrixScaling(world, 2, 2, 2);
  setTransforms(world);
  updateSceneConstants(*device.get());
  EXPECT_EQ(stored(kWorldViewId), (Floats{2, 0, 0, 1, 0, 2, 0, 2, 0, 0, 2, 3}));
  // The world matrix does not reach the camera block's view rows.
  EXPECT_EQ(registers(stored(kCameraParameterId), 0, 3), (Floats{1, 0, 0, 1, 0, 1, 0, 2, 0, 0, 1, 3}));
}

// After FreshState each listed block exists with exactly these lengths and values; the ids are
// compared as they stand.
TEST_F(SceneConstantsTest, EveryBlockIsStoredUnderItsIdWithItsInitialValues) {
  setTransforms(Matrix{});
  updateSceneConstants(*device.get());
  struct Case {
    uint32_t id;
    Floats expected;
  };
  for (const Case& c : std::vector<Case>{
           {0x2A4B3583, Floats(36, 0.0f)},
           {0xA9442826, {0.00125f, 0.00125f, 0, 0, 1, 1, 1, 1, 1, 1, 1, 1, 1, 0.02f, 1, 1}},
           {0x20A30B34, {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 0.5f, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
           {0x77F6BFB3, {1, 1, 1, 1}},
           {0x3D086484, {0, 0, 0, 0, 5.5f, 7.0f, 0.1f, 0.5f}},
           {0xA296769F, {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0.1f, 0, 0.5f}},
           {0xEF4E7491, {1, 0, 0, 0}},
           {0x5B0F708C, {1, 1, 1, 1}},
       })
    EXPECT_EQ(stored(c.id), c.expected) << std::hex << c.id;
}

// Blocks edited between frames reach the store at the next update, and keep
// their values until edited again.
TEST_F(SceneConstantsTest, EditedBlocksAreUploadedAndKept) {
  setTransforms(Matrix{});
  SceneConstantBlocks& blocks = sceneConstants();
  // Register 8 is the last of the customize block's nine, floats 32 to 35 of its 36.
  blocks.customize[8] = {0.25f, 0.5f, 0.75f, 1};
  blocks.decalColor[0] = {0.1f, 0.2f, 0.3f, 0.4f};
  blocks.commonParameter[0].x = 1.0f / 800;
  updateSceneConstants(*device.get());
  EXPECT_EQ(registers(stored(kCustomizeParameterId), 8, 1), (Floats{0.25f, 0.5f, 0.75f, 1}));
  EXPECT_EQ(stored(kDecalColorId), (Floats{0.1f, 0.2f, 0.3f, 0.4f}));
  EXPECT_EQ(stored(kCommonParameterId)[0], 1.0f / 800);
  // A second update with no edits in between must leave the edited values in place.
  updateSceneConstants(*device.get());
  EXPECT_EQ(registers(stored(kCustomizeParameterId), 8, 1), (Floats{0.25f, 0.5f, 0.75f, 1}));

  // Starting afresh restores the initial blocks, so customize returns to 36 zeros and the decal
  // colour to ones.
  state.startAfresh();
  updateSceneConstants(*device.get());
  EXPECT_EQ(stored(kCustomizeParameterId), Floats(36, 0.0f));
  EXPECT_EQ(stored(kDecalColorId), (Floats{1, 1, 1, 1}));
}

// A projection without an inverse leaves defined (identity) registers where
// its inverse goes, instead of whatever was there.
TEST_F(SceneConstantsTest, SingularMatricesGiveIdentityInverses) {
  // A default Matrix is the identity, as the identity world in the other tests shows; flat is all
  // zeros and so has no inverse.
  Matrix view, flat;
  std::memset(flat.m, 0, sizeof(flat.m));
  device->SetTransform(gfx::D3DTS_VIEW, &view);
  device->SetTransform(gfx::D3DTS_PROJECTION, &flat);
  updateSceneConstants(*device.get());
  const Floats identity{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
  const Floats camera = stored(kCameraParameterId);
  // Registers 10 to 13 and 14 to 17 hold the two inverses and come out as identity, while 18 to 21
  // hold the zero projection itself.
  EXPECT_EQ(registers(camera, 10, 4), identity);
  EXPECT_EQ(registers(camera, 14, 4), identity);
  EXPECT_EQ(registers(camera, 18, 4), Floats(16, 0.0f));
}

// The overload without a device must store no block at all, not even the fixed ones.
TEST(SceneConstantsWithoutDevice, NothingIsStored) {
  test::FreshState state;
  updateSceneConstants();
  EXPECT_EQ(findShaderConstant(kCameraParameterId), nullptr);
  EXPECT_EQ(findShaderConstant(kDecalColorId), nullptr);
}

}  // namespace
}  // namespace qorin
