// Whole frames against Direct3D 9: every demo character at three animation
// times is rendered with --record, the recording drawn again through our
// device (`qorinview replay`) and through Direct3D 9 (d3d9replay.exe under
// Wine, whose Direct3D 9 is wined3d on Mesa), and the two pictures compared.
//
// Per character: the share of the character's pixels (those that are not the
// cleared background in either picture) whose three channels are all within
// 2 levels, and the largest difference of any channel. The test fails when a
// frame's share falls below kThreshold.
//
// QORIN_REPLAY_PICTURES=DIR keeps every pair of pictures and a picture of
// their differences (x16) there.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <sstream>

#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_STATIC
#include <stb/stb_image.h>
#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STB_IMAGE_WRITE_STATIC
#include <stb/stb_image_write.h>

#include "TestSupport.h"
#include "WindowTestSupport.h"

namespace qorin::test {
namespace {

namespace fs = std::filesystem;

// The least share of a character's pixels within 2 levels that a frame may
// have (see the README's section on frame recordings for the figures).
constexpr double kThreshold = 0.999;
constexpr int kLevels = 2;
constexpr float kTimes[] = {0.0f, 0.7f, 1.9f};
constexpr uint8_t kBackground[3] = {0xC0, 0xEC, 0xE0};

struct Picture {
  int width = 0, height = 0;
  std::vector<uint8_t> rgb;
};

Picture readPicture(const fs::path& path) {
  Picture picture;
  int channels = 0;
  uint8_t* data = stbi_load(path.string().c_str(), &picture.width, &picture.height, &channels, 3);
  if (data) {
    picture.rgb.assign(data, data + size_t(picture.width) * picture.height * 3);
    stbi_image_free(data);
  }
  return picture;
}

struct Comparison {
  size_t covered = 0;  // the character's pixels
  size_t within = 0;   // of those, every channel within kLevels
  int largest = 0;     // the largest difference of a channel anywhere
  double share() const { return covered ? double(within) / double(covered) : 1.0; }
};

Comparison compare(const Picture& ours, const Picture& theirs, std::vector<uint8_t>* differences) {
  Comparison c;
  if (differences) differences->assign(ours.rgb.size(), 0);
  for (size_t i = 0; i + 2 < ours.rgb.size(); i += 3) {
    const bool background = std::equal(kBackground, kBackground + 3, &ours.rgb[i]) &&
                            std::equal(kBackground, kBackground + 3, &theirs.rgb[i]);
    int worst = 0;
    for (int k = 0; k < 3; ++k) {
      const int d = std::abs(int(ours.rgb[i + k]) - int(theirs.rgb[i + k]));
      worst = std::max(worst, d);
      if (differences) (*differences)[i + k] = uint8_t(std::min(255, d * 16));
    }
    c.largest = std::max(c.largest, worst);
    if (background) continue;
    ++c.covered;
    if (worst <= kLevels) ++c.within;
  }
  return c;
}

std::string quoted(const std::string& text) { return "'" + text + "'"; }

struct Character {
  std::string name, kind, argument;
};

std::vector<Character> demoCharacters() {
  std::vector<Character> list;
  CommandResult r = runCommand(quoted(QORIN_DEMO_TOOL) + " --characters");
  std::istringstream lines(r.out);
  for (std::string line; std::getline(lines, line);) {
    const size_t a = line.find('\t'), b = line.find('\t', a + 1);
    if (a == std::string::npos || b == std::string::npos) continue;
    list.push_back({line.substr(0, a), line.substr(a + 1, b - a - 1), line.substr(b + 1)});
  }
  return list;
}

// Why the comparison cannot run here, or empty when it can.
std::string missingPart(std::string& wine) {
#if QORIN_SANITIZED_BUILD
  return "the sanitizer build leaves the comparison with Direct3D 9 to the normal build "
         "(recording and replay are checked here by FrameRecordingTest and ReplayCommandTest)";
#endif
  if (!fs::exists(QORIN_D3D9REPLAY_EXE))
    return "d3d9replay.exe was not built: MinGW-w64 (g++-mingw-w64-x86-64) is not installed (scripts/deps.sh "
           "installs it)";
  for (const char* candidate : {"wine", "wine64", "/usr/lib/wine/wine64"}) {
    if (runCommand(std::string("command -v ") + candidate + " >/dev/null 2>&1").exitCode == 0) {
      wine = candidate;
      return {};
    }
  }
  return "wine is not installed (scripts/deps.sh installs it)";
}

TEST(Direct3D9Compare, DemoFramesMatchDirect3D9) {
  std::string wine;
  if (std::string why = missingPart(wine); !why.empty()) GTEST_SKIP() << why;
  XvfbServer server;
  std::string why;
  if (!server.start(why)) GTEST_SKIP() << "no X server for Wine: " << why;

  const std::vector<Character> characters = demoCharacters();
  ASSERT_FALSE(characters.empty()) << "qorin-demo --characters listed none";
  TempDir work;
  const std::string demoGame = (work.path() / "game").string();
  ASSERT_EQ(runCommand(quoted(QORIN_DEMO_TOOL) + " " + quoted(demoGame)).exitCode, 0) << "qorin-demo failed";

  // One prefix per build folder, made once (wineboot takes a minute or two
  // the first time) and reused by every later run. A prefix whose making was
  // cut short has no mark and is made again.
  const fs::path prefix = QORIN_WINE_PREFIX;
  const fs::path ready = prefix / "qorin-prefix-ready";
  const std::string wineEnv = "DISPLAY=" + server.display() + " WINEPREFIX=" + quoted(prefix.string()) +
                              " WINEDEBUG=-all WINEDLLOVERRIDES='mscoree,mshtml=' ";
  if (!fs::exists(ready)) {
    std::error_code ec;
    fs::remove_all(prefix, ec);
    CommandResult boot = runCommand(wineEnv + "wineboot -i && " + wineEnv + "wineserver -w");
    ASSERT_EQ(boot.exitCode, 0) << "wineboot -i failed: " << boot.err;
    writeBytes(ready, {});
  }

  struct Frame {
    std::string character;
    float time;
    fs::path recording, ours, theirs;
  };
  std::vector<Frame> frames;
  for (const Character& character : characters) {
    for (float time : kTimes) {
      std::string stem = character.name;
      std::replace_if(stem.begin(), stem.end(), [](char c) { return !std::isalnum(uint8_t(c)); }, '_');
      stem += "-t" + std::to_string(int(time * 10));
      Frame frame{character.name, time, work.path() / (stem + ".qd9"), work.path() / (stem + "-ours.png"),
                  work.path() / (stem + "-d3d9.png")};
      const fs::path rendered = work.path() / (stem + ".png");
      CommandResult r = runCommand("cd " + quoted(work.path().string()) + " && " + quoted(qorinviewPath()) +
                                   " render --game " + quoted(demoGame) + " --" + character.kind + " " +
                                   quoted(character.argument) + " --time " + std::to_string(time) + " --out " +
                                   quoted(rendered.string()) + " --record " + quoted(frame.recording.string()));
      if (r.exitCode == 1 && r.err.find("no device") != std::string::npos) GTEST_SKIP() << r.err;
      ASSERT_EQ(r.exitCode, 0) << character.name << ": " << r.err;
      r = runCommand(quoted(qorinviewPath()) + " replay " + quoted(frame.recording.string()) + " --out " +
                     quoted(frame.ours.string()));
      ASSERT_EQ(r.exitCode, 0) << character.name << ": " << r.err;
      EXPECT_EQ(r.err, "") << character.name << ": our device gave other results than recorded";
      frames.push_back(frame);
    }
  }

  // Every recording in one Wine process: starting Wine costs more than a frame.
  std::string arguments;
  for (const Frame& frame : frames) arguments += " " + quoted(frame.recording.string()) + " " + quoted(frame.theirs.string());
  CommandResult d3d9 = runCommand(wineEnv + wine + " " + quoted(QORIN_D3D9REPLAY_EXE) + arguments);
  runCommand(wineEnv + "wineserver -k");
  std::printf("%s", d3d9.out.c_str());
  ASSERT_EQ(d3d9.exitCode, 0) << d3d9.out << d3d9.err;

  const char* keep = std::getenv("QORIN_REPLAY_PICTURES");
  std::printf("%-28s %8s %9s %9s %7s\n", "character", "time", "pixels", "within 2", "largest");
  std::map<std::string, Comparison> perCharacter;
  for (const Frame& frame : frames) {
    const Picture ours = readPicture(frame.ours), theirs = readPicture(frame.theirs);
    ASSERT_GT(ours.width, 0) << frame.ours;
    ASSERT_EQ(ours.width, theirs.width) << frame.theirs;
    ASSERT_EQ(ours.height, theirs.height) << frame.theirs;
    std::vector<uint8_t> differences;
    const Comparison c = compare(ours, theirs, keep ? &differences : nullptr);
    std::printf("%-28s %8.2f %9zu %8.4f%% %7d\n", frame.character.c_str(), double(frame.time), c.covered,
                100.0 * c.share(), c.largest);
    Comparison& total = perCharacter[frame.character];
    total.covered += c.covered;
    total.within += c.within;
    total.largest = std::max(total.largest, c.largest);
    EXPECT_GE(c.share(), kThreshold) << frame.character << " at " << frame.time << ": "
                                     << (c.covered - c.within) << " of " << c.covered
                                     << " pixels differ by more than " << kLevels << " levels";
    if (keep) {
      fs::create_directories(keep);
      const std::string stem = frame.recording.stem().string();
      fs::copy_file(frame.ours, fs::path(keep) / frame.ours.filename(), fs::copy_options::overwrite_existing);
      fs::copy_file(frame.theirs, fs::path(keep) / frame.theirs.filename(), fs::copy_options::overwrite_existing);
      stbi_write_png((fs::path(keep) / (stem + "-diff.png")).string().c_str(), ours.width, ours.height, 3,
                     differences.data(), ours.width * 3);
    }
  }
  std::printf("\n%-28s %9s %9s %7s\n", "character (3 times)", "pixels", "within 2", "largest");
  for (const auto& [name, c] : perCharacter)
    std::printf("%-28s %9zu %8.4f%% %7d\n", name.c_str(), c.covered, 100.0 * c.share(), c.largest);
}

}  // namespace
}  // namespace qorin::test
