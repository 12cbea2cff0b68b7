#include "app/commands/RenderPicture.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>

#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STB_IMAGE_WRITE_STATIC
#include <stb/stb_image_write.h>
#define STB_IMAGE_RESIZE_IMPLEMENTATION
#define STB_IMAGE_RESIZE_STATIC
#include <stb/stb_image_resize.h>

#include "chara/CQorinCharactor.h"
#include "render/RenderDevice.h"

namespace qorin::app {

std::optional<PictureSize> parseSize(const std::string& text) {
  const size_t x = text.find_first_of("xX");
  if (x == std::string::npos) return std::nullopt;
  auto side = [](const std::string& digits) -> int {
    if (digits.empty() || digits.size() > 5 || digits.find_first_not_of("0123456789") != std::string::npos) return 0;
    return std::stoi(digits);
  };
  PictureSize size{side(text.substr(0, x)), side(text.substr(x + 1))};
  if (size.width < 1 || size.height < 1 || size.width > kMaxPictureSide || size.height > kMaxPictureSide)
    return std::nullopt;
  return size;
}

CharacterChoice chooseCharacter(const CharacterArguments& character) {
  CharacterChoice choice;
  choice.kind = character.kind;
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

bool presentedPicture(const PictureSize& size, const std::vector<uint8_t>* coverage, std::vector<uint8_t>& rgba,
                      std::string& error) {
  gfx::Device* device = renderDevice();
  gfx::RefPtr<gfx::Surface> backBuffer;
  gfx::PixelImage image;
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
    for (size_t i = 0; i < coverage->size(); ++i) full[i * 4 + 3] = (*coverage)[i];
  }
  rgba.resize(size_t(size.width) * size.height * 4);
  if (size.width == int(image.width) && size.height == int(image.height)) {
    rgba = std::move(full);
  } else if (!stbir_resize_uint8(full.data(), int(image.width), int(image.height), 0, rgba.data(), size.width,
                                 size.height, 0, 4)) {
    error = "the picture could not be scaled";
    return false;
  }
  if (!coverage)
    for (size_t i = 3; i < rgba.size(); i += 4) rgba[i] = 255;
  return true;
}

bool writePng(const std::string& path, const PictureSize& size, const std::vector<uint8_t>& rgba, bool withAlpha) {
  if (withAlpha) return stbi_write_png(path.c_str(), size.width, size.height, 4, rgba.data(), size.width * 4);
  // What the window shows: colour only, alpha is not presented.
  std::vector<uint8_t> rgb(size_t(size.width) * size.height * 3);
  for (size_t i = 0, n = size_t(size.width) * size.height; i < n; ++i) std::copy_n(&rgba[i * 4], 3, &rgb[i * 3]);
  return stbi_write_png(path.c_str(), size.width, size.height, 3, rgb.data(), size.width * 3);
}

bool writeFileInPlace(const std::string& path, const std::vector<uint8_t>& bytes) {
  const std::string temporary = path + ".part";
  std::FILE* file = std::fopen(temporary.c_str(), "wb");
  if (!file) return false;
  const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
  if (std::fclose(file) != 0 || !written) {
    std::remove(temporary.c_str());
    return false;
  }
  std::error_code ec;
  std::filesystem::rename(temporary, path, ec);
  if (ec) std::remove(temporary.c_str());
  return !ec;
}

}  // namespace qorin::app
