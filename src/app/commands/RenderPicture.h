#pragma once
// What the render command and its batch share: the picture size and
// background options, the character block handed to the frame, and the
// picture read back from the device and encoded.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "app/capture/PictureFormat.h"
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
// "RRGGBB" (or "#RRGGBB"), hexadecimal, as the opaque clear colour
// 0xFFRRGGBB; none for anything else.
std::optional<uint32_t> parseBackground(const std::string& text);

CharacterChoice chooseCharacter(const CharacterArguments& character);

// The back buffer as 8-bit RGBA rows from the top, reduced to the size as
// Present stretches it over a view of that size. Alpha is 255 everywhere, or
// with a coverage mask (a frame's, at the back buffer's size) the share of
// covered pixels, and where that share is partial the background colour the
// frame was cleared with is taken out of the colour (BackgroundUnmix).
bool presentedPicture(const PictureSize& size, const std::vector<uint8_t>* coverage, uint32_t background,
                      std::vector<uint8_t>& rgba, std::string& error);

// A still picture's file bytes: a PNG (RGB as the window shows it, or RGBA
// withAlpha), a WebP (lossless unless a quality is given, alpha kept), or a
// GIF of one frame (256 colours, alpha dropped).
bool encodePicture(PictureFormat format, const PictureSize& size, const std::vector<uint8_t>& rgba, bool withAlpha,
                   std::optional<float> quality, std::vector<uint8_t>& bytes, std::string& error);

}  // namespace qorin::app
