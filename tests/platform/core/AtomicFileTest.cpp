// The checked writer: whole files or none, the old file kept on a failure,
// no temporary left behind, and the error naming the file and the reason
// (a full file system, a missing folder, a rename that cannot happen).
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "FullFolder.h"
#include "TestSupport.h"
#include "platform/core/AtomicFile.h"

namespace qorin::test {
namespace {

std::vector<std::string> namesIn(const std::filesystem::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder))
    names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

std::vector<uint8_t> bytesOf(size_t size, uint8_t seed) {
  std::vector<uint8_t> bytes(size);
  for (size_t i = 0; i < size; ++i) bytes[i] = uint8_t(seed + i * 7);
  return bytes;
}

TEST(AtomicFile, WritesWholeReplacesAndLeavesNoTemporary) {
  TempDir dir;
  const std::string path = (dir.path() / "a.bin").string();
  std::string error;
  for (size_t size : {size_t(0), size_t(1), size_t(3 << 20)}) {
    SCOPED_TRACE(size);
    const std::vector<uint8_t> bytes = bytesOf(size, uint8_t(size));
    ASSERT_TRUE(writeFileAtomically(path, bytes, error)) << error;
    EXPECT_EQ(readBytes(path), bytes);
    EXPECT_EQ(namesIn(dir.path()), std::vector<std::string>{"a.bin"});
  }
}

// Each way a write can fail: the error says which file and why, the file
// that was there is unchanged, and nothing else is left in the folder.
TEST(AtomicFile, FailuresNameTheFileAndTheReasonAndLeaveNothing) {
  FullFolder full;
  TempDir dir;
  std::filesystem::create_directories(dir.path() / "taken.bin" / "inside");
  struct Case {
    std::string name;
    std::filesystem::path folder;
    std::string file;
    size_t size;
    std::string reason;
  };
  const Case cases[] = {
      {"full file system", full.path(), "big.png", 64 << 10, full.reason()},
      {"missing folder", dir.path() / "nowhere", "a.png", 10, "No such file or directory"},
      // The temporary is written; the rename over a folder fails and the
      // temporary goes.
      {"a folder in the way", dir.path(), "taken.bin", 10, "Is a directory"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = (c.folder / c.file).string();
    std::vector<std::string> before;
    if (std::filesystem::exists(c.folder)) before = namesIn(c.folder);
    std::string error;
    {
      const FullFolder::Limit limit(full);
      EXPECT_FALSE(writeFileAtomically(path, bytesOf(c.size, 1), error));
    }
    EXPECT_EQ(error, "cannot write " + path + ": " + c.reason);
    if (std::filesystem::exists(c.folder)) EXPECT_EQ(namesIn(c.folder), before);
  }
}

TEST(AtomicFile, AnOldFileStaysWhenTheNewOneCannotBeWritten) {
  FullFolder full;
  const std::filesystem::path path = full.path() / "kept.bin";
  std::string error;
  full.makeRoom();
  ASSERT_TRUE(writeFileAtomically(path.string(), bytesOf(100, 3), error)) << error;
  full.fillUp();
  {
    const FullFolder::Limit limit(full);
    EXPECT_FALSE(writeFileAtomically(path.string(), bytesOf(64 << 10, 9), error));
  }
  EXPECT_EQ(error, "cannot write " + path.string() + ": " + full.reason());
  EXPECT_EQ(readBytes(path), bytesOf(100, 3));
  EXPECT_EQ(full.entries(), std::vector<std::string>{"kept.bin"});
}

TEST(AtomicFile, FilesThatBelongTogetherAreAllWrittenOrNone) {
  TempDir dir;
  const std::vector<uint8_t> gltf = bytesOf(50, 1), bin = bytesOf(5000, 2), png = bytesOf(700, 3);
  std::string error;
  const std::string a = (dir.path() / "x.gltf").string(), b = (dir.path() / "x.bin").string();
  ASSERT_TRUE(writeFilesAtomically({{b, bin}, {a, gltf}}, error)) << error;
  EXPECT_EQ(readBytes(a), gltf);
  EXPECT_EQ(readBytes(b), bin);

  // The last one cannot be renamed into place: the two before, renamed
  // already, are taken away again.
  TempDir other;
  std::filesystem::create_directories(other.path() / "x_0.png" / "inside");
  const std::string c = (other.path() / "x.gltf").string(), d = (other.path() / "x.bin").string(),
                    e = (other.path() / "x_0.png").string();
  EXPECT_FALSE(writeFilesAtomically({{d, bin}, {c, gltf}, {e, png}}, error));
  EXPECT_EQ(error, "cannot write " + e + ": Is a directory");
  EXPECT_EQ(namesIn(other.path()), std::vector<std::string>{"x_0.png"});

  // The second cannot be written: the first's temporary goes too.
  EXPECT_FALSE(writeFilesAtomically({{d, bin}, {(other.path() / "no" / "x.bin").string(), bin}}, error));
  EXPECT_NE(error.find("No such file or directory"), std::string::npos) << error;
  EXPECT_EQ(namesIn(other.path()), std::vector<std::string>{"x_0.png"});
}

TEST(AtomicFile, FolderCheckSaysWhyNothingCanBeMadeThere) {
  TempDir dir;
  std::string error;
  EXPECT_TRUE(checkFolderWritable(dir.path().string(), error)) << error;
  EXPECT_TRUE(std::filesystem::is_empty(dir.path()));
  EXPECT_FALSE(checkFolderWritable((dir.path() / "missing").string(), error));
  EXPECT_EQ(error, "cannot write in " + (dir.path() / "missing").string() + ": No such file or directory");
}

}  // namespace
}  // namespace qorin::test
