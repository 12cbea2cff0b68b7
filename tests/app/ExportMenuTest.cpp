// The viewer's Export...: the character shown is written with the animation
// playing, and the status line says where, or why nothing was written.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include <nlohmann/json.hpp>

#include "TestSupport.h"
#include "app/shell/ExportMenu.h"
#include "tests/demo/DemoFixture.h"

namespace qorin::test {
namespace {

class ExportMenuTest : public DemoFrame {
 protected:
  TempDir out;
  app::ExportMenu menu;
};

TEST_F(ExportMenuTest, WritesTheShownCharacterWithTheAnimationPlaying) {
  if (!makeDevice()) GTEST_SKIP() << "no device";
  render(Demo::Blob, "cbbm_atk1", 0.25f);
  // The demo game lives in memory; the file goes to the disk.
  const std::string path = (out.path() / "shown.glb").string();
  ASSERT_TRUE(menu.exportShown(frame, path)) << menu.status();
  EXPECT_EQ(menu.status(), "Exported " + path);
  std::ifstream in(path, std::ios::binary);
  const std::vector<uint8_t> glb{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  ASSERT_GT(glb.size(), 20u);
  uint32_t jsonLength = 0;
  std::memcpy(&jsonLength, glb.data() + 12, 4);
  const auto json = nlohmann::json::parse(glb.begin() + 20, glb.begin() + 20 + jsonLength);
  ASSERT_EQ(json["animations"].size(), 1u);
  EXPECT_EQ(json["animations"][0]["name"], "cbbm_atk1");
}

TEST_F(ExportMenuTest, NothingShownNothingWritten) {
  const std::string path = (out.path() / "none.glb").string();
  EXPECT_FALSE(menu.exportShown(frame, path));
  EXPECT_EQ(menu.status(), "Export: no character is shown");
  EXPECT_FALSE(std::filesystem::exists(path));
}

}  // namespace
}  // namespace qorin::test
