// The dialogs' font as the viewer finds it through fontconfig: IPA Mincho
// first, another Japanese face when it is missing, and a clear word when
// there is none, in `version --verbose` as in the window (ViewerWindowTest).
#include <gtest/gtest.h>

#include "FontSandbox.h"
#include "TestSupport.h"
#include "app/shell/UiFont.h"

namespace qorin::app {
namespace {

using test::FontSandbox;
using test::kDejaVuSansFile;
using test::kIpaMinchoFile;
using test::kIpaPMinchoFile;

TEST(UiFont, IpaMinchoFirstThenAnyJapaneseFaceThenNone) {
  struct Case {
    const char* what;
    std::vector<const char*> installed;
    const char* expectedFile;
    const char* expectedFamily;
    const char* versionLine;
  } cases[] = {
      {"IPA Mincho among others", {kIpaPMinchoFile, kDejaVuSansFile, kIpaMinchoFile}, "ipam.ttf", "IPAMincho",
       "ipam.ttf (IPAMincho)\n"},
      {"another Japanese face", {kDejaVuSansFile, kIpaPMinchoFile}, "ipamp.ttf", "IPAPMincho",
       "ipamp.ttf (IPAPMincho)\n"},
      {"no Japanese face", {kDejaVuSansFile}, nullptr, nullptr, "dialog font: none: no Japanese font is installed"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    FontSandbox sandbox;
    for (const char* file : c.installed) ASSERT_TRUE(sandbox.add(file)) << file << " is not installed";
    std::optional<gui::FontFile> found = findUiFont();
    if (c.expectedFile) {
      ASSERT_TRUE(found);
      EXPECT_EQ(std::filesystem::path(found->path).filename(), c.expectedFile);
      EXPECT_EQ(found->family, c.expectedFamily);
    } else {
      EXPECT_FALSE(found);
    }
    // The program started from here reads the same sandbox.
    test::CommandResult r = test::runCommand(test::qorinviewPath() + " version --verbose");
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_NE(r.out.find(c.versionLine), std::string::npos) << r.out;
  }
  EXPECT_NE(std::string(kNoUiFontMessage).find("fonts-ipafont-mincho"), std::string::npos)
      << "the message names the package to install";
}

}  // namespace
}  // namespace qorin::app
