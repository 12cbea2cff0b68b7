#pragma once
// What the render command and its batch share: the picture size option, the
// character block handed to the frame, and the picture read back from the
// device and written out.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "app/commands/CharacterArguments.h"
#include "chara/CharacterChoice.h"

namespace qorin::app {

// Pictures up to this many pixels a side (the back buffer is 1024).
constexpr int kMaxPictureSide = 8192;

struct PictureSize {
  int width = 1024;
  int height = 1024;
};

std::optional<PictureSize> parseSize(const std::string& text);

CharacterChoice chooseCharacter(const CharacterArguments& character);

// The back buffer as 8-bit RGBA rows from the top, scaled to the size as
// Present stretches it over a view of that size. Alpha is 255 everywhere, or
// with a coverage mask (a frame's, at the back buffer's size) 0 where only
// the background shows; the colour channels are scaled alike either way.
bool presentedPicture(const PictureSize& size, const std::vector<uint8_t>* coverage, std::vector<uint8_t>& rgba,
                      std::string& error);

// A PNG of the picture: RGB as the window shows it, or RGBA with alpha.
bool writePng(const std::string& path, const PictureSize& size, const std::vector<uint8_t>& rgba, bool withAlpha);

// Writes the bytes under a temporary name beside the path and renames it
// into place, so the path never holds half a file.
bool writeFileInPlace(const std::string& path, const std::vector<uint8_t>& bytes);

}  // namespace qorin::app
