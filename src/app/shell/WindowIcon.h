#pragma once
// The windows' icon: the installed PNG of the desktop entry's icon, for
// window managers that show a window's own icon (taskbars, Alt+Tab on X11).
#include <SDL.h>

#include <filesystem>

namespace qorin::app {

// The desktop entry's id, also the icon's name in the icon theme.
extern const char* const kAppId;

// The 64 x 64 icon beside the executable (share/icons/hicolor/...); empty
// when it is not there.
std::filesystem::path windowIconPath();

// Sets the icon on the window; without the file the window keeps the
// system's default icon.
void setWindowIcon(SDL_Window* window);

}  // namespace qorin::app
