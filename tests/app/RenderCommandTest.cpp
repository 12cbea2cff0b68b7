// qorinview render: one frame headless into a PNG, on a game folder written
// by our writers, and its errors.
#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <fstream>

#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_STATIC
#include <stb/stb_image.h>

#include "TestSupport.h"
#include "tests/render/FrameGameFolder.h"

namespace qorin::test {
namespace {

// The pixels are always loaded as RGB; channels keeps the count the file itself has.
struct Picture {
  int width = 0, height = 0, channels = 0;
  std::vector<uint8_t> rgb;
  // Pixels are packed row by row at three bytes each: on a width of 4, (2, 1) starts at byte (1 *
  // 4 + 2) * 3 = 18.
  std::array<int, 3> at(int x, int y) const {
    const uint8_t* p = rgb.data() + (size_t(y) * width + x) * 3;
    return {p[0], p[1], p[2]};
  }
};

// If stbi_load fails, rgb stays empty, and the size assertions that follow each call fail first.
Picture readPicture(const std::filesystem::path& path) {
  Picture picture;
  uint8_t* data = stbi_load(path.string().c_str(), &picture.width, &picture.height, &picture.channels, 3);
  if (data) {
    picture.rgb.assign(data, data + size_t(picture.width) * picture.height * 3);
    stbi_image_free(data);
  }
  return picture;
}

::testing::AssertionResult near(const std::array<int, 3>& got, const std::array<int, 3>& want) {
  // A difference of up to 3 per channel is allowed, to absorb rounding in the drawn colour.
  for (int c = 0; c < 3; ++c)
    if (std::abs(got[c] - want[c]) > 3)
      return ::testing::AssertionFailure() << "got (" << got[0] << ", " << got[1] << ", " << got[2] << ") want ("
                                           << want[0] << ", " << want[1] << ", " << want[2] << ")";
  return ::testing::AssertionSuccess();
}

// The colour expected wherever the body is not drawn.
const std::array<int, 3> kBackgroundRgb{0xC0, 0xEC, 0xE0};
// Each float component is scaled to 0–255 and rounded by adding 0.5 before truncation: 0.5 gives
// 128.
const std::array<int, 3> kShadedRgb{int(kShadedColour.x * 255 + 0.5f), int(kShadedColour.y * 255 + 0.5f),
                                    int(kShadedColour.z * 255 + 0.5f)};

class RenderCommandTest : public ::testing::Test {
 protected:
  // An ASSERT inside SetUp ends the test if the game folder cannot be written.
  void SetUp() override {
    tools::ArchiveWriter writer;
    addFrameMonster(writer);
    ASSERT_TRUE(writer.write(game.folder()));
  }
  // The command runs in the out folder, so relative output names and any settings file end up
  // there.
  CommandResult render(const std::string& options) {
    return runCommand("cd '" + out.path().string() + "' && '" + qorinviewPath() + "' render " + options);
  }
  std::string gameOption() const { return "--game '" + game.path().string() + "'"; }
  TempDir game, out;
};

TEST_F(RenderCommandTest, MonsterPictureAtTheAskedSize) {
  const auto png = out.path() / "monster.png";
  CommandResult r = render(gameOption() + " --monster 1:1:0 --out '" + png.string() + "' --size 256x128 --distance 4");
  // With no rendering device the test is skipped, not failed.
  if (r.exitCode == 1 && r.err.find("no device") != std::string::npos) GTEST_SKIP() << r.err;
  ASSERT_EQ(r.exitCode, 0) << r.err;
  const Picture picture = readPicture(png);
  ASSERT_EQ(picture.width, 256);
  ASSERT_EQ(picture.height, 128);
  // Aspect 2: the 0.8 x 1.6 body spans 128 +- 24 across and 64 +- 48 down.
  EXPECT_TRUE(near(picture.at(128, 64), kShadedRgb));
  // (140, 30) lies inside x 104–152 and y 16–112; the two points below are just outside on the far
  // side of the centre.
  EXPECT_TRUE(near(picture.at(140, 30), kShadedRgb));
  EXPECT_TRUE(near(picture.at(116, 100), kShadedRgb));
  // x 168 and 88 fall 40 from the centre, beyond the half-width of 24; y 10 and 120 fall outside
  // 16–112.
  for (auto [x, y] : {std::pair{0, 0}, {255, 127}, {128 + 40, 64}, {128 - 40, 64}, {128, 10}, {128, 120}})
    EXPECT_TRUE(near(picture.at(x, y), kBackgroundRgb)) << x << "," << y;

  // Without --size the picture is the whole back buffer. The camera turned a
  // quarter round sees the flat body edge on: background only.
  const auto side = out.path() / "side.png";
  // 1.5707963 is about π/2, a quarter turn.
  r = render(gameOption() + " --monster 1:1:0 --out '" + side.string() + "' --yaw 1.5707963");
  ASSERT_EQ(r.exitCode, 0) << r.err;
  const Picture edge = readPicture(side);
  // Without --size the picture takes the back buffer's size, 1024 × 1024.
  ASSERT_EQ(edge.width, 1024);
  ASSERT_EQ(edge.height, 1024);
  for (auto [x, y] : {std::pair{512, 512}, {530, 600}, {490, 300}})
    EXPECT_TRUE(near(edge.at(x, y), kBackgroundRgb)) << x << "," << y;
}

TEST_F(RenderCommandTest, ErrorsExitOneWithAMessageAndWriteNothing) {
  TempDir empty;
  const std::string png = (out.path() / "x.png").string();
  struct Case {
    std::string options, message;
  };
  // Each bad option, game folder or output path must exit 1 and name its cause; the last case
  // fails only when the file is written, into a folder that does not exist.
  const Case cases[] = {
      {"--game '" + empty.path().string() + "' --monster 1:1:0 --out '" + png + "'", "not a valid game folder"},
      {gameOption() + " --out '" + png + "'", "exactly one of"},
      {gameOption() + " --monster 1:1:0 --weapon 1:1:0 --out '" + png + "'", "exactly one of"},
      {gameOption() + " --monster 1:1 --out '" + png + "'", "--monster needs"},
      {gameOption() + " --human 0102 --out '" + png + "'", "52 hex digits"},
      {gameOption() + " --monster 1:1:0 --out '" + png + "' --size 0x10", "--size"},
      {gameOption() + " --monster 1:1:0 --out '" + png + "' --size 640", "--size"},
      {gameOption() + " --monster 1:1:0 --out '" + png + "' --distance nan", "finite"},
      {gameOption() + " --monster 1:1:0", "--out"},
      {gameOption() + " --monster 1:1:0 --out '" + (out.path() / "no/such/dir/x.png").string() + "' --size 8x8",
       "cannot write"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.options);
    CommandResult r = render(c.options);
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
    // In no case may the PNG be created, not even in part.
    EXPECT_FALSE(std::filesystem::exists(png));
  }
}

// The commands without a window leave the user's settings file as it was,
// and make none where there is none, whatever they draw.
TEST_F(RenderCommandTest, TheSettingsFileIsNeitherWrittenNorMade) {
  // The relative --out one.png lands in the out folder, where render is run.
  const std::string picture = " --monster 1:1:0 --size 16x16 --distance 4 --out one.png";
  CommandResult r = render(gameOption() + picture);
  if (r.exitCode == 1 && r.err.find("no device") != std::string::npos) GTEST_SKIP() << r.err;
  ASSERT_EQ(r.exitCode, 0) << r.err;
  // The out folder had no settings file, and none may be created by the command.
  EXPECT_FALSE(std::filesystem::exists(out.path() / "qorintool.ini"));

  // A settings file naming the game: used, and left byte for byte.
  const std::string settings = "[BASIC]\nQORNI2DIR=" + game.folder() + "\n[DIRECT3D]\nLEVEL=2\n";
  {
    // Written in binary so the LF endings stay as written, since the file is later compared byte
    // for byte.
    std::ofstream file(out.path() / "qorintool.ini", std::ios::binary);
    file << settings;
  }
  const std::filesystem::path list = out.path() / "list.tsv";
  {
    std::ofstream file(list, std::ios::binary);
    file << "blob\tmonster\t1:1:0\n";
  }
  // Both a single picture and a batch must read the file and leave it as it was.
  for (const std::string& options :
       {std::string(picture), gameOption() + " --batch '" + list.string() + "' --out-dir pictures --size 16x16"}) {
    SCOPED_TRACE(options);
    r = render(options);
    EXPECT_EQ(r.exitCode, 0) << r.err;
    const std::vector<uint8_t> after = readBytes(out.path() / "qorintool.ini");
    EXPECT_EQ(std::string(after.begin(), after.end()), settings);
  }
}

}  // namespace
}  // namespace qorin::test
