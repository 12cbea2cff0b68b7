// Every demo character's .glb, written by `qorinview export --all-anims`,
// imported into Blender (headless, factory settings) by
// blender-import-check.py beside this file, which checks what Blender made of
// it against the file: no importer warnings, one armature whose bones are the
// file's joint nodes under their own names, no empties, one action per
// animation, bone heads and a moving vertex where the file puts them.
// Blender is a CI dependency (scripts/deps.sh), so a machine without it fails
// here rather than skipping.
#include <gtest/gtest.h>

#include <cctype>
#include <cstdlib>
#include <ostream>
#include <string>

#include "TestSupport.h"
#include "tests/support/DemoGameSuite.h"
#include "tools/demo/DemoContent.h"

namespace qorin::demo {
// Test names show the character's name, not its bytes.
inline void PrintTo(const DemoCharacter& character, std::ostream* out) { *out << character.name; }
}  // namespace qorin::demo

namespace qorin::test {
namespace {

class BlenderImportTest : public DemoGameSuite, public ::testing::WithParamInterface<demo::DemoCharacter> {};

std::string quoted(const std::string& text) {
  std::string out = "'";
  for (char c : text) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return out + "'";
}

TEST_P(BlenderImportTest, OneArmatureEveryBoneOneActionPerAnimation) {
  ASSERT_EQ(std::system("command -v blender >/dev/null 2>&1"), 0) << "blender is not installed (scripts/deps.sh)";
  const demo::DemoCharacter& character = GetParam();
  TempDir out;
  const std::string glb = (out.path() / "character.glb").string();
  CommandResult r = runCommand("cd " + quoted(out.path().string()) + " && " + quoted(qorinviewPath()) +
                               " export --game " + quoted(game_->path().string()) + " --" + character.kind + " " +
                               quoted(character.argument) + " --all-anims --out " + quoted(glb));
  if (r.exitCode == 1 && r.err.find("no device") != std::string::npos) GTEST_SKIP() << r.err;
  ASSERT_EQ(r.exitCode, 0) << r.err;

  // Blender writes its own files under HOME (none with factory settings,
  // but a crash report might): a folder of the test's own.
  const std::string script = sourceDir() + "/tests/export/blender-import-check.py";
  r = runCommand("cd " + quoted(out.path().string()) + " && HOME=" + quoted(out.path().string()) +
                 " blender -b --factory-startup --python-exit-code 1 --python " + quoted(script) + " -- " +
                 quoted(glb) + " 2>&1");
  EXPECT_EQ(r.exitCode, 0) << r.out;
  EXPECT_NE(r.out.find("\nPASSED\n"), std::string::npos) << r.out;
  // The figures line, for the record: bones, empties, actions, armatures.
  const size_t at = r.out.find("\nbones ");
  if (at != std::string::npos) RecordProperty("blender", r.out.substr(at + 1, r.out.find('\n', at + 1) - at - 1));
}

INSTANTIATE_TEST_SUITE_P(EveryDemoCharacter, BlenderImportTest, ::testing::ValuesIn(demo::demoCharacters()),
                         [](const auto& info) {
                           std::string name;
                           for (char c : info.param.name)
                             if (std::isalnum(static_cast<unsigned char>(c))) name += c;
                           return name;
                         });

}  // namespace
}  // namespace qorin::test
