#pragma once
// The menu bar across the top of the window: File (choose game folder, save
// picture, the command's items such as Export..., quit), View (the five
// inspection dialogs, the camera, the command's items), Help (keys and mouse,
// shown as a section of the side panel).
#include <functional>

#include "app/shell/PanelSection.h"

namespace qorin::app {

struct MenuBarState {
  bool transparentPicture = false;  // Save picture keeps the background out
  bool showKeys = false;            // the Help section is open
  bool keysCollapsed = false;
  bool focusKeys = false;  // give it the focus when next drawn
};

struct MenuBarActions {
  std::function<void()> chooseGameFolder;
  std::function<void()> savePicture;
  std::function<void()> quit;
  std::function<void()> resetCamera;
  std::function<void()> frameCharacter;
  std::function<void()> fileItems;  // the command's own, may be empty
  std::function<void()> viewItems;
};

// Inside an ImGui frame.
void drawMenuBar(MenuBarState& state, const MenuBarActions& actions);

// The Help section in the side panel at rect (inside an ImGui frame); its
// close button or Esc closes it.
void drawHelpSection(MenuBarState& state, const PanelRect& rect);
// The height the Help section takes open.
float helpSectionHeight();

// The keys and mouse, as Help shows them.
extern const char* const kKeysAndMouseHelp;

}  // namespace qorin::app
