// A game updated, cut or removed while the viewer has it open: reads fail
// cleanly while the files are broken, the archive notices the change, and
// reads give what is on disk again once the files are whole.
#include <filesystem>
#include <fstream>

#include "ArchiveFixture.h"

namespace qorin::test {
namespace {

namespace fs = std::filesystem;

constexpr const char* kPath = "chara/test/file.bin";

class GameFilesChangeTest : public ArchiveTest {
 protected:
  static tools::ArchiveWriter gameWith(const std::vector<uint8_t>& content, bool extraFirst) {
    tools::ArchiveWriter writer;
    // An extra file first moves the path's entry to another offset.
    if (extraFirst) writer.addStandard("chara/test/before.bin", pattern(70000, 9));
    writer.addStandard(kPath, content);
    return writer;
  }
  std::string pathOf(const tools::ArchiveWriter& writer, const std::string& ending) {
    for (const auto& [name, bytes] : writer.files())
      if (name.ends_with(ending)) return dir.folder() + name;
    ADD_FAILURE() << "no file ending in " << ending;
    return {};
  }
  static void put(const std::string& path, const std::vector<uint8_t>& bytes) {
    fs::remove(path);  // a new file, as an updater writes it
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
  }
  static std::vector<uint8_t> contents(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
  }
};

TEST_F(GameFilesChangeTest, BrokenFilesFailTheirReadsAndWholeOnesReadAgain) {
  const std::vector<uint8_t> original = pattern(50000, 1), updated = pattern(60000, 2);
  const tools::ArchiveWriter first = gameWith(original, false);
  writeAndUse(first);
  const std::string dat = pathOf(first, ".dat0"), index = pathOf(first, ".index");
  const std::vector<uint8_t> datBytes = contents(dat), indexBytes = contents(index);

  struct Case {
    const char* what;
    std::function<void()> breakIt;
    bool readFailsWhileBroken;
  };
  const std::vector<Case> cases = {
      {"dat cut short", [&] { put(dat, std::vector<uint8_t>(datBytes.begin(), datBytes.begin() + 100)); }, true},
      {"dat removed", [&] { fs::remove(dat); }, true},
      {"dat emptied", [&] { put(dat, {}); }, true},
      {"index removed", [&] { fs::remove(index); }, true},
      {"index cut short", [&] { put(index, std::vector<uint8_t>(indexBytes.begin(), indexBytes.begin() + 40)); },
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_EQ(read(kPath), original);
    c.breakIt();
    // The archive finds out and starts afresh: the read meets the broken files.
    EXPECT_TRUE(reloadArchiveIfFilesChanged());
    uint32_t type = 99;
    const std::vector<uint8_t> broken = read(kPath, &type);
    EXPECT_EQ(type, c.readFailsWhileBroken ? kEntryNone : kEntryStandard);
    EXPECT_TRUE(broken.empty());
    EXPECT_FALSE(reloadArchiveIfFilesChanged());  // nothing changed since
    put(dat, datBytes);
    put(index, indexBytes);
    EXPECT_TRUE(reloadArchiveIfFilesChanged());
    EXPECT_EQ(read(kPath), original);
    EXPECT_FALSE(reloadArchiveIfFilesChanged());
  }

  // An update replaces index and dat with others that hold the path elsewhere.
  const tools::ArchiveWriter second = gameWith(updated, true);
  ASSERT_TRUE(second.write(dir.folder()));
  EXPECT_TRUE(reloadArchiveIfFilesChanged());
  EXPECT_EQ(read(kPath), updated);
}

// Until someone asks, the archive keeps what it loaded: an index already in
// memory still finds the entry when only the dat is back.
TEST_F(GameFilesChangeTest, ADatPutBackReadsWithoutAReload) {
  const std::vector<uint8_t> original = pattern(20000, 3);
  const tools::ArchiveWriter game = gameWith(original, false);
  writeAndUse(game);
  const std::string dat = pathOf(game, ".dat0");
  const std::vector<uint8_t> datBytes = contents(dat);
  ASSERT_EQ(read(kPath), original);
  fs::remove(dat);
  EXPECT_TRUE(read(kPath).empty());
  put(dat, datBytes);
  EXPECT_EQ(read(kPath), original);
}

}  // namespace
}  // namespace qorin::test
