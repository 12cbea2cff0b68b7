#pragma once
// Finding the game: the folder from the settings file or the default under the
// Program Files folder, checked by its version file or one of the two bench
// programs; otherwise the user is asked until a valid folder or a cancel.
#include <string>

namespace qorin::app {

constexpr const char* kSettingsFile = "./qorintool.ini";
constexpr const char* kGameFolderSection = "BASIC";
constexpr const char* kGameFolderKey = "QORNI2DIR";
constexpr const char* kBrowseTitle = "Please Select folder of 'Vostrelle Chronicle'";
constexpr size_t kGameVersionChars = 32;

// The Program Files folder of the default Wine prefix ($WINEPREFIX, else
// ~/.wine, then drive_c/Program Files), without a final '/'.
std::string programFilesFolder();
// The default game folder: Program Files + "/Dravenmoor/Vostrelle Chronicle/".
std::string defaultGameFolder();

// Returns true when the game folder names a valid folder at the end.
bool setupGameFolder(bool forceBrowse);
// True and the version text when the current game folder is valid (or a version
// was already found).
bool checkGameVersion(std::string& version);
// True and the chosen folder (ending in '/'), false when the user cancelled.
bool browseGameFolder(std::string& chosen);

// Whether a folder is short enough for every archive file name; the message
// says why not.
bool gameFolderFits(const std::string& folder, std::string& error);

// The browser asked for from the running viewer: as browseGameFolder, but
// every folder offered is checked for a game (the version already found
// belongs to the game in use, not to the folder picked).
bool browseAnotherGameFolder(std::string& chosen);

// The running viewer moves to another game at once: everything read from the
// old game's files (archive, sheets, tables, shader packages, the version)
// is dropped and read afresh from the new folder, which is written to the
// settings file as a browsed folder is. Whoever holds objects made from the
// old game (the frame's character, the dialogs) drops them first. False with
// a message, and the folder kept, when the new one holds no game.
bool switchGameFolder(const std::string& folder, std::string& error);

// For the subcommands: use this folder for this run only (not written anywhere),
// or the folder of the settings file. False with a message when it can't be used.
bool setGameFolder(const std::string& folder, std::string& error);
bool setGameFolderFromSettings(std::string& error);

}  // namespace qorin::app
