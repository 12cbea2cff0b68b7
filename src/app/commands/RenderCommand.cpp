// qorinview render --game DIR KIND --out FILE.png [--size WxH] [--anim NAME]
//   [--time SECONDS] [--yaw R] [--pitch R] [--distance D]
// One frame of the viewer on a headless device, the picture it presents
// written as a PNG.
#include <CLI/CLI.hpp>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STB_IMAGE_WRITE_STATIC
#include <stb/stb_image_write.h>
#define STB_IMAGE_RESIZE_IMPLEMENTATION
#define STB_IMAGE_RESIZE_STATIC
#include <stb/stb_image_resize.h>

#include "app/commands/CharacterArguments.h"
#include "app/commands/Command.h"
#include "app/commands/CommandLine.h"
#include "app/commands/FileWarnings.h"
#include "app/shell/GameFolder.h"
#include "app/shell/OrbitCamera.h"
#include "render/RenderDevice.h"
#include "render/RenderFrame.h"

namespace qorin::app {
namespace {

// Pictures up to this many pixels a side (the back buffer is 1024).
constexpr int kMaxPictureSide = 8192;

struct PictureSize {
  int width = 1024;
  int height = 1024;
};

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

// The back buffer as 8-bit RGB rows from the top, scaled to the size as
// Present stretches it over a view of that size.
bool presentedPicture(const PictureSize& size, std::vector<uint8_t>& rgb, std::string& error) {
  gfx::Device* device = renderDevice();
  gfx::RefPtr<gfx::Surface> backBuffer;
  gfx::PixelImage image;
  if (gfx::FAILED(device->GetBackBuffer(0, 0, 0, backBuffer.put())) ||
      gfx::FAILED(device->ReadSurfacePixels(backBuffer.get(), image)) || image.width == 0 || image.height == 0) {
    error = "the picture could not be read back from the device";
    return false;
  }
  const std::vector<uint8_t> rgba = image.toRGBA8();
  std::vector<uint8_t> scaled(size_t(size.width) * size.height * 4);
  if (size.width == int(image.width) && size.height == int(image.height)) {
    scaled = rgba;
  } else if (!stbir_resize_uint8(rgba.data(), int(image.width), int(image.height), 0, scaled.data(), size.width,
                                 size.height, 0, 4)) {
    error = "the picture could not be scaled";
    return false;
  }
  // What the window shows: colour only, alpha is not presented.
  rgb.resize(size_t(size.width) * size.height * 3);
  for (size_t i = 0, n = size_t(size.width) * size.height; i < n; ++i)
    std::copy_n(&scaled[i * 4], 3, &rgb[i * 3]);
  return true;
}

int fail(const std::string& message, int code = 1) {
  std::fprintf(stderr, "qorinview render: %s\n", message.c_str());
  return code;
}

// Exit code of a frame in which nothing of the character was drawn: the
// picture would be the background alone, so none is written.
constexpr int kNothingDrawn = 3;

int runRender(const std::vector<std::string>& args) {
  CLI::App cli{"Draw one frame of a character headless and write the picture as a PNG", "qorinview render"};
  std::string game, out, sizeText = "1024x1024", animation;
  float time = 0.0f;
  OrbitCamera camera;
  cli.add_option("--game", game, "game folder for this run (default: the folder of qorintool.ini)");
  CharacterOptions characterOptions;
  addCharacterOptions(cli, characterOptions);
  cli.add_option("--out", out, "the PNG file to write")->required();
  cli.add_option("--size", sizeText, "WxH of the picture (default 1024x1024, at most 8192 a side)");
  cli.add_option("--anim", animation, "the animation to play (default: the idle animations)");
  cli.add_option("--time", time, "seconds into the animation (default 0)");
  cli.add_option("--yaw", camera.yaw, "camera yaw in radians (default 0)");
  cli.add_option("--pitch", camera.pitch, "camera pitch in radians, kept within +-1.55 (default 0)");
  cli.add_option("--distance", camera.distance, "camera distance, kept within 0.2 to 400 (default 2)");
  if (int code = parseCommandLine(cli, args); code >= 0) return code;

  CharacterArguments character;
  std::string error;
  if (!readCharacterOptions(characterOptions, character, error)) return fail(error);
  const std::optional<PictureSize> size = parseSize(sizeText);
  if (!size) return fail("--size needs WxH, each 1 to " + std::to_string(kMaxPictureSide));
  for (float value : {time, camera.yaw, camera.pitch, camera.distance})
    if (!std::isfinite(value)) return fail("--time, --yaw, --pitch and --distance need finite numbers");

  if (!useGameFolderForRun(game)) return 1;
  std::string version;
  if (!checkGameVersion(version)) return fail("not a valid game folder (no version file or bench program in it)");
  if (!applyCharacterSelection(characterOptions, character, error)) return fail(error);
  if (createDevice(nullptr) != 1) return fail("no device can be made: " + deviceFailureReason());

  CharacterChoice choice = chooseCharacter(character);
  FrameInputs inputs;
  inputs.showing = true;
  inputs.choice = &choice;
  inputs.camera.yaw = camera.yaw;
  inputs.camera.pitch = std::clamp(camera.pitch, -kPitchLimit, kPitchLimit);
  inputs.camera.distance = std::clamp(camera.distance, kMinDistance, kMaxDistance);
  inputs.animation = animation;
  inputs.time = time;
  inputs.viewWidth = size->width;
  inputs.viewHeight = size->height;
  FrameContext frame;
  const uint64_t drawsBefore = renderDevice()->counters().draws;
  renderFrame(frame, inputs);
  const bool drewSomething = renderDevice()->counters().draws > drawsBefore;

  std::vector<uint8_t> rgb;
  const bool read = drewSomething && presentedPicture(*size, rgb, error);
  frame.release();
  releaseDevice();
  printFileWarnings("render");
  if (!drewSomething) return fail("nothing of the character could be drawn; no picture written", kNothingDrawn);
  if (!read) return fail(error);
  if (!stbi_write_png(out.c_str(), size->width, size->height, 3, rgb.data(), size->width * 3))
    return fail("cannot write " + out);
  return 0;
}

const CommandRegistration registration{"render", "draw one frame of a character headless into a PNG", runRender};

}  // namespace
}  // namespace qorin::app
