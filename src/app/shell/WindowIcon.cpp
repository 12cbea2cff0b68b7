/*
 * Finds the 64 x 64 PNG named after the app id among the data files, decodes it to RGBA with
 * stb_image and gives it to SDL as the window's icon. A missing window, a missing file or a file
 * that cannot be decoded leaves the window's icon as it was.
 */
#include "app/shell/WindowIcon.h"

#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_STATIC
#define STBI_ONLY_PNG
#include <stb/stb_image.h>

#include <string>

#include "platform/core/DataFiles.h"
#include "platform/core/Trace.h"

namespace qorin::app {

const char* const kAppId = QORIN_APP_ID;

std::filesystem::path windowIconPath() {
  return findDataFile(std::string("icons/hicolor/64x64/apps/") + kAppId + ".png");
}

void setWindowIcon(SDL_Window* window) {
  const std::filesystem::path path = windowIconPath();
  if (path.empty() || !window) return;
  int width = 0, height = 0, channels = 0;
  // Four channels are always asked for, so the pixels are RGBA whatever the PNG holds; the
  // surface's pitch of width * 4 relies on that.
  stbi_uc* pixels = stbi_load(path.c_str(), &width, &height, &channels, 4);
  if (!pixels) {
    debugTrace("window icon cannot be read: %hs\r\n", path.c_str());
    return;
  }
  SDL_Surface* icon =
      SDL_CreateRGBSurfaceWithFormatFrom(pixels, width, height, 32, width * 4, SDL_PIXELFORMAT_RGBA32);
  if (icon) {
    SDL_SetWindowIcon(window, icon);  // SDL copies the pixels
    SDL_FreeSurface(icon);
  }
  // Freed only after the surface is gone, because the surface was made around these pixels.
  stbi_image_free(pixels);
}

}  // namespace qorin::app
