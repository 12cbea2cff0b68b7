// The commands that run on a headless device: shade on shaders whose pixels
// are known by hand (constants, interpolated corner colours, texture
// coordinates, integer and boolean constants, a texture file), its errors,
// and info.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>

#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_STATIC
#include <stb/stb_image.h>

#include "TestSupport.h"
#include "platform/shader/ShaderAssembler.h"
#include "tools/resource/TexWriter.h"

namespace qorin::test {
namespace {

// Pixels are always loaded as four channels, RGBA, whatever the file holds.
struct Png {
  int width = 0, height = 0;
  std::vector<uint8_t> rgba;
  // Four bytes per pixel, row by row: on a width of 4, (1, 2) starts at (2 * 4 + 1) * 4 = 36.
  std::array<int, 4> at(int x, int y) const {
    const uint8_t* p = rgba.data() + (size_t(y) * width + x) * 4;
    return {p[0], p[1], p[2], p[3]};
  }
};

// If the load fails, rgba stays empty and the size assertions after each call fail.
Png readPng(const std::filesystem::path& path) {
  Png png;
  int channels = 0;
  uint8_t* data = stbi_load(path.string().c_str(), &png.width, &png.height, &channels, 4);
  if (data) {
    png.rgba.assign(data, data + size_t(png.width) * png.height * 4);
    stbi_image_free(data);
  }
  return png;
}

::testing::AssertionResult nearPixel(const std::array<int, 4>& got, const std::array<int, 4>& want) {
  // Only 1 is allowed per channel, because each expected value is worked out by hand from exact
  // inputs: 0.25 * 255 = 63.75 is written as 64.
  for (int c = 0; c < 4; ++c) {
    if (std::abs(got[c] - want[c]) > 1) {
      return ::testing::AssertionFailure() << "got (" << got[0] << ", " << got[1] << ", " << got[2] << ", "
                                           << got[3] << ") want (" << want[0] << ", " << want[1] << ", "
                                           << want[2] << ", " << want[3] << ")";
    }
  }
  return ::testing::AssertionSuccess();
}

// Passes position, texture coordinate and colour through, the colour scaled by c0.
const char* const kPassVs = R"(vs_3_0
dcl_position v0
dcl_texcoord v1
dcl_color v2
dcl_position o0
dcl_texcoord o1
dcl_color o2
mov o0, v0
mov o1, v1
mul o2, v2, c0
)";

// file() writes into the test's folder and returns the full path; shade runs there, so relative
// names such as pass.bin resolve too.
class ShadeCommandTest : public ::testing::Test {
 protected:
  std::string file(const std::string& name, const std::string& text) {
    std::ofstream(dir_.path() / name, std::ios::binary) << text;
    return (dir_.path() / name).string();
  }
  CommandResult shade(const std::string& arguments) {
    return runCommand("cd " + dir_.path().string() + " && " + qorinviewPath() + " shade " + arguments);
  }
  std::string out() const { return (dir_.path() / "out.png").string(); }
  TempDir dir_;
};

struct PixelCheck {
  int x, y;
  std::array<int, 4> rgba;
};

// width and height are the PNG size each case expects; the first case passes no --size and expects
// 64 × 64.
struct ShadeCase {
  const char* name;
  const char* ps;
  std::string options;
  int width, height;
  std::vector<PixelCheck> pixels;
};

TEST_F(ShadeCommandTest, PixelsKnownByHand) {
  const std::string vs = file("pass.asm", kPassVs);
  // Worked values: the constant 0.25, 0.5, 0.75 gives 64, 128, 191. Scaling the corner colour
  // (128, 64, 64, 255) by 0.5, 1, 1, 0.5 gives (64, 64, 64, 128). Texture coordinates at (2, 1) of
  // 8 × 4 are 2/8 and 1/4, so 64 in every channel. In the loop case c0 is added three times,
  // giving 0.375, 0.75, 0, 0.75; b3 then adds c2, giving 0.375, 0.75, 0.5, 1; b4 is off, so no
  // reset follows; times 255 that is 96, 191, 128, 255.
  const ShadeCase cases[] = {
      {"constant colour", "ps_3_0\nmov oC0, c0\n", "--psconst 0=0.25,0.5,0.75,1", 64, 64,
       {{0, 0, {64, 128, 191, 255}}, {63, 63, {64, 128, 191, 255}}, {20, 41, {64, 128, 191, 255}}}},
      // Triangle (top-left, top-right, bottom-left) then (bottom-left,
      // top-right, bottom-right); pixel centres sit at x/W, y/H.
      {"corner colours", "ps_3_0\ndcl_color v0\nmov oC0, v0\n", "--vsconst 0=1,1,1,1 --size 4x4", 4, 4,
       {{1, 1, {128, 64, 64, 255}}, {3, 3, {128, 191, 191, 255}}, {2, 0, {128, 128, 0, 255}}}},
      {"colour scaled by a vertex constant", "ps_3_0\ndcl_color v0\nmov oC0, v0\n",
       "--vsconst 0=0.5,1,1,0.5 --size 4x4", 4, 4, {{1, 1, {64, 64, 64, 128}}}},
      {"texture coordinates", "ps_3_0\ndcl_texcoord v0.xy\nmov oC0, v0.xyyy\n", "--size 8x4 --vsconst 0=1,1,1,1",
       8, 4, {{2, 1, {64, 64, 64, 64}}, {6, 3, {191, 191, 191, 191}}}},
      {"integer loop and boolean branch", R"(ps_3_0
def c1, 0, 0, 0, 0
mov r0, c1
rep i0
  add r0, r0, c0
endrep
if b3
  add r0, r0, c2
endif
if b4
  mov r0, c1
endif
mov oC0, r0
)",
       "--psconst 0=0.125,0.25,0,0.25 --psint 0=3,0,0,0 --psbool 3=1 --psbool 4=0 --psconst 2=0,0,0.5,0.25 "
       "--size 16x16", 16,
       16, {{5, 5, {96, 191, 128, 255}}}},
  };
  for (const ShadeCase& c : cases) {
    SCOPED_TRACE(c.name);
    // The old output is deleted first, so a PNG left by the case before cannot pass this one.
    std::filesystem::remove(out());
    const std::string ps = file("case.asm", c.ps);
    CommandResult r = shade("--vs " + vs + " --ps " + ps + " " + c.options + " --out " + out());
    ASSERT_EQ(r.exitCode, 0) << r.err;
    Png png = readPng(out());
    ASSERT_EQ(png.width, c.width);
    ASSERT_EQ(png.height, c.height);
    for (const PixelCheck& p : c.pixels) EXPECT_TRUE(nearPixel(png.at(p.x, p.y), p.rgba)) << p.x << "," << p.y;
  }
}

// The vertex shader comes as bytecode from a .bin file, not as assembly.
TEST_F(ShadeCommandTest, BytecodeFilesAndTexturesOnSamplerStages) {
  // Bytecode straight from a .bin file; a 4x4 texture sampled at texel
  // centres given by constants, on stage 3.
  std::vector<uint8_t> bytes = shader::tokenBytes(shader::assembleOrThrow(kPassVs));
  writeBytes(dir_.path() / "pass.bin", bytes);
  // Texel (x, y) holds (60x, 80y, 200, 255), so texel (2, 1) is (120, 80, 200, 255) and texel (3,
  // 3) is (180, 240, 200, 255).
  std::vector<uint8_t> rgba(4 * 4 * 4);
  for (int y = 0; y < 4; ++y) {
    for (int x = 0; x < 4; ++x) {
      uint8_t* t = &rgba[(y * 4 + x) * 4];
      t[0] = uint8_t(x * 60);
      t[1] = uint8_t(y * 80);
      t[2] = 200;
      t[3] = 255;
    }
  }
  tools::TexImage image;
  image.width = image.height = 4;
  image.levels = {tools::encodeA8R8G8B8(rgba, 4, 4)};
  writeBytes(dir_.path() / "grid.tex", tools::writeTex(image));
  // cmp takes r0 where c2.x is at least 0 and r1 otherwise, so choice "1" shows the texel read at
  // c0 and "-1" the texel read at c1.
  const std::string ps = file("sample.asm",
                              "ps_3_0\ndcl_2d s3\ntexld r0, c0, s3\ntexld r1, c1, s3\n"
                              "cmp oC0, c2.x, r0, r1\n");
  // Texel (2, 1) has its centre at (2.5 / 4, 1.5 / 4); texel (3, 3) at (3.5 / 4, 3.5 / 4).
  for (auto [choice, want] : {std::pair{"1", std::array<int, 4>{120, 80, 200, 255}},
                              std::pair{"-1", std::array<int, 4>{180, 240, 200, 255}}}) {
    SCOPED_TRACE(choice);
    // 0.625 and 0.375 are 2.5/4 and 1.5/4, the centre of texel (2, 1); 0.875 is 3.5/4, the centre
    // of texel (3, 3).
    CommandResult r = shade("--vs pass.bin --ps " + ps + " --tex 3=grid.tex --psconst 0=0.625,0.375,0,0 " +
                            "--psconst 1=0.875,0.875,0,0 --psconst 2=" + choice + ",0,0,0 --vsconst 0=1,1,1,1 " +
                            "--size 2x2 --out " + out());
    ASSERT_EQ(r.exitCode, 0) << r.err;
    Png png = readPng(out());
    ASSERT_EQ(png.width, 2);
    // The shader reads only constants, so every pixel is the same; (1, 1) stands for all four.
    EXPECT_TRUE(nearPixel(png.at(1, 1), want));
  }
}

struct FailureCase {
  const char* name;
  std::string arguments;
  std::string message;
};

TEST_F(ShadeCommandTest, FailuresNameTheirCauseAndWriteNothing) {
  const std::string vs = file("pass.asm", kPassVs);
  const std::string ps = file("colour.asm", "ps_3_0\nmov oC0, c0\n");
  const std::string undeclared = file("undeclared.asm", "ps_3_0\nmov r0, c0\ntexld r1, r0, s2\nmov oC0, r1\n");
  const std::string broken = file("broken.asm", "ps_3_0\nfrob r0\n");
  // Three bytes do not make a whole 32-bit token.
  writeBytes(dir_.path() / "odd.bin", {0x00, 0x03, 0xFF});
  writeBytes(dir_.path() / "garbage.bin", shader::tokenBytes({0xFFFF0300, 0x12345678, 0x0000FFFF}));
  file("flat.tex", "not a texture at all, just some words that are long enough");
  // A valid 4 × 4 texture, so the stage cases can fail only on the stage number.
  writeBytes(dir_.path() / "solid.tex", tools::writeTex(tools::solidTexture(tex::kFormatA8R8G8B8, 4, 4, 1, 2, 3, 4)));
  const std::string okPair = "--vs " + vs + " --ps " + ps;
  // Each case must fail with exit 1 and its message at the very start of stderr, and must leave no
  // output file.
  const FailureCase cases[] = {
      {"translation", "--vs " + vs + " --ps " + undeclared,
       undeclared + " does not translate: instruction 1 (texld): sampler s2 is not declared"},
      {"damaged bytecode", "--vs " + vs + " --ps garbage.bin",
       "garbage.bin does not translate: instruction 0 (unknown opcode 22136)"},
      {"assembly", "--vs " + vs + " --ps " + broken, broken + ": line 2: unknown instruction 'frob'"},
      {"stages swapped", "--vs " + ps + " --ps " + vs, ps + " is a pixel shader, not a vertex shader"},
      {"not whole tokens", "--vs odd.bin --ps " + ps, "odd.bin is not a whole number of 32-bit tokens"},
      {"unknown file kind", "--vs pass.txt --ps " + ps, "pass.txt: a shader file is bytecode (.bin) or assembly (.asm)"},
      {"missing file", "--vs missing.asm --ps " + ps, "cannot read missing.asm"},
      {"register out of range", okPair + " --psconst 224=1,1,1,1", "--psconst 224=1,1,1,1: register out of range"},
      {"three values", okPair + " --vsconst 0=1,2,3", "--vsconst 0=1,2,3: expected 4 values"},
      {"not a number", okPair + " --psint 0=1,2,x,4", "--psint 0=1,2,x,4: 'x' is not a valid value"},
      {"bool of 2", okPair + " --psbool 0=2", "--psbool 0=2: '2' is not a valid value"},
      {"size", okPair + " --size 0x5", "--size 0x5: expected WxH"},
      {"not a texture", okPair + " --tex 0=flat.tex", "flat.tex is not a texture that can be drawn with"},
      {"texture stage", okPair + " --tex 16=solid.tex", "--tex 16=solid.tex: no sampler stage 16"},
      {"vertex texture stage", okPair + " --tex 261=solid.tex", "--tex 261=solid.tex: no sampler stage 261"},
      {"texture file", okPair + " --tex 0=missing.tex", "cannot read missing.tex"},
  };
  for (const FailureCase& c : cases) {
    SCOPED_TRACE(c.name);
    CommandResult r = shade(c.arguments + " --out " + out());
    EXPECT_EQ(r.exitCode, 1);
    // rfind(…, 0) == 0 checks that stderr begins with the prefixed message, not just that it
    // contains it.
    EXPECT_EQ(r.err.rfind("qorinview: " + c.message, 0), 0u) << r.err;
    EXPECT_FALSE(std::filesystem::exists(out()));
  }
}

TEST(InfoCommand, NamesTheRendererOrWhyThereIsNone) {
  // Only prefixes are checked, since vendor, renderer and rasteriser differ from machine to
  // machine; the version only has to start with 4.
  CommandResult r = runCommand(qorinviewPath() + " info");
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(r.out.rfind("OpenGL vendor: ", 0), 0u) << r.out;
  EXPECT_NE(r.out.find("\nOpenGL renderer: "), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("\nOpenGL version: 4."), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("\nrasteriser: "), std::string::npos) << r.out;

  // No EGL driver to be found: the reason, and no success.
  r = runCommand("__EGL_VENDOR_LIBRARY_FILENAMES=/nonexistent.json " + qorinviewPath() + " info");
  // With the EGL vendor list pointed at a file that does not exist, no device can be made: the
  // exit is 1, stdout stays empty, and the reason goes to stderr.
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.err.rfind("qorinview: no device could be made: ", 0), 0u) << r.err;
}

}  // namespace
}  // namespace qorin::test
