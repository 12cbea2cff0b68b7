#pragma once
// The viewer's own settings, kept between runs in a file of ours under the
// user's configuration folder ($XDG_CONFIG_HOME/qorinview/settings.ini, or
// ~/.config/qorinview/settings.ini), never in the game's qorintool.ini: the
// window's size and place, the side panel's width, the background colour,
// Sharp picture, and the last character shown. Lines of "key=value"; a key
// that is missing or cannot be read keeps its default. The file is written
// whole under a temporary name in the same folder, flushed to the disk and
// renamed over the old one, so a crash leaves the old file or the new one.
#include <cstdint>
#include <optional>
#include <string>

#include "chara/CharacterChoice.h"

namespace qorin::app {

struct ViewerSettings {
  // The window: its size, and its place on the screen when known.
  int windowWidth = 0, windowHeight = 0;  // 0: the viewer's default
  std::optional<int> windowX, windowY;
  bool maximized = false;
  int sidePanelWidth = 0;  // 0: the default
  std::optional<uint32_t> background;  // 0xAARRGGBB; none: the frame's own
  bool sharpPicture = false;
  // The character shown last: its kind and blocks, and the Select Model
  // entry's name when it came from there.
  std::optional<CharacterChoice> character;
  std::string characterName;
  // The toolbar command that showed it (its dialogs come back with it); 0
  // for the one its kind calls for.
  int toolbarCommand = 0;
};

// Where the settings live for this environment ("" when neither
// XDG_CONFIG_HOME nor HOME is set).
std::string viewerSettingsPath();

std::string formatViewerSettings(const ViewerSettings& settings);
// Reads what it can; lines it does not know are passed over.
ViewerSettings parseViewerSettings(const std::string& text);

// False (and the defaults) when the file cannot be read.
bool loadViewerSettings(const std::string& path, ViewerSettings& settings);
// Makes the folder when missing; false when the file could not be written
// whole (the old one then stays as it was).
bool saveViewerSettings(const std::string& path, const ViewerSettings& settings);

}  // namespace qorin::app
