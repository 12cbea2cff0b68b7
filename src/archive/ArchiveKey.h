#pragma once
#include <cstdint>

namespace qorin {

// The five words derived from a game path.
struct ArchiveKey {
  uint32_t category = 0xFFFFFFFFu;  // 0xFFFFFFFF when the first component matches no category
  uint32_t archiveId = 0;
  uint32_t folderHash = 0xFFFFFFFFu;
  uint32_t fileHash = 0xFFFFFFFFu;
  uint32_t fullHash = 0xFFFFFFFFu;

  bool operator==(const ArchiveKey&) const = default;
};

constexpr int kCategoryCount = 20;

// The first component of the path, with its separator, compared with the
// category prefixes ("chara/" is 4); then the folder, file and full-path hashes.
// Returns true when a category matched.
bool resolvePath(const char* path, ArchiveKey& key);

// The category prefix of a slot ("" for the empty slots and numbers out of range).
const char* categoryPrefix(int category);

}  // namespace qorin
