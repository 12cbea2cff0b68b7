// The programs as installed, run from where they were installed: a tree made
// by `cmake --install` into a temporary prefix and the Debian package's files
// unpacked from the .deb (both staged by scripts/stage-install.sh, the CTest
// fixture). Each tree must show the build's version and help, draw the demo
// game its own qorin-demo writes, find its data beside itself (never in the
// build tree), hold a desktop entry, AppStream entry and manual pages that
// their own checkers pass, and name no build folder inside its programs.
#include <gtest/gtest.h>

#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_STATIC
#include <stb/stb_image.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "TestSupport.h"

namespace qorin::test {
namespace {

namespace fs = std::filesystem;

// The CTest fixture stages everything here: both tree roots, the Debian control file and the
// manual read by the last tests are all joined to this folder.
const fs::path kCheckDir = QORIN_INSTALL_CHECK_DIR;
// The application id names the desktop entry, the AppStream file and every icon, so those paths
// are built from it.
const std::string kAppId = QORIN_APP_ID;

// One parameter of the suite. Its name also becomes the test name's suffix through the lambda in
// INSTANTIATE_TEST_SUITE_P below.
struct Tree {
  const char* name;
  fs::path root;  // the prefix: bin/, share/
};

// Test names carry the tree's name, not its bytes.
void PrintTo(const Tree& tree, std::ostream* out) { *out << tree.name; }

// Single quotes keep a path with spaces as one shell word when it is pasted into a runCommand
// line.
std::string quoted(const fs::path& path) { return "'" + path.string() + "'"; }

// getline splits on '\n'. A last line without a newline is kept, and a trailing newline adds no
// empty line: "a\nb\n" gives {"a", "b"}.
std::vector<std::string> lines(const std::string& text) {
  std::vector<std::string> out;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) out.push_back(line);
  return out;
}

// Reads any file, binary included, as a string. The last test searches the installed programs with
// it, and zero bytes are kept because the bytes are copied by range.
std::string fileText(const fs::path& path) {
  std::vector<uint8_t> bytes = readBytes(path);
  return std::string(bytes.begin(), bytes.end());
}

// A word of the text: not part of a longer option or name.
bool hasWord(const std::string& text, const std::string& word) {
  // Letters, digits, '-' and '_' continue a word, so "--size" is not found inside "--size-hint"
  // and "view" is not found inside "qorinview".
  auto inWord = [](char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_'; };
  // Every occurrence is tried, each search starting one past the last start, so a hit inside a
  // longer word does not hide a later standalone one.
  for (size_t at = text.find(word); at != std::string::npos; at = text.find(word, at + 1)) {
    bool before = at > 0 && inWord(text[at - 1]);
    bool after = at + word.size() < text.size() && inWord(text[at + word.size()]);
    if (!before && !after) return true;
  }
  return false;
}

// Each test runs once per Tree, with every path resolved under that tree's root.
class InstalledTree : public ::testing::TestWithParam<Tree> {
 protected:
  void SetUp() override {
    // A tree that is not staged skips rather than fails. The installed qorinview stands for the
    // whole tree.
    if (!fs::exists(bin("qorinview")))
      GTEST_SKIP() << "no installed tree in " << root() << ": run the Install.StageBothTrees fixture (ctest does)";
  }
  const fs::path& root() const { return GetParam().root; }
  fs::path bin(const char* program) const { return root() / "bin" / program; }
  fs::path share(const std::string& relative) const { return root() / "share" / relative; }
  // The program runs by its full path in this tree, so the output is never that of a qorinview
  // found on PATH.
  CommandResult qorinview(const std::string& arguments) const {
    return runCommand(quoted(bin("qorinview")) + " " + arguments);
  }
};

TEST_P(InstalledTree, VersionIsTheBuildsAndNamesTheLibraries) {
  const CommandResult installed = qorinview("--version");
  ASSERT_EQ(installed.exitCode, 0) << installed.err;
  EXPECT_EQ(qorinview("version").out, installed.out) << "--version and version say the same";
  // qorinviewPath() is the program in the build tree. Equal output ties the installed copy to this
  // build.
  const CommandResult built = runCommand(qorinviewPath() + " --version");
  EXPECT_EQ(installed.out, built.out) << "the installed program is this build";

  const std::vector<std::string> said = lines(installed.out);
  ASSERT_FALSE(said.empty());
  // The whole first line must match: the name and the exact project version, optionally followed
  // by one parenthesised git description, and nothing after it.
  EXPECT_TRUE(std::regex_match(said[0], std::regex("qorinview " QORIN_PROJECT_VERSION "( \\(git [^)]+\\))?")))
      << said[0];
  for (const char* library : {"SDL", "libwebp", "giflib", "libdeflate", "zlib", "Dear ImGui", "fontconfig"}) {
    // Each library needs a line of its own: the name, then a two- or three-part number. "zlib 1.3"
    // and "zlib 1.3.1" pass; "zlib 1.3.1-2" fails because regex_match needs the whole line.
    const std::regex line(std::string(library) + " [0-9]+\\.[0-9]+(\\.[0-9]+)?");
    EXPECT_TRUE(std::any_of(said.begin(), said.end(), [&](const std::string& l) { return std::regex_match(l, line); }))
        << library << " in:\n" << installed.out;
  }

  // --verbose: the renderer, the font, and the data found beside the program.
  const CommandResult verbose = qorinview("--version --verbose");
  ASSERT_EQ(verbose.exitCode, 0) << verbose.err;
  // rfind at position 0 is a prefix test. The verbose output must begin with the plain --version
  // output and may only add lines after it.
  EXPECT_EQ(verbose.out.rfind(installed.out, 0), 0u) << "the same lines first";
  EXPECT_NE(verbose.out.find("\nOpenGL renderer: "), std::string::npos) << verbose.out;
  EXPECT_NE(verbose.out.find("(IPAMincho)\n"), std::string::npos) << verbose.out;
  // lexically_normal drops '.' and '..' parts, so the expected path is the plain one. Matching the
  // icon under this tree's share folder shows the data was found beside the program.
  const fs::path icon = share("icons/hicolor/64x64/apps/" + kAppId + ".png");
  EXPECT_NE(verbose.out.find("\nwindow icon: " + icon.lexically_normal().string() + "\n"), std::string::npos)
      << "found in the tree, not in the build:\n" << verbose.out;
}

TEST_P(InstalledTree, HelpIsTheBuildsHelp) {
  const CommandResult installed = qorinview("help");
  ASSERT_EQ(installed.exitCode, 0) << installed.err;
  EXPECT_EQ(installed.out, runCommand(qorinviewPath() + " help").out);
  for (const char* command : {"view", "render", "export", "describe", "version", "help"})
    EXPECT_TRUE(hasWord(installed.out, command)) << command;
}

TEST_P(InstalledTree, DrawsTheDemoGameItsOwnDemoProgramWrites) {
  TempDir work;
  // Every command runs from a fresh temporary folder, so the relative "game" written by qorin-demo
  // and "picture.png" land there.
  const std::string cd = "cd " + quoted(work.path()) + " && ";
  const CommandResult written = runCommand(cd + quoted(bin("qorin-demo")) + " game");
  ASSERT_EQ(written.exitCode, 0) << written.err;
  const CommandResult characters = runCommand(quoted(bin("qorin-demo")) + " --characters");
  ASSERT_EQ(characters.exitCode, 0);
  // Only the first listed character is drawn. at(0) makes an empty listing fail the test instead
  // of reading past the end.
  std::istringstream first(lines(characters.out).at(0));
  std::string name, kind, argument;
  ASSERT_TRUE(std::getline(first, name, '\t') && std::getline(first, kind, '\t') && std::getline(first, argument));

  // The listed kind becomes the option name: a line "N\tK\tA" gives "render --game game/ --K A
  // ...".
  const CommandResult drawn = runCommand(cd + quoted(bin("qorinview")) + " render --game game/ --" + kind + " " +
                                         argument + " --out picture.png --size 128x128 --time 0.5 --distance 2.2");
  ASSERT_EQ(drawn.exitCode, 0) << drawn.err;
  EXPECT_EQ(drawn.err, "") << "the demo game is whole";
  int width = 0, height = 0, channels = 0;
  // Asking for 4 channels makes every pixel RGBA, whatever the file stores, so each pixel can be
  // compared as one 32-bit word.
  stbi_uc* pixels = stbi_load((work.path() / "picture.png").c_str(), &width, &height, &channels, 4);
  ASSERT_NE(pixels, nullptr);
  ASSERT_EQ(width, 128);
  ASSERT_EQ(height, 128);
  // The character covers part of the picture: pixels unlike the background
  // in the corner.
  const uint32_t* rgba = reinterpret_cast<const uint32_t*>(pixels);
  // The first pixel, the top-left corner, stands for the background. Every pixel unlike it counts
  // as covered.
  const long covered = std::count_if(rgba, rgba + width * height, [&](uint32_t p) { return p != rgba[0]; });
  stbi_image_free(pixels);
  // More than 2% must differ: 128*128/50 is 327 in integer division, so a blank or nearly blank
  // picture fails.
  EXPECT_GT(covered, width * height / 50) << name << " drawn on " << covered << " pixels";
}

TEST_P(InstalledTree, DesktopEntryAppStreamEntryAndIconsPassTheirCheckers) {
  const fs::path desktop = share("applications/" + kAppId + ".desktop");
  const CommandResult entry = runCommand("desktop-file-validate " + quoted(desktop));
  EXPECT_EQ(entry.exitCode, 0) << entry.out << entry.err;
  // Exit code 0 still allows warnings and hints; requiring empty output rules those out too.
  EXPECT_EQ(entry.out + entry.err, "") << "no warnings or hints";

  const CommandResult metainfo =
      runCommand("appstreamcli validate --no-net --pedantic " + quoted(share("metainfo/" + kAppId + ".metainfo.xml")));
  EXPECT_EQ(metainfo.exitCode, 0) << metainfo.out << metainfo.err;

  // The entry starts a program of this tree, under an icon this tree holds at
  // every size it claims.
  const std::string text = fileText(desktop);
  // Matched as whole lines between newlines: Exec must be the bare program name, and Icon must be
  // the application id alone.
  EXPECT_NE(text.find("\nExec=qorinview\n"), std::string::npos) << text;
  EXPECT_TRUE(fs::exists(bin("qorinview")));
  EXPECT_NE(text.find("\nIcon=" + kAppId + "\n"), std::string::npos) << text;
  EXPECT_TRUE(fs::is_regular_file(share("icons/hicolor/scalable/apps/" + kAppId + ".svg")));
  // stbi_info reads only the PNG header, so size and channels are checked without decoding the
  // image.
  for (int size : {16, 22, 24, 32, 48, 64, 128, 256}) {
    SCOPED_TRACE(size);
    const std::string sizeName = std::to_string(size) + "x" + std::to_string(size);
    int width = 0, height = 0, channels = 0;
    const fs::path png = share("icons/hicolor/" + sizeName + "/apps/" + kAppId + ".png");
    ASSERT_TRUE(stbi_info(png.c_str(), &width, &height, &channels)) << png;
    EXPECT_EQ(width, size);
    EXPECT_EQ(height, size);
    // Four channels means the PNG carries alpha.
    EXPECT_EQ(channels, 4) << "a transparent background";
  }
}

TEST_P(InstalledTree, ManualPagesRenderWithoutWarnings) {
  for (const char* page : {"qorinview", "qorin-demo"}) {
    SCOPED_TRACE(page);
    const fs::path file = share(std::string("man/man1/") + page + ".1.gz");
    ASSERT_TRUE(fs::is_regular_file(file));
    // MANWIDTH=80 formats the page at 80 columns. --warnings sends groff's warnings to stderr, and
    // -l reads the gzipped file by its path.
    const CommandResult shown = runCommand("MANWIDTH=80 man --warnings -l " + quoted(file));
    EXPECT_EQ(shown.exitCode, 0);
    EXPECT_EQ(shown.err, "") << "groff's warnings";
    EXPECT_NE(shown.out.find("NAME"), std::string::npos);
    for (const std::string& line : lines(shown.out)) {
      // Characters, not bytes: UTF-8's continuation bytes do not count.
      const auto width = std::count_if(line.begin(), line.end(), [](char c) { return (c & 0xC0) != 0x80; });
      EXPECT_LE(width, 80) << line;
    }
  }
}

TEST_P(InstalledTree, NoBuildOrSourceFolderIsCompiledIn) {
  // The build folder is the one that holds the built qorinview. Neither it nor the source folder
  // may appear as bytes anywhere in an installed program.
  const std::string build = fs::path(qorinviewPath()).parent_path().string();
  for (const char* program : {"qorinview", "qorin-demo"}) {
    SCOPED_TRACE(program);
    const std::string bytes = fileText(bin(program));
    ASSERT_FALSE(bytes.empty());
    EXPECT_EQ(bytes.find(build), std::string::npos) << build;
    EXPECT_EQ(bytes.find(sourceDir()), std::string::npos) << sourceDir();
  }
}

// Both trees run every TEST_P above. The Debian tree's root is deb-root/usr, so the same bin/ and
// share/ paths apply to it.
INSTANTIATE_TEST_SUITE_P(Trees, InstalledTree,
                         ::testing::Values(Tree{"CmakeInstall", kCheckDir / "prefix"},
                                           Tree{"DebianPackage", kCheckDir / "deb-root" / "usr"}),
                         [](const ::testing::TestParamInfo<Tree>& info) { return std::string(info.param.name); });

// The manual page names every command `qorinview help` lists and every
// option each command's --help gives (the batch form of render included).
TEST(InstalledManual, NamesEveryCommandAndOption) {
  // Only the cmake-installed page is read here; the commands and options come from the build's
  // qorinview.
  const fs::path page = kCheckDir / "prefix/share/man/man1/qorinview.1.gz";
  if (!fs::exists(page)) GTEST_SKIP() << "no installed tree: run the Install.StageBothTrees fixture (ctest does)";
  // Wide enough that no line is broken.
  const CommandResult shown = runCommand("MANWIDTH=400 man -l " + quoted(page));
  ASSERT_EQ(shown.exitCode, 0);
  const std::string manual = shown.out;

  const CommandResult help = runCommand(qorinviewPath() + " help");
  std::vector<std::string> commands;
  bool inCommands = false;
  for (const std::string& line : lines(help.out)) {
    // Commands are the lines after "commands:" up to the next empty line. Each is cut from column
    // 2 to the next space: "  render  draw" gives "render".
    if (line == "commands:") inCommands = true;
    else if (line.empty()) inCommands = false;
    else if (inCommands) commands.push_back(line.substr(2, line.find(' ', 2) - 2));
  }
  // More than ten commands shows the parse found the list; otherwise the checks below could pass
  // with nothing to check.
  ASSERT_GT(commands.size(), 10u) << help.out;
  const std::regex option("--[a-z][a-z0-9-]*");
  // These two are seeded by hand, so they are checked even if no --help run lists them.
  std::set<std::string> options = {"--trace", "--version"};
  std::vector<std::string> helpRuns;
  for (const std::string& command : commands)
    if (command != "help") helpRuns.push_back(command + " --help");
  helpRuns.push_back("render --batch list --help");
  for (const std::string& run : helpRuns) {
    const CommandResult usage = runCommand(qorinviewPath() + " " + run);
    EXPECT_EQ(usage.exitCode, 0) << run << usage.err;
    for (const std::string& line : lines(usage.out)) {
      // CLI11 lists an option per line, indented, its names first.
      if (line.size() < 3 || line[0] != ' ' || line.find_first_not_of(' ') == std::string::npos ||
          line[line.find_first_not_of(' ')] != '-')
        continue;
      // Only the names column is kept: from the first non-space to the first double space. In "
      // -o,--out TEXT  where", only "--out" matches the regex, and options named in descriptions
      // are left out.
      const std::string names = line.substr(0, line.find("  ", line.find_first_not_of(' ')));
      for (auto it = std::sregex_iterator(names.begin(), names.end(), option); it != std::sregex_iterator(); ++it)
        options.insert(it->str());
    }
  }
  // More than 30 distinct options shows that the gathering worked.
  EXPECT_GT(options.size(), 30u);
  // A command's entry is a line indented seven spaces that starts with the command, followed by a
  // space or the end of the line.
  for (const std::string& command : commands)
    EXPECT_TRUE(manual.find("\n       " + command + " ") != std::string::npos ||
                manual.find("\n       " + command + "\n") != std::string::npos)
        << "the command " << command << " has no entry";
  // An option may appear anywhere in the page, but only as a whole word.
  for (const std::string& name : options) EXPECT_TRUE(hasWord(manual, name)) << "the option " << name;
  // Each heading must be a line of its own.
  for (const char* section : {"SYNOPSIS", "COMMANDS", "EXIT STATUS", "ENVIRONMENT", "FILES"})
    EXPECT_NE(manual.find(std::string("\n") + section + "\n"), std::string::npos) << section;
}

// The package declares what it runs on and installs under /usr alone.
TEST(DebianPackage, DeclaresItsDependenciesAndInstallsUnderUsr) {
  if (!fs::exists(kCheckDir / "control")) GTEST_SKIP() << "no package: run the Install.StageBothTrees fixture";
  const std::string control = fileText(kCheckDir / "control");
  // Fields are matched with their trailing newline, so "Version: X-1" would not match a project
  // version X.
  EXPECT_NE(control.find("Package: qorinview\n"), std::string::npos) << control;
  EXPECT_NE(control.find("Version: " QORIN_PROJECT_VERSION "\n"), std::string::npos) << control;
  // The summary, then the description indented, its paragraphs apart.
  EXPECT_NE(control.find("Description: viewer for the characters of an installed Qorin game\n Qorin Model Viewer "),
            std::string::npos)
      << control;
  // " ." is the control file's empty line inside a description, so the description must have more
  // than one paragraph.
  EXPECT_NE(control.find("\n .\n Dialogs choose"), std::string::npos) << control;
  // The last line starting "Depends: " is kept. If there is none, the string stays empty and every
  // package check below fails.
  std::string depends;
  for (const std::string& line : lines(control))
    if (line.rfind("Depends: ", 0) == 0) depends = line;
  // The libraries it links (dpkg-shlibdeps), what it loads by name, the font.
  for (const char* package : {"libsdl2-2.0-0", "libwebp", "libgif", "libdeflate", "zlib1g", "libfontconfig1", "libepoxy0",
                              "libegl1", "libgl1", "libegl-mesa0", "libgl1-mesa-dri",
                              "fonts-ipafont-mincho | fonts-noto-cjk"})
    EXPECT_NE(depends.find(package), std::string::npos) << package << " in " << depends;

  // Every top-level entry of the unpacked package is compared with "usr", so files installed
  // elsewhere fail.
  for (const fs::directory_entry& top : fs::directory_iterator(kCheckDir / "deb-root"))
    EXPECT_EQ(top.path().filename(), "usr");
}

}  // namespace
}  // namespace qorin::test
