/*
 * Tests archiveHash and resolvePath. archiveHash is checked against fixed values, for ASCII-only
 * case folding and for zero or negative length. resolvePath is run over a table of paths and must
 * give the category, archive id 0 and three hashes, which the test works out by hashing the whole
 * path and its expected folder and file parts.
 */
#include <gtest/gtest.h>

#include <string>

#include "archive/ArchiveHash.h"
#include "archive/ArchiveKey.h"

namespace qorin {
namespace {

TEST(ArchiveHash, KnownValuesAndCaseFolding) {
  EXPECT_EQ(archiveHash("abc", 3), 0xCADBBE3Du);
  EXPECT_EQ(archiveHash("ABC", 3), 0xCADBBE3Du);
  // A length of zero or below gives 0xFFFFFFFF however many bytes the pointer has, the same value
  // a key holds when it has no folder.
  EXPECT_EQ(archiveHash("abc", 0), 0xFFFFFFFFu);
  EXPECT_EQ(archiveHash("abc", -5), 0xFFFFFFFFu);
  // Only ASCII letters fold: '[' (0x5B) and '@' (0x40) stay as they are.
  EXPECT_NE(archiveHash("[", 1), archiveHash("{", 1));
  EXPECT_NE(archiveHash("@", 1), archiveHash("`", 1));
}

// A category of 0xFFFFFFFF marks a path that must match nothing; folder and file are the lowercase
// parts the test hashes for the expected values.
struct KeyCase {
  const char* path;
  uint32_t category;
  const char* folder;  // nullptr: folder hash 0xFFFFFFFF
  const char* file;
};

class ResolvePathCases : public ::testing::TestWithParam<KeyCase> {};

TEST_P(ResolvePathCases, CategoryAndHashes) {
  const KeyCase& c = GetParam();
  ArchiveKey key;
  bool matched = resolvePath(c.path, key);
  // resolvePath's return value must be true exactly when a category was found.
  EXPECT_EQ(matched, c.category != 0xFFFFFFFFu);
  EXPECT_EQ(key.category, c.category);
  EXPECT_EQ(key.archiveId, 0u);
  std::string path = c.path;
  // The full hash comes from the path as given; case folding in archiveHash lets the upper-case
  // path agree with the lowercase one.
  EXPECT_EQ(key.fullHash, archiveHash(path.data(), static_cast<int>(path.size())));
  if (c.folder)
    EXPECT_EQ(key.folderHash, archiveHash(c.folder, static_cast<int>(std::string(c.folder).size())));
  else
    EXPECT_EQ(key.folderHash, 0xFFFFFFFFu);
  EXPECT_EQ(key.fileHash, archiveHash(c.file, static_cast<int>(std::string(c.file).size())));
}

// Only '/' splits a path: the all-backslash path has no folder, and "chara/human\\x.mdl" splits at
// its one slash. A leading slash gives an empty first component, so no category and no folder, and
// the file part drops the slash.
INSTANTIATE_TEST_SUITE_P(
    Paths, ResolvePathCases,
    ::testing::Values(KeyCase{"chara/human/c0101/obj/a.mdl", 4, "chara/human/c0101/obj", "a.mdl"},
                      KeyCase{"CHARA/Human/C0101/OBJ/A.MDL", 4, "chara/human/c0101/obj", "a.mdl"},
                      KeyCase{"exd/root.exl", 10, "exd", "root.exl"},
                      KeyCase{"_debug/x", 19, "_debug", "x"},
                      KeyCase{"chara\\human\\c0101\\a.mdl", 0xFFFFFFFFu, nullptr, "chara\\human\\c0101\\a.mdl"},
                      KeyCase{"chara/human\\x.mdl", 4, "chara", "human\\x.mdl"},
                      KeyCase{"noslash", 0xFFFFFFFFu, nullptr, "noslash"},
                      KeyCase{"/leading", 0xFFFFFFFFu, nullptr, "leading"}));

TEST(ResolvePath, SameKeyInEitherCase) {
  ArchiveKey a, b;
  resolvePath("chara/human/c0101/obj/body/b0001/model/c0101b0001_top.mdl", a);
  resolvePath("CHARA/HUMAN/C0101/OBJ/BODY/B0001/MODEL/C0101B0001_TOP.MDL", b);
  EXPECT_EQ(a, b);
}

// With no slash, all 400 characters form the first component, and the key's category is still set
// to the no-match value.
TEST(ResolvePath, OverlongFirstComponentMatchesNothing) {
  std::string path(400, 'a');
  ArchiveKey key;
  EXPECT_FALSE(resolvePath(path.c_str(), key));
  EXPECT_EQ(key.category, 0xFFFFFFFFu);
}

}  // namespace
}  // namespace qorin
