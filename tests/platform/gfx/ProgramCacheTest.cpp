// Shaders made from the same bytecode share one translation and one linked
// program, also after the first ones are released; bytecode released long
// ago leaves the device, and its programs with it.
#include <cstdio>

#include "GfxFixture.h"
#include "platform/gfx/GlProgramCache.h"

namespace qorin::gfx::test {
namespace {

class ProgramCacheTest : public GfxTest {
 protected:
  // A pixel shader of its own colour: every colour is different bytecode.
  static std::string colourShader(Vector4 c) {
    char text[128];
    std::snprintf(text, sizeof text, "ps_3_0\ndef c1, %g, %g, %g, %g\nmov oC0, c1\n", c.x, c.y, c.z, c.w);
    return text;
  }
  Vector4 drawWith(PixelShader* ps) {
    device()->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000, 1.0f, 0);
    EXPECT_EQ(drawRect(ps, -1, 1, 1, -1), D3D_OK);
    return readTarget().at(2, 2);
  }
  // Makes the shader, draws with it and releases it.
  Vector4 drawOnce(Vector4 colour) {
    RefPtr<PixelShader> ps = pixelShader(colourShader(colour));
    return drawWith(ps.get());
  }
  uint64_t linked() { return device()->counters().programsLinked; }
};

TEST_F(ProgramCacheTest, SameBytecodeLinksOnceAcrossReleases) {
  const Vector4 colour{0.25f, 0.5f, 0.75f, 1};
  const uint64_t before = linked();
  for (int round = 0; round < 3; ++round) EXPECT_TRUE(nearColour(drawOnce(colour), colour)) << "round " << round;
  // Two objects alive at once from the same bytecode share it as well.
  RefPtr<PixelShader> a = pixelShader(colourShader(colour)), b = pixelShader(colourShader(colour));
  EXPECT_TRUE(nearColour(drawWith(a.get()), colour));
  a.reset();
  EXPECT_TRUE(nearColour(drawWith(b.get()), colour));
  EXPECT_EQ(linked() - before, 1u);
}

TEST_F(ProgramCacheTest, DifferentBytecodeDrawsWithItsOwnProgram) {
  const Vector4 colours[] = {{1, 0, 0, 1}, {0, 1, 0, 1}, {0, 0, 1, 1}};
  const uint64_t before = linked();
  for (int round = 0; round < 2; ++round) {
    for (const Vector4& colour : colours) EXPECT_TRUE(nearColour(drawOnce(colour), colour)) << "round " << round;
  }
  EXPECT_EQ(linked() - before, 3u);
}

TEST_F(ProgramCacheTest, ReleasedBytecodeIsDroppedBeyondTheBoundWithItsPrograms) {
  const Vector4 first{0.5f, 0.25f, 0, 1};
  EXPECT_TRUE(nearColour(drawOnce(first), first));
  const LiveObjectCounts start = device()->liveObjects();
  const uint64_t before = linked();
  // Enough other shaders, each released after its draw, to push the first out.
  const int others = int(GlProgramCache::kRetainedCodes) + 8;
  for (int i = 1; i <= others; ++i) {
    const Vector4 colour{0, float(i) / 255, 1, 1};
    ASSERT_TRUE(nearColour(drawOnce(colour), colour)) << i;
  }
  EXPECT_EQ(linked() - before, uint64_t(others));
  const LiveObjectCounts after = device()->liveObjects();
  EXPECT_EQ(after.shaders, start.shaders);
  EXPECT_LE(after.programs, start.programs + GlProgramCache::kRetainedCodes);
  // Its program went with it: made again, it links anew and draws its own
  // colour, not through a deleted program.
  EXPECT_TRUE(nearColour(drawOnce(first), first));
  EXPECT_EQ(linked() - before, uint64_t(others) + 1);
  // The latest ones are still there.
  const Vector4 last{0, float(others) / 255, 1, 1};
  EXPECT_TRUE(nearColour(drawOnce(last), last));
  EXPECT_EQ(linked() - before, uint64_t(others) + 1);
}

}  // namespace
}  // namespace qorin::gfx::test
