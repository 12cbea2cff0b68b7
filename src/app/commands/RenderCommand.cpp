// qorinview render --game DIR KIND --out FILE.png [--size WxH] [--anim NAME]
//   [--time SECONDS] [--yaw R] [--pitch R] [--distance D] [--transparent]
//   [--frames N [--fps F] [--turntable] [--quality Q]] [--record FILE.qd9]
// One frame of the viewer on a headless device, the picture it presents
// written as a PNG; with --frames, N frames from --time on at F a second into
// an animated WebP or GIF (by the extension of --out) or numbered PNGs (an
// --out such as walk%03d.png). With --batch LIST or --sheet NAME it draws
// many characters in one run (RenderBatch). --record writes every device call
// of the frame as a frame recording (FrameRecordingFile).
#include <CLI/CLI.hpp>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numbers>
#include <optional>
#include <string>
#include <vector>

#include "app/capture/FramePattern.h"
#include "app/commands/CharacterArguments.h"
#include "app/commands/Command.h"
#include "app/commands/CommandLine.h"
#include "app/commands/FileWarnings.h"
#include "app/commands/FrameRecordingFile.h"
#include "app/commands/RenderBatch.h"
#include "app/commands/RenderPicture.h"
#include "app/shell/GameFolder.h"
#include "app/shell/OrbitCamera.h"
#include "export/AnimatedGif.h"
#include "export/AnimatedWebp.h"
#include "render/RenderDevice.h"
#include "render/RenderFrame.h"

namespace qorin::app {
namespace {

int fail(const std::string& message, int code = 1) {
  std::fprintf(stderr, "qorinview render: %s\n", message.c_str());
  return code;
}

// Exit code of a frame in which nothing of the character was drawn: the
// picture would be the background alone, so none is written.
constexpr int kNothingDrawn = 3;
constexpr int kMaxFrames = 100000;

bool endsWithNoCase(const std::string& text, const std::string& end) {
  if (text.size() < end.size()) return false;
  return std::equal(end.rbegin(), end.rend(), text.rbegin(),
                    [](char a, char b) { return a == std::tolower(static_cast<unsigned char>(b)); });
}

enum class Capture { Still, Webp, Gif, NumberedPng };

struct CaptureOptions {
  int frames = 0;  // 0: --frames not given, one picture as always
  float fps = 30.0f;
  bool turntable = false;
  std::optional<float> quality;
  bool transparent = false;
};

// Frame i of a capture shows the animation at time + i / fps, and for a
// turntable the camera turned i / frames of a full turn from its yaw; in
// double so the numbers are the ones `render --time` and `--yaw` would parse
// from their shortest decimal form.
float captureTime(float start, int index, float fps) { return float(double(start) + double(index) / double(fps)); }
float captureYaw(float start, int index, int frames) {
  return float(double(start) + 2.0 * std::numbers::pi * double(index) / double(frames));
}

// How a capture ended: 0, or the exit code with its message, which is
// printed after the file warnings as the command always has.
struct Outcome {
  int code = 0;
  std::string message;
};

Outcome failed(std::string message, int code = 1) { return {code, std::move(message)}; }

// Draws the frames and writes what --out asks for.
Outcome capture(Capture kind, const CaptureOptions& options, const std::string& out, const PictureSize& size,
            FrameInputs inputs) {
  const int frames = kind == Capture::Still ? 1 : options.frames;
  const float startTime = inputs.time.value_or(0.0f);
  const float startYaw = inputs.camera.yaw;
  std::optional<exporter::AnimatedWebp> webp;
  std::optional<exporter::AnimatedGif> gif;
  if (kind == Capture::Webp) webp.emplace(size.width, size.height, options.quality);
  if (kind == Capture::Gif) gif.emplace(size.width, size.height);
  inputs.transparentBackground = options.transparent;

  FrameContext frame;
  std::string error;
  std::vector<uint8_t> rgba;
  Outcome outcome;
  for (int i = 0; i < frames && outcome.code == 0; ++i) {
    if (kind != Capture::Still) {
      inputs.time = captureTime(startTime, i, options.fps);
      if (options.turntable) inputs.camera.yaw = captureYaw(startYaw, i, frames);
    }
    const uint64_t drawsBefore = renderDevice()->counters().draws;
    const FrameResult result = renderFrame(frame, inputs);
    if (renderDevice()->counters().draws == drawsBefore) {
      outcome = failed("nothing of the character could be drawn; no picture written", kNothingDrawn);
      break;
    }
    if (!presentedPicture(size, options.transparent ? &result.coverage : nullptr, rgba, error)) {
      outcome = failed(error);
      break;
    }
    const int startMs = int(std::lround(1000.0 * i / options.fps));
    switch (kind) {
      case Capture::Still:
        if (!writePng(out, size, rgba, options.transparent)) outcome = failed("cannot write " + out);
        break;
      case Capture::NumberedPng: {
        const std::string path = framePath(out, i);
        if (!writePng(path, size, rgba, options.transparent)) outcome = failed("cannot write " + path);
        break;
      }
      case Capture::Webp:
        if (!webp->add(rgba.data(), startMs, error)) outcome = failed(error);
        break;
      case Capture::Gif:
        if (!gif->add(rgba.data(), exporter::AnimatedGif::frameDelayCs(i, options.fps), error))
          outcome = failed(error);
        break;
    }
  }
  frame.release();
  if (outcome.code != 0) return outcome;
  std::vector<uint8_t> bytes;
  if (webp && !webp->finish(int(std::lround(1000.0 * frames / options.fps)), bytes, error)) return failed(error);
  if (gif && !gif->finish(bytes, error)) return failed(error);
  if ((webp || gif) && !writeFileInPlace(out, bytes)) return failed("cannot write " + out);
  return outcome;
}

// Which capture --out asks for; an error message when it fits none.
std::optional<Capture> captureKind(const std::string& out, const CaptureOptions& options, std::string& error) {
  if (options.frames == 0) {
    if (options.quality) error = "--quality is for an animated WebP (--frames and --out FILE.webp)";
    return error.empty() ? std::optional(Capture::Still) : std::nullopt;
  }
  Capture kind;
  if (isFramePattern(out)) {
    kind = Capture::NumberedPng;
  } else if (endsWithNoCase(out, ".webp")) {
    kind = Capture::Webp;
  } else if (endsWithNoCase(out, ".gif")) {
    kind = Capture::Gif;
  } else {
    error = "--frames needs --out ending in .webp or .gif, or numbered PNGs such as walk%03d.png";
    return std::nullopt;
  }
  if (options.quality && kind != Capture::Webp) error = "--quality is for an animated WebP";
  if (options.transparent && kind == Capture::Gif) error = "--transparent needs PNG or WebP pictures, not a GIF";
  if (!error.empty()) return std::nullopt;
  return kind;
}

int runRender(const std::vector<std::string>& args) {
  if (isBatchRender(args)) return runRenderBatch(args);
  CLI::App cli{"Draw one frame of a character headless and write the picture as a PNG", "qorinview render"};
  std::string game, out, sizeText = "1024x1024", animation;
  float time = 0.0f;
  OrbitCamera camera;
  CaptureOptions captureOptions;
  float quality = 0.0f;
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
  cli.add_flag("--transparent", captureOptions.transparent,
               "background alpha 0 where no character covers it (PNG and WebP)");
  CLI::Option* framesOption = cli.add_option("--frames", captureOptions.frames,
                 "N frames from --time on: an animated .webp or .gif, or numbered PNGs (--out walk%03d.png)");
  cli.add_option("--fps", captureOptions.fps, "frames a second of --frames (default 30)");
  cli.add_flag("--turntable", captureOptions.turntable, "turn the camera once around over the frames from --yaw");
  CLI::Option* qualityOption =
      cli.add_option("--quality", quality, "lossy WebP frames of this quality, 0 to 100 (default lossless)");
  std::string recordPath;
  cli.add_option("--record", recordPath, "also write every device call of the frame to this file (.qd9)");
  cli.footer("Many characters in one run: qorinview render --batch LIST | --sheet NAME --out-dir DIR "
             "(qorinview render --batch LIST --help)");
  if (int code = parseCommandLine(cli, args); code >= 0) return code;
  if (qualityOption->count() > 0) captureOptions.quality = quality;

  CharacterArguments character;
  std::string error;
  if (!readCharacterOptions(characterOptions, character, error)) return fail(error);
  const std::optional<PictureSize> size = parseSize(sizeText);
  if (!size) return fail("--size needs WxH, each 1 to " + std::to_string(kMaxPictureSide));
  for (float value : {time, camera.yaw, camera.pitch, camera.distance})
    if (!std::isfinite(value)) return fail("--time, --yaw, --pitch and --distance need finite numbers");
  if (framesOption->count() > 0 && (captureOptions.frames < 1 || captureOptions.frames > kMaxFrames))
    return fail("--frames needs 1 to " + std::to_string(kMaxFrames));
  if (!std::isfinite(captureOptions.fps) || captureOptions.fps <= 0.0f || captureOptions.fps > 1000.0f)
    return fail("--fps needs a number above 0, at most 1000");
  if (captureOptions.quality && !(*captureOptions.quality >= 0.0f && *captureOptions.quality <= 100.0f))
    return fail("--quality needs 0 to 100");
  if (captureOptions.turntable && captureOptions.frames == 0) return fail("--turntable needs --frames");
  if (!recordPath.empty() && captureOptions.frames != 0) return fail("--record takes one frame: leave out --frames");
  const std::optional<Capture> kind = captureKind(out, captureOptions, error);
  if (!kind) return fail(error);

  if (!useGameFolderForRun(game)) return 1;
  std::string version;
  if (!checkGameVersion(version)) return fail("not a valid game folder (no version file or bench program in it)");
  if (!applyCharacterSelection(characterOptions, character, error)) return fail(error);
  if (createDevice(nullptr) != 1) return fail("no device can be made: " + deviceFailureReason());
  gfx::RecordingDevice* recorder = recordPath.empty() ? nullptr : recordDeviceCalls();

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
  Outcome outcome = capture(*kind, captureOptions, out, *size, inputs);
  if (recorder && outcome.code == 0 && !writeFrameRecording(*recorder, recordPath, error)) outcome = failed(error);
  releaseDevice();
  printFileWarnings("render");
  return outcome.code == 0 ? 0 : fail(outcome.message, outcome.code);
}

const CommandRegistration registration{"render", "draw one frame of a character headless into a PNG", runRender};

}  // namespace
}  // namespace qorin::app
