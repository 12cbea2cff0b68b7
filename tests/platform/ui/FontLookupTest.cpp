// Finding a font through fontconfig, each case in a sandbox that holds only
// the fonts it names: the families asked for win in their order, a family
// that is not installed is not answered with fontconfig's substitute, the
// language is the fallback, a face without the text's characters is passed
// over, and nothing at all is an answer too.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "FontSandbox.h"
#include "platform/ui/FontLookup.h"

namespace qorin::gui {
namespace {

using test::FontSandbox;
using test::kDejaVuSansFile;
using test::kIpaMinchoFile;
using test::kIpaPMinchoFile;

TEST(FontLookup, FamiliesInOrderThenTheLanguageThenNothing) {
  const std::string kana = "あいうえお髭";
  struct Case {
    const char* what;
    std::vector<const char*> installed;
    std::vector<std::string> families;
    std::string language, text;
    const char* expectedFile;  // null: nothing found
    const char* expectedFamily;
  } cases[] = {
      {"the first family asked for", {kIpaMinchoFile, kIpaPMinchoFile, kDejaVuSansFile},
       {"IPAMincho", "IPAPMincho"}, "ja", kana, kIpaMinchoFile, "IPAMincho"},
      {"families in the order asked", {kIpaMinchoFile, kIpaPMinchoFile, kDejaVuSansFile},
       {"IPAPMincho", "IPAMincho"}, "ja", kana, kIpaPMinchoFile, "IPAPMincho"},
      {"a family not installed is skipped, not substituted", {kIpaPMinchoFile, kDejaVuSansFile},
       {"IPAMincho", "Noto Sans CJK JP", "DejaVu Sans"}, "", "abc", kDejaVuSansFile, "DejaVu Sans"},
      {"the language when no family is installed", {kIpaPMinchoFile, kDejaVuSansFile},
       {"IPAMincho", "Noto Sans CJK JP"}, "ja", kana, kIpaPMinchoFile, "IPAPMincho"},
      {"a family without the text's characters is passed over", {kIpaPMinchoFile, kDejaVuSansFile},
       {"DejaVu Sans"}, "ja", kana, kIpaPMinchoFile, "IPAPMincho"},
      {"no face has the characters", {kDejaVuSansFile}, {"IPAMincho"}, "ja", kana, nullptr, nullptr},
      {"no fonts at all", {}, {"IPAMincho"}, "ja", kana, nullptr, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    FontSandbox sandbox;
    for (const char* file : c.installed) ASSERT_TRUE(sandbox.add(file)) << file << " is not installed";
    FontRequest request;
    request.families = c.families;
    request.language = c.language;
    request.requiredText = c.text;
    std::optional<FontFile> found = findFont(request);
    if (!c.expectedFile) {
      EXPECT_FALSE(found) << found->path;
      continue;
    }
    ASSERT_TRUE(found);
    EXPECT_EQ(std::filesystem::path(found->path).filename(), std::filesystem::path(c.expectedFile).filename());
    EXPECT_EQ(found->family, c.expectedFamily);
    EXPECT_EQ(found->index, 0);
  }
}

}  // namespace
}  // namespace qorin::gui
