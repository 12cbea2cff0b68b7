/*
 * Parses the render command's size and background text, copies the one character block that the
 * kind selects, reads the presented back buffer into RGBA at the requested size, and encodes that
 * picture into file bytes. presentedPicture fills rgba with size.width by size.height pixels, and
 * encodePicture then reads exactly that many, so the same size must reach both. A coverage mask
 * must hold one byte per back buffer pixel. It becomes the alpha channel before scaling, so it is
 * resampled together with the colour, and unmixBackground then works on the scaled pixels.
 */
#include "app/commands/RenderPicture.h"

#include <algorithm>
#include <cstdio>

#define STB_IMAGE_RESIZE_IMPLEMENTATION
#define STB_IMAGE_RESIZE_STATIC
#include <stb/stb_image_resize.h>

#include "app/capture/BackgroundUnmix.h"
#include "chara/CQorinCharactor.h"
#include "export/AnimatedGif.h"
#include "export/PngPicture.h"
#include "export/WebpPicture.h"
#include "render/RenderDevice.h"

namespace qorin::app {

std::optional<PictureSize> parseSize(const std::string& text) {
  // Either 'x' or 'X' splits the text, and only the first one counts: "2x3x4" leaves "3x4" as the
  // height text, which side() rejects.
  const size_t x = text.find_first_of("xX");
  if (x == std::string::npos) return std::nullopt;
  auto side = [](const std::string& digits) -> int {
    // Empty, non-digit or longer than five digits gives 0, which the range check then turns into
    // no size; five digits keep stoi well inside int. "640x480" gives {640, 480}, while "0x10" and
    // "9000x10" give none.
    if (digits.empty() || digits.size() > 5 || digits.find_first_not_of("0123456789") != std::string::npos) return 0;
    return std::stoi(digits);
  };
  PictureSize size{side(text.substr(0, x)), side(text.substr(x + 1))};
  if (size.width < 1 || size.height < 1 || size.width > kMaxPictureSide || size.height > kMaxPictureSide)
    return std::nullopt;
  return size;
}

std::optional<uint32_t> parseBackground(const std::string& text) {
  // The '#' is optional, so "#ff8000" and "ff8000" both give 0xFFFF8000.
  const std::string digits = !text.empty() && text[0] == '#' ? text.substr(1) : text;
  if (digits.size() != 6 || digits.find_first_not_of("0123456789abcdefABCDEF") != std::string::npos)
    return std::nullopt;
  // Six hex digits fill only the low 24 bits, so OR-ing in the alpha byte never overlaps the
  // colour.
  return 0xFF000000u | uint32_t(std::stoul(digits, nullptr, 16));
}

CharacterChoice chooseCharacter(const CharacterArguments& character) {
  CharacterChoice choice;
  choice.kind = character.kind;
  // Only the member matching the kind is copied, and monster and weapon both take the body block;
  // any other kind value leaves only kind set.
  switch (character.kind) {
    case kKindHuman:
      choice.human = character.human;
      break;
    case kKindDemihuman:
      choice.demihuman = character.demihuman;
      break;
    case kKindMonster:
      choice.monster = character.body;
      break;
    case kKindWeapon:
      choice.weapon = character.body;
      break;
  }
  return choice;
}

bool presentedPicture(const PictureSize& size, const std::vector<uint8_t>* coverage, uint32_t background,
                      std::vector<uint8_t>& rgba, std::string& error) {
  gfx::Device* device = renderDevice();
  gfx::RefPtr<gfx::Surface> backBuffer;
  gfx::PixelImage image;
  // The back buffer is read at its own size; the requested size is reached by scaling afterwards.
  if (gfx::FAILED(device->GetBackBuffer(0, 0, 0, backBuffer.put())) ||
      gfx::FAILED(device->ReadSurfacePixels(backBuffer.get(), image)) || image.width == 0 || image.height == 0) {
    error = "the picture could not be read back from the device";
    return false;
  }
  std::vector<uint8_t> full = image.toRGBA8();
  if (coverage) {
    if (coverage->size() != size_t(image.width) * image.height) {
      error = "the character's coverage could not be read back from the device";
      return false;
    }
    // Coverage replaces each pixel's alpha byte before scaling, so the resampler averages coverage
    // the same way as colour.
    for (size_t i = 0; i < coverage->size(); ++i) full[i * 4 + 3] = (*coverage)[i];
  }
  rgba.resize(size_t(size.width) * size.height * 4);
  // At equal sizes the unscaled pixels are moved in whole, replacing the buffer just resized.
  if (size.width == int(image.width) && size.height == int(image.height)) {
    rgba = std::move(full);
  } else if (!stbir_resize_uint8(full.data(), int(image.width), int(image.height), 0, rgba.data(), size.width,
                                 size.height, 0, 4)) {
    error = "the picture could not be scaled";
    return false;
  }
  // Without coverage every pixel is made opaque; with coverage the scaled alpha tells
  // unmixBackground where the clear colour has to be removed.
  if (!coverage)
    for (size_t i = 3; i < rgba.size(); i += 4) rgba[i] = 255;
  else
    unmixBackground(rgba, background);
  return true;
}

bool encodePicture(PictureFormat format, const PictureSize& size, const std::vector<uint8_t>& rgba, bool withAlpha,
                   std::optional<float> quality, std::vector<uint8_t>& bytes, std::string& error) {
  switch (format) {
    case PictureFormat::Png:
      bytes = exporter::encodePngPicture(rgba.data(), size.width, size.height, withAlpha);
      // The PNG encoder reports failure only by returning no bytes, so the message is set here;
      // the WebP and GIF paths fill error themselves.
      if (bytes.empty()) error = "the picture could not be encoded as PNG";
      return !bytes.empty();
    case PictureFormat::Webp:
      return exporter::encodeWebpPicture(rgba.data(), size.width, size.height, quality, bytes, error);
    case PictureFormat::Gif: {
      exporter::AnimatedGif gif(size.width, size.height);
      // The GIF is finished only if its single still frame was added.
      return gif.add(rgba.data(), exporter::AnimatedGif::kStill, error) && gif.finish(bytes, error);
    }
  }
  // Reached only for a format value outside the three cases, with error left unchanged.
  return false;
}

}  // namespace qorin::app
