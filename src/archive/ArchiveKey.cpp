/*
 * Turns a game path into an archive key. The category comes from the path's first component,
 * separator included and lower-cased, matched against a fixed prefix table. Three case-folded
 * hashes are taken: the whole path, its folder and its file name. The archive id is left 0. A path
 * that matches no prefix still gets its hashes, but returns false and stores -1 cast to unsigned
 * as its category.
 */
#include "archive/ArchiveKey.h"

#include <cstring>

#include "archive/ArchiveHash.h"

namespace qorin {
namespace {

// The index into this table is the category number; the empty entries are skipped by the match, so
// they never match a path.
constexpr const char* kPrefixes[kCategoryCount] = {
    "common/", "bgcommon/", "bg/",          "cut/",         "chara/", "shader/", "ui/",
    "sound/",  "vfx/",      "ui_script/",   "exd/",         "game_script/", "music/", "",
    "",        "",          "",             "",             "_vorbix_test/", "_debug/",
};

}  // namespace

const char* categoryPrefix(int category) {
  return category >= 0 && category < kCategoryCount ? kPrefixes[category] : "";
}

bool resolvePath(const char* path, ArchiveKey& key) {
  key = ArchiveKey{};
  if (!path) return false;
  size_t length = std::strlen(path);

  // The first component with its separator, lower-cased; one that does not fit
  // the 256-byte buffer can match no category.
  char first[256];
  size_t n = 0;
  bool fits = true;
  for (size_t i = 0; i < length; ++i) {
    char c = path[i];
    // One byte is kept for the terminator, so a first component of 300 bytes stops at 255 and
    // matches nothing.
    if (n + 1 >= sizeof first) {
      fits = false;
      break;
    }
    first[n++] = (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 0x20) : c;
    // A path with no separator, such as "chara", keeps no trailing slash and so cannot match
    // "chara/".
    if (c == '/' || c == '\\') break;
  }
  first[n] = 0;

  int category = -1;
  if (fits) {
    for (int i = 0; i < kCategoryCount; ++i) {
      if (kPrefixes[i][0] && std::strcmp(kPrefixes[i], first) == 0) {
        category = i;
        break;
      }
    }
  }
  key.category = static_cast<uint32_t>(category);
  key.archiveId = 0;
  int len = length > 0x7fffffff ? 0x7fffffff : static_cast<int>(length);
  key.fullHash = archiveHash(path, len);

  // The split is at the last '/' only: "chara/x.mdl" hashes "chara" and "x.mdl", while a leading
  // '/' gives an empty folder hashed as 0xFFFFFFFF, as with no slash at all.
  const char* slash = std::strrchr(path, '/');
  if (!slash) {
    key.folderHash = 0xFFFFFFFFu;
    key.fileHash = archiveHash(path, len);
  } else {
    int folderLen = static_cast<int>(slash - path);
    key.folderHash = folderLen > 0 ? archiveHash(path, folderLen) : 0xFFFFFFFFu;
    key.fileHash = archiveHash(slash + 1, len - folderLen - 1);
  }
  return category >= 0;
}

}  // namespace qorin
