/*
 * Finds, checks and switches the game folder that the settings file keeps. setArchiveGameFolder
 * gives the archive its root, always with a trailing slash. A folder holds a game when a version
 * can be found for it, read from its version file or taken from one of two bench executables. The
 * found version is cached in the process context, so a check after the first returns the cache.
 * Browsing and switching therefore clear or reset that cache and put back the folder in use
 * whenever a choice fails.
 */
#include "app/shell/GameFolder.h"

#include <cstdlib>

#include "archive/GameArchive.h"
#include "platform/core/FileSystem.h"
#include "platform/core/FolderChooser.h"
#include "platform/core/ProcessContext.h"
#include "platform/core/ProfileFile.h"

namespace qorin::app {
namespace {

struct GameVersion {
  static constexpr bool kGameData = true;
  std::string version;
};
// The cached version. An empty value means none has been found yet.
std::string& gameVersion() { return currentContext().get<GameVersion>().version; }

// For example, "" gives "/" and "a" gives "a/", while "a/" is left as it is.
std::string withSlash(std::string folder) {
  if (folder.empty() || folder.back() != '/') folder += '/';
  return folder;
}

}  // namespace

// A non-empty WINEPREFIX wins. Otherwise HOME plus /.wine is used, which is "/.wine" when HOME is
// unset. A trailing slash on the prefix is dropped before "/drive_c/Program Files" is added.
std::string programFilesFolder() {
  std::string prefix;
  if (const char* wine = std::getenv("WINEPREFIX"); wine && *wine) {
    prefix = wine;
  } else {
    const char* home = std::getenv("HOME");
    prefix = std::string(home ? home : "") + "/.wine";
  }
  if (!prefix.empty() && prefix.back() == '/') prefix.pop_back();
  return prefix + "/drive_c/Program Files";
}

std::string defaultGameFolder() { return programFilesFolder() + "/Dravenmoor/Vostrelle Chronicle/"; }

bool gameFolderFits(const std::string& folder, std::string& error) {
  // The limit is checked on the folder with its slash, the form that is stored and used.
  if (countCharacters(withSlash(folder)) > kMaxGameFolderChars) {
    error = "the game folder is too long (" + std::to_string(countCharacters(folder)) + " characters, at most " +
            std::to_string(kMaxGameFolderChars) + "): " + folder;
    return false;
  }
  return true;
}

bool checkGameVersion(std::string& version) {
  std::string& found = gameVersion();
  // Once found, the version comes from the cache without reading the folder again.
  if (!found.empty()) {
    version = found;
    return true;
  }
  const std::string& folder = gameFolder();
  std::string error;
  if (!gameFolderFits(folder, error)) return false;
  if (auto bytes = readWholeFile(folder + "game/qoringame.ver")) {
    // An empty file leaves found empty, so the next call reads the file again.
    found.assign(bytes->begin(), bytes->end());
    // Cut after 32 characters, and at a NUL: the version is a C string.
    if (size_t nul = found.find('\0'); nul != std::string::npos) found.resize(nul);
    if (found.size() > kGameVersionChars) found.resize(kGameVersionChars);
    version = found;
    // An empty version file still marks a valid folder.
    return true;
  }
  // With no version file, the bench executable that is present names the version.
  if (fileExists(folder + "qorin-eld-bench-character.exe")) {
    found = "bench-character";
  } else if (fileExists(folder + "qorin-thalvoren-bench.exe")) {
    found = "thalvoren-bench";
  } else {
    return false;
  }
  version = found;
  return true;
}

// Asks again for as long as the picked folder is too long or holds no game, and returns only on a
// game or on Cancel. On both exits the archive's root is put back to the folder in use. A
// successful check does leave the picked folder's version cached.
bool browseGameFolder(std::string& chosen) {
  std::string kept = gameFolder();
  for (;;) {
    setArchiveGameFolder(withSlash(programFilesFolder()));
    FolderRequest request{kBrowseTitle, programFilesFolder()};
    std::string picked;
    if (!chooseFolder(request, picked)) {
      setArchiveGameFolder(kept);
      return false;
    }
    picked = withSlash(picked);
    std::string error;
    if (!gameFolderFits(picked, error)) continue;
    setArchiveGameFolder(picked);
    std::string version;
    if (checkGameVersion(version)) {
      chosen = picked;
      setArchiveGameFolder(kept);
      return true;
    }
  }
}

bool setupGameFolder(bool forceBrowse) {
  // Falls back to the default folder when the setting is missing.
  std::string folder = getProfileString(kGameFolderSection, kGameFolderKey, defaultGameFolder(), kSettingsFile, 1024);
  setArchiveGameFolder(withSlash(folder));
  std::string version;
  // forceBrowse skips the check, so the browser opens even when the stored folder holds a game.
  if (!forceBrowse && checkGameVersion(version)) return true;
  std::string chosen;
  if (!browseGameFolder(chosen)) return false;
  chosen = withSlash(chosen);
  setArchiveGameFolder(chosen);
  // The result is whether the choice could be written to the settings.
  return writeProfileString(kGameFolderSection, kGameFolderKey, chosen, kSettingsFile);
}

bool browseAnotherGameFolder(std::string& chosen) {
  const std::string inUse = gameVersion();
  // The cache is cleared so that checkGameVersion really examines each picked folder, instead of
  // returning the current game's version. It is restored afterwards either way.
  gameVersion().clear();
  const bool picked = browseGameFolder(chosen);
  gameVersion() = inUse;
  return picked;
}

bool switchGameFolder(const std::string& folder, std::string& error) {
  if (!gameFolderFits(folder, error)) return false;
  const std::string kept = gameFolder();
  const std::string chosen = withSlash(folder);
  // Everything made from the old game's files is forgotten, and the archive is reset before it
  // gets its new root.
  auto startAfresh = [](const std::string& on) {
    currentContext().forgetGameData();
    resetGameArchive();
    setArchiveGameFolder(on);
  };
  startAfresh(chosen);
  std::string version;
  if (!checkGameVersion(version)) {
    error = "no game in " + chosen;
    // On failure, the old folder is reinstated and checked again, so its version is cached once
    // more.
    startAfresh(kept);
    checkGameVersion(version);
    return false;
  }
  // The write's result is not checked. Once the folder holds a game, the switch returns true.
  writeProfileString(kGameFolderSection, kGameFolderKey, chosen, kSettingsFile);
  return true;
}

// Only the length is checked and the root set. No version check is made here.
bool setGameFolder(const std::string& folder, std::string& error) {
  if (!gameFolderFits(folder, error)) return false;
  setArchiveGameFolder(withSlash(folder));
  return true;
}

bool setGameFolderFromSettings(std::string& error) {
  std::string folder = getProfileString(kGameFolderSection, kGameFolderKey, defaultGameFolder(), kSettingsFile, 1024);
  return setGameFolder(folder, error);
}


}  // namespace qorin::app
