#pragma once
// Save picture: the view's pixels as a PNG named with the date and time.
#include <ctime>
#include <string>

#include "app/shell/UiLayer.h"

namespace qorin::app {

// "qorinview-YYYYMMDD-HHMMSS.png" in folder for the local time given; a
// number is added ("-2", "-3" ...) when that name exists.
std::string pictureFileName(const std::string& folder, std::time_t when);

// The part of a window read-back that is the view: x, top (rows from the
// top), width and height, clipped to the pixels that exist.
WindowPixels cropPixels(const WindowPixels& window, int x, int top, int width, int height);

// Sets the view's alpha from the frame's coverage (one byte per back-buffer
// pixel, rows from the top), stretched over the view as the picture is:
// 0 where only the background shows. Without coverage the view stays opaque.
void applyCoverage(WindowPixels& view, const std::vector<uint8_t>& coverage, int coverageWidth, int coverageHeight);

// Writes RGB, or RGBA when alpha is kept; false when the file can't be written.
bool writePicture(const std::string& path, const WindowPixels& pixels, bool keepAlpha);

}  // namespace qorin::app
