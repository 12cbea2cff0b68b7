// The demo game end to end on a headless device: every kind of character is
// drawn over the background, moves away from its reference pose while an
// animation plays, dyes show, frames repeat exactly, and small reference
// pictures catch any change of the pictures the renderer makes.
#include <cmath>
#include <cstdlib>
#include <filesystem>

#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image.h>
#include <stb/stb_image_write.h>

#include "DemoFixture.h"

namespace qorin::test {
namespace {

// The colour the character is drawn over, (0xC0, 0xEC, 0xE0) in 8-bit terms; the pixel counts
// below measure against it.
const Vector4 kBackground{0xC0 / 255.0f, 0xEC / 255.0f, 0xE0 / 255.0f, 1.0f};

// Compares red, green and blue per channel on 0..1 values and ignores alpha.
bool differs(const Vector4& a, const Vector4& b, float tolerance) {
  return std::fabs(a.x - b.x) > tolerance || std::fabs(a.y - b.y) > tolerance || std::fabs(a.z - b.z) > tolerance;
}

// Pixels that are not the background.
int characterPixels(const gfx::PixelImage& image) {
  // With tolerance 0.02, a pixel counts once any channel is more than about 5 of 255 off the
  // background.
  int n = 0;
  for (uint32_t y = 0; y < image.height; ++y)
    for (uint32_t x = 0; x < image.width; ++x) n += differs(image.at(x, y), kBackground, 0.02f);
  return n;
}

// Pixels where two pictures differ, among those where either shows the character.
int changedPixels(const gfx::PixelImage& a, const gfx::PixelImage& b, float tolerance = 0.05f) {
  // Both pictures must be the same size, because a's width and height bound the walk. Pixels that
  // are background in both are equal, so in effect only pixels where either picture shows the
  // character can count.
  int n = 0;
  for (uint32_t y = 0; y < a.height; ++y)
    for (uint32_t x = 0; x < a.width; ++x) n += differs(a.at(x, y), b.at(x, y), tolerance);
  return n;
}

// The picture scaled down to 64 x 64 by averaging, as 8-bit RGB.
constexpr int kRefSize = 64;
std::vector<uint8_t> thumbnail(const gfx::PixelImage& image) {
  // 64 × 64 RGB samples, row by row from the top, with the channels interleaved.
  std::vector<uint8_t> out(kRefSize * kRefSize * 3);
  // The block size is the integer quotient, so a 1024-wide picture gives 16-pixel blocks, and any
  // leftover columns at the right and rows at the bottom are left out.
  const uint32_t bx = image.width / kRefSize, by = image.height / kRefSize;
  for (int ty = 0; ty < kRefSize; ++ty)
    for (int tx = 0; tx < kRefSize; ++tx) {
      float sum[3] = {0, 0, 0};
      for (uint32_t y = 0; y < by; ++y)
        for (uint32_t x = 0; x < bx; ++x) {
          Vector4 p = image.at(tx * bx + x, ty * by + y);
          sum[0] += p.x, sum[1] += p.y, sum[2] += p.z;
        }
      // Each channel's block average is clamped to 0..1 and rounded to 0..255, so an average of
      // 0.5 gives lround(127.5) = 128.
      for (int c = 0; c < 3; ++c)
        out[(ty * kRefSize + tx) * 3 + c] =
            static_cast<uint8_t>(std::lround(std::fmin(1.0f, std::fmax(0.0f, sum[c] / (bx * by))) * 255));
    }
  return out;
}

// References live in the source tree, one PNG per name, so updating them changes files kept with
// the sources.
std::filesystem::path referencePath(const std::string& name) {
  return std::filesystem::path(sourceDir()) / "tests" / "demo" / "ref" / (name + ".png");
}

// Compares with the stored reference; QORIN_UPDATE_DEMO_REFS=1 writes it instead.
// QORIN_DEMO_PICTURES=DIR also keeps the whole picture there, to look at.
void expectLikeReference(const gfx::PixelImage& image, const std::string& name) {
  // The full picture is written before the comparison, so it is kept even when the comparison
  // fails.
  if (const char* dir = std::getenv("QORIN_DEMO_PICTURES")) {
    std::vector<uint8_t> rgba = image.toRGBA8();
    stbi_write_png((std::filesystem::path(dir) / (name + ".png")).string().c_str(), int(image.width), int(image.height), 4,
                   rgba.data(), int(image.width * 4));
  }
  std::vector<uint8_t> thumb = thumbnail(image);
  const std::filesystem::path path = referencePath(name);
  const char* update = std::getenv("QORIN_UPDATE_DEMO_REFS");
  // Only the exact value "1" turns on updating; the test then writes the thumbnail and returns
  // without comparing.
  if (update && std::string(update) == "1") {
    ASSERT_TRUE(stbi_write_png(path.string().c_str(), kRefSize, kRefSize, 3, thumb.data(), kRefSize * 3)) << path;
    return;
  }
  int w = 0, h = 0, channels = 0;
  // Asking stbi_load for 3 channels, whatever the file holds, makes its buffer line up byte for
  // byte with the thumbnail.
  uint8_t* ref = stbi_load(path.string().c_str(), &w, &h, &channels, 3);
  ASSERT_NE(ref, nullptr) << "no reference picture " << path << " (QORIN_UPDATE_DEMO_REFS=1 writes it)";
  ASSERT_EQ(w, kRefSize);
  ASSERT_EQ(h, kRefSize);
  double total = 0;
  // `worst` is only reported; `far` counts the samples that differ by more than 48 of 255.
  int worst = 0, far = 0;
  for (size_t i = 0; i < thumb.size(); ++i) {
    int d = std::abs(int(thumb[i]) - int(ref[i]));
    total += d;
    worst = std::max(worst, d);
    far += d > 48;
  }
  stbi_image_free(ref);
  // Small drifts of rasterisation and filtering pass; a changed picture does not.
  EXPECT_LT(total / thumb.size(), 3.0) << name << ": mean difference from the reference";
  // The mean must stay under 3 across all 12288 samples, and at most 11 samples may be far off.
  EXPECT_LT(far, 12) << name << ": samples far from the reference (worst " << worst << ")";
}

// One run of the parameterised test: the character, the animation name ("" for the idle
// fallbacks), and the time into it.
struct Case {
  Demo demo;
  const char* animation;
  float time;
};

class DemoRenderTest : public DemoFrame, public ::testing::WithParamInterface<Case> {};

TEST_P(DemoRenderTest, DrawnAnimatedAndLikeItsReference) {
  QORIN_REQUIRE_FRAME_DEVICE();
  const Case c = GetParam();
  const gfx::PixelImage posed = render(c.demo, c.animation, c.time);
  ASSERT_NE(currentCharacter(), nullptr);
  EXPECT_NE(currentCharacter()->currentAnimation(), nullptr) << "no animation plays";
  const int covered = characterPixels(posed);
  // On a 1024 × 1024 picture the character must cover more than 10485 pixels (1%) and fewer than
  // 524288 (half).
  EXPECT_GT(covered, 1024 * 1024 / 100) << "the character covers too little of the picture";
  EXPECT_LT(covered, 1024 * 1024 / 2) << "the character covers too much of the picture";
  // References are named e.g. "aldric_idle" or "aldric_cbem_dance05_2lp".
  expectLikeReference(posed, std::string(demoName(c.demo)) + "_" + (*c.animation ? c.animation : "idle"));

  // The same character, animation and time again, but in the reference pose; this replaces the
  // character that was just checked.
  const gfx::PixelImage reference = render(c.demo, c.animation, c.time, -1, true);
  // More than 2% of the covered pixels must change, e.g. over 400 when 20000 are covered.
  EXPECT_GT(changedPixels(posed, reference), covered / 50) << "the animation leaves the reference pose in place";
}

INSTANTIATE_TEST_SUITE_P(EveryKind, DemoRenderTest,
                         ::testing::Values(Case{Demo::Aldric, "", 0.5f}, Case{Demo::Aldric, "cbem_dance05_2lp", 0.6f},
                                           Case{Demo::Mira, "cbnm_01f_lp0", 0.3f}, Case{Demo::Bird, "", 0.7f},
                                           Case{Demo::Blob, "", 0.4f}, Case{Demo::Sword, "", 0.8f}),
                         [](const ::testing::TestParamInfo<Case>& info) {
                           // The test name is built the same way as the reference name, with every
                           // character other than a letter or digit turned into '_', because test
                           // names allow only those.
                           std::string n = std::string(demoName(info.param.demo)) + "_" +
                                           (*info.param.animation ? info.param.animation : "idle");
                           for (char& ch : n)
                             if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
                           return n;
                         });

// Three dances at the same time, then the first dance at a later time.
TEST_F(DemoFrame, DanceLoopsDifferFromEachOtherAndOverTime) {
  QORIN_REQUIRE_FRAME_DEVICE();
  const gfx::PixelImage a = render(Demo::Aldric, "cbem_dance05_2lp", 0.5f);
  const gfx::PixelImage b = render(Demo::Aldric, "cbem_dance01_2lp", 0.5f);
  const gfx::PixelImage c = render(Demo::Aldric, "cbem_dance_pellimar_2lp", 0.5f);
  const gfx::PixelImage a2 = render(Demo::Aldric, "cbem_dance05_2lp", 1.0f);
  const int covered = characterPixels(a);
  // Different dances must change more than 5% of the covered pixels; the same dance at another
  // time needs only 2%.
  EXPECT_GT(changedPixels(a, b), covered / 20);
  EXPECT_GT(changedPixels(a, c), covered / 20);
  EXPECT_GT(changedPixels(a, a2), covered / 50);
}

TEST_F(DemoFrame, DyedPieceDiffersFromItsUndyedSelf) {
  QORIN_REQUIRE_FRAME_DEVICE();
  // The tunic with and without a dye, with the same pose.
  const gfx::PixelImage plain = render(Demo::Aldric, "cbnm_id0", 0.0f, 0);
  const gfx::PixelImage dyed = render(Demo::Aldric, "cbnm_id0", 0.0f, 1);
  EXPECT_GT(changedPixels(plain, dyed, 0.08f), characterPixels(plain) / 20);
  const gfx::PixelImage plainSword = render(Demo::Sword, "", 0.0f, 0);
  const gfx::PixelImage dyedSword = render(Demo::Sword, "", 0.0f, 3);
  // For the sword, a single changed pixel is enough.
  EXPECT_GT(changedPixels(plainSword, dyedSword, 0.08f), 0);
}

TEST_F(DemoFrame, SameFrameTwiceGivesTheSamePixels) {
  QORIN_REQUIRE_FRAME_DEVICE();
  const gfx::PixelImage a = render(Demo::Mira, "cbem_dance01_2lp", 0.75f);
  const gfx::PixelImage b = render(Demo::Mira, "cbem_dance01_2lp", 0.75f);
  ASSERT_EQ(a.rgba.size(), b.rgba.size());
  // Zero tolerance, so any difference in any channel of any pixel fails.
  EXPECT_EQ(changedPixels(a, b, 0.0f), 0);
}

}  // namespace
}  // namespace qorin::test
