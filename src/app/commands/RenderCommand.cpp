// qorinview render --game DIR KIND --out FILE.png|.webp|.gif [--size WxH]
//   [--anim NAME] [--time SECONDS] [--yaw R] [--pitch R] [--distance D]
//   [--transparent] [--background RRGGBB] [--supersample N]
//   [--frames N [--fps F] [--turntable] [--quality Q]] [--record FILE.qd9]
// One frame of the viewer on a headless device, the picture it presents
// written in the format of --out's extension; with --frames, N frames from
// --time on at F a second into an animated WebP or GIF or numbered PNGs (an
// --out such as walk%03d.png). With --batch LIST or --sheet NAME it draws
// many characters in one run (RenderBatch). --record writes every device call
// of the frame as a frame recording (FrameRecordingFile).
#include <CLI/CLI.hpp>
#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <numbers>
#include <optional>
#include <string>
#include <vector>

#include "app/capture/FramePattern.h"
#include "app/capture/PictureFormat.h"
#include "app/capture/Supersample.h"
#include "app/capture/TurntableFraming.h"
#include "app/commands/AnimationChoice.h"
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
#include "platform/core/AtomicFile.h"
#include "render/FrameProjection.h"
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

enum class Capture { Still, Animated, NumberedPng };

// Frame rates a capture takes: slower than one frame in 100 seconds or faster
// than 240 a second no format shows as asked.
constexpr float kMinFps = 0.01f, kMaxFps = 240.0f;

struct CaptureOptions {
  int frames = 0;  // 0: --frames not given, one picture
  float fps = 30.0f;
  bool turntable = false;
  // --distance given: a turntable keeps it instead of framing the character.
  bool distanceGiven = false;
  std::optional<float> quality;
  bool transparent = false;
};

struct CapturePlan {
  Capture kind = Capture::Still;
  PictureFormat format = PictureFormat::Png;
};

// Frame i of a capture shows the animation at time + i / fps, and for a
// turntable the camera turned i / frames of a full turn from its yaw; in
// double so the numbers are the ones `render --time` and `--yaw` would parse
// from their shortest decimal form.
float captureTime(float start, int index, float fps) { return float(double(start) + double(index) / double(fps)); }
float captureYaw(float start, int index, int frames) {
  return float(double(start) + 2.0 * std::numbers::pi * double(index) / double(frames));
}
// When frame i starts, in milliseconds (WebP's clock).
long long captureMs(int index, float fps) { return std::llround(1000.0 * index / double(fps)); }

// How a capture ended: 0, or the exit code with its message, which is
// printed after the file warnings as the command always has.
struct Outcome {
  int code = 0;
  std::string message;
};

Outcome failed(std::string message, int code = 1) { return {code, std::move(message)}; }

// A turntable without --distance: the character's bounds, as the first frame
// has them, fit the picture at every yaw of the turn.
void frameTurntable(FrameContext& frame, FrameInputs& inputs, const PictureSize& size) {
  renderFrame(frame, inputs);
  CQorinCharactor* character = frame.currentCharacter();
  if (!character) return;
  BoundingBox box;
  character->computeBounds(box);
  const float distance = turntableDistance(box, inputs.camera.targetX, float(size.width) / float(size.height));
  if (distance > 0.0f) inputs.camera.distance = std::clamp(distance, kMinDistance, kMaxDistance);
}

// Draws the frames and writes what --out asks for; a failure leaves no file
// of this capture behind.
Outcome capture(const CapturePlan& plan, const CaptureOptions& options, const std::string& out,
                const PictureSize& size, FrameInputs inputs) {
  const int frames = plan.kind == Capture::Still ? 1 : options.frames;
  const float startTime = inputs.time.value_or(0.0f);
  const float startYaw = inputs.camera.yaw;
  const uint32_t background = inputs.background.value_or(kFrameBackgroundColour);
  std::optional<exporter::AnimatedWebp> webp;
  std::optional<exporter::AnimatedGif> gif;
  if (plan.kind == Capture::Animated && plan.format == PictureFormat::Webp)
    webp.emplace(size.width, size.height, options.quality);
  if (plan.kind == Capture::Animated && plan.format == PictureFormat::Gif) gif.emplace(size.width, size.height);
  inputs.transparentBackground = options.transparent;

  FrameContext frame;
  if (options.turntable && !options.distanceGiven) frameTurntable(frame, inputs, size);
  std::string error;
  std::vector<uint8_t> rgba, bytes;
  std::vector<std::string> written;  // numbered frames, removed again on a failure
  Outcome outcome;
  for (int i = 0; i < frames && outcome.code == 0; ++i) {
    if (plan.kind != Capture::Still) {
      inputs.time = captureTime(startTime, i, options.fps);
      if (options.turntable) inputs.camera.yaw = captureYaw(startYaw, i, frames);
    }
    const uint64_t drawsBefore = renderDevice()->counters().draws;
    const FrameResult result = renderFrame(frame, inputs);
    // An animation the character has not loaded is no idle to fall back to.
    if (i == 0 && !inputs.animation.empty() && frame.currentCharacter() &&
        !hasAnimation(*frame.currentCharacter(), inputs.animation, error)) {
      outcome = failed(error);
      break;
    }
    if (renderDevice()->counters().draws == drawsBefore) {
      outcome = failed("nothing of the character could be drawn; no picture written", kNothingDrawn);
      break;
    }
    if (!presentedPicture(size, options.transparent ? &result.coverage : nullptr, background, rgba, error)) {
      outcome = failed(error);
      break;
    }
    switch (plan.kind) {
      case Capture::Still:
        if (!encodePicture(plan.format, size, rgba, options.transparent, options.quality, bytes, error) ||
            !writeFileAtomically(out, bytes, error))
          outcome = failed(error);
        break;
      case Capture::NumberedPng: {
        const std::string path = framePath(out, i);
        if (!encodePicture(PictureFormat::Png, size, rgba, options.transparent, std::nullopt, bytes, error) ||
            !writeFileAtomically(path, bytes, error))
          outcome = failed(error);
        else
          written.push_back(path);
        break;
      }
      case Capture::Animated:
        if (webp && !webp->add(rgba.data(), int(captureMs(i, options.fps)), error)) outcome = failed(error);
        if (gif && !gif->add(rgba.data(), exporter::AnimatedGif::frameDelayCs(i, options.fps), error))
          outcome = failed(error);
        break;
    }
  }
  frame.release();
  if (outcome.code == 0 && webp &&
      (!webp->finish(int(captureMs(frames, options.fps)), bytes, error) || !writeFileAtomically(out, bytes, error)))
    outcome = failed(error);
  if (outcome.code == 0 && gif && (!gif->finish(bytes, error) || !writeFileAtomically(out, bytes, error)))
    outcome = failed(error);
  if (outcome.code != 0) {
    std::error_code ec;
    for (const std::string& path : written) std::filesystem::remove(path, ec);
  }
  return outcome;
}

// A GIF's frames last at least 2 hundredths of a second (viewers show
// shorter delays as 10): above 50 frames a second some are shown longer than
// asked and the loop plays slower. The note that says so, or "" when the
// loop keeps its length.
std::string gifRateNote(const CapturePlan& plan, const CaptureOptions& options) {
  if (plan.kind != Capture::Animated || plan.format != PictureFormat::Gif) return "";
  long long shown = 0;
  for (int i = 0; i < options.frames; ++i) shown += exporter::AnimatedGif::frameDelayCs(i, options.fps);
  const long long asked = std::llround(100.0 * options.frames / double(options.fps));
  if (shown == asked) return "";
  char note[256];
  std::snprintf(note, sizeof note,
                "note: a GIF shows each frame for 2 to 65535 hundredths of a second; at --fps %g the %d frames "
                "last %.2f s instead of %.2f s",
                double(options.fps), options.frames, double(shown) / 100.0, double(asked) / 100.0);
  return note;
}

// What --out asks for; an error message when it fits none.
std::optional<CapturePlan> planCapture(const std::string& out, const CaptureOptions& options, std::string& error) {
  CapturePlan plan;
  const std::optional<PictureFormat> format = pictureFormatOfPath(out);
  if (isFramePattern(out)) {
    if (options.frames == 0)
      error = "a numbered --out such as walk%03d.png needs --frames";
    else if (format != PictureFormat::Png)
      error = "numbered pictures are PNGs only (" + out + "): " + kWritablePictures;
    plan.kind = Capture::NumberedPng;
  } else if (!format) {
    error = "cannot write " + out + ": " + kWritablePictures;
  } else if (options.frames > 0 && *format == PictureFormat::Png) {
    error = "--frames needs --out ending in .webp or .gif, or numbered PNGs such as walk%03d.png";
  } else {
    plan.kind = options.frames > 0 ? Capture::Animated : Capture::Still;
    plan.format = *format;
  }
  if (error.empty() && options.quality && plan.format != PictureFormat::Webp)
    error = "--quality is for WebP pictures (--out FILE.webp)";
  if (error.empty() && options.transparent && plan.format == PictureFormat::Gif)
    error = "--transparent needs PNG or WebP pictures, not a GIF";
  // WebP's clock counts milliseconds in 31 bits.
  if (error.empty() && plan.kind == Capture::Animated && plan.format == PictureFormat::Webp &&
      captureMs(options.frames, options.fps) > INT_MAX)
    error = "--frames " + std::to_string(options.frames) + " at --fps " + std::to_string(options.fps) +
            " last longer than a WebP can hold (24 days)";
  if (!error.empty()) return std::nullopt;
  return plan;
}

int runRender(const std::vector<std::string>& args) {
  if (isBatchRender(args)) return runRenderBatch(args);
  CLI::App cli{"Draw one frame of a character headless and write the picture", "qorinview render"};
  std::string game, out, sizeText = "1024x1024", animation, backgroundText;
  float time = 0.0f;
  OrbitCamera camera;
  CaptureOptions captureOptions;
  float quality = 0.0f;
  int supersample = 0;
  cli.add_option("--game", game, "game folder for this run (default: the folder of qorintool.ini)");
  CharacterOptions characterOptions;
  addCharacterOptions(cli, characterOptions);
  cli.add_option("--out", out, "the picture to write: FILE.png, FILE.webp or FILE.gif")->required();
  cli.add_option("--size", sizeText, "WxH of the picture (default 1024x1024, at most 8192 a side)");
  cli.add_option("--anim", animation, "the animation to play (default: the idle animations)");
  cli.add_option("--time", time, "seconds into the animation (default 0)");
  cli.add_option("--yaw", camera.yaw, "camera yaw in radians (default 0)");
  cli.add_option("--pitch", camera.pitch, "camera pitch in radians, kept within +-1.55 (default 0)");
  CLI::Option* distanceOption =
      cli.add_option("--distance", camera.distance, "camera distance, kept within 0.2 to 400 (default 2)");
  cli.add_flag("--transparent", captureOptions.transparent,
               "background alpha 0 where no character covers it (PNG and WebP)");
  cli.add_option("--background", backgroundText, "RRGGBB: the background colour (default the viewer's, C0ECE0)");
  CLI::Option* supersampleOption = cli.add_option(
      "--supersample", supersample,
      "draw at N times the size and reduce (default: the 1024 x 1024 frame; 2 for --frames smaller than it)");
  CLI::Option* framesOption = cli.add_option("--frames", captureOptions.frames,
                 "N frames from --time on: an animated .webp or .gif, or numbered PNGs (--out walk%03d.png)");
  CLI::Option* fpsOption =
      cli.add_option("--fps", captureOptions.fps, "frames a second of --frames, 0.01 to 240 (default 30)");
  cli.add_flag("--turntable", captureOptions.turntable,
               "turn the camera once around over the frames from --yaw (framed to fit unless --distance)");
  CLI::Option* qualityOption =
      cli.add_option("--quality", quality, "lossy WebP of this quality, 0 to 100 (default lossless)");
  std::string recordPath;
  cli.add_option("--record", recordPath, "also write every device call of the frame to this file (.qd9)");
  cli.footer("Many characters in one run: qorinview render --batch LIST | --sheet NAME --out-dir DIR "
             "(qorinview render --batch LIST --help)");
  if (int code = parseCommandLine(cli, args); code >= 0) return code;
  if (qualityOption->count() > 0) captureOptions.quality = quality;
  captureOptions.distanceGiven = distanceOption->count() > 0;

  CharacterArguments character;
  std::string error;
  if (!readCharacterOptions(characterOptions, character, error)) return fail(error);
  const std::optional<PictureSize> size = parseSize(sizeText);
  if (!size) return fail("--size needs WxH, each 1 to " + std::to_string(kMaxPictureSide));
  for (float value : {time, camera.yaw, camera.pitch, camera.distance})
    if (!std::isfinite(value)) return fail("--time, --yaw, --pitch and --distance need finite numbers");
  if (framesOption->count() > 0 && (captureOptions.frames < 1 || captureOptions.frames > kMaxFrames))
    return fail("--frames needs 1 to " + std::to_string(kMaxFrames));
  if (!(captureOptions.fps >= kMinFps && captureOptions.fps <= kMaxFps))
    return fail("--fps needs 0.01 to 240 frames a second");
  if (captureOptions.quality && !(*captureOptions.quality >= 0.0f && *captureOptions.quality <= 100.0f))
    return fail("--quality needs 0 to 100");
  if (captureOptions.turntable && captureOptions.frames == 0) return fail("--turntable needs --frames");
  if (fpsOption->count() > 0 && captureOptions.frames == 0) return fail("--fps needs --frames");
  if (!recordPath.empty() && captureOptions.frames != 0) return fail("--record takes one frame: leave out --frames");
  // A recording starts from the device as it was made: its back buffer is
  // the device's own size.
  if (!recordPath.empty() && supersampleOption->count() > 0)
    return fail("--record draws at the device's own size: leave out --supersample");
  std::optional<uint32_t> background;
  if (!backgroundText.empty() && !(background = parseBackground(backgroundText)))
    return fail("--background needs RRGGBB, six hexadecimal digits such as 202020");
  BackBufferSize backBuffer;
  if (!chooseBackBuffer(size->width, size->height,
                        supersampleOption->count() > 0 ? std::optional<int>(supersample) : std::nullopt,
                        captureOptions.frames > 0, backBuffer, error))
    return fail(error);
  const std::optional<CapturePlan> plan = planCapture(out, captureOptions, error);
  if (!plan) return fail(error);
  const std::string firstFile = plan->kind == Capture::NumberedPng ? framePath(out, 0) : out;
  if (!checkFolderWritable(std::filesystem::path(firstFile).parent_path().string(), error)) return fail(error);

  if (!useGameFolderForRun(game)) return 1;
  std::string version;
  if (!checkGameVersion(version)) return fail("not a valid game folder (no version file or bench program in it)");
  if (!applyCharacterSelection(characterOptions, character, error)) return fail(error);
  if (createDevice(nullptr) != 1) return fail("no device can be made: " + deviceFailureReason());
  if (gfx::FAILED(renderDevice()->ResizeBackBuffer(backBuffer.width, backBuffer.height))) {
    releaseDevice();
    return fail("the device cannot draw " + std::to_string(backBuffer.width) + " x " +
                std::to_string(backBuffer.height) + " frames");
  }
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
  inputs.background = background;
  Outcome outcome = capture(*plan, captureOptions, out, *size, inputs);
  if (recorder && outcome.code == 0 && !writeFrameRecording(*recorder, recordPath, error)) outcome = failed(error);
  releaseDevice();
  printFileWarnings("render");
  if (outcome.code != 0) return fail(outcome.message, outcome.code);
  if (const std::string note = gifRateNote(*plan, captureOptions); !note.empty())
    std::fprintf(stderr, "qorinview render: %s\n", note.c_str());
  return 0;
}

const CommandRegistration registration{"render", "draw one frame of a character headless into a picture",
                                       runRender};

}  // namespace
}  // namespace qorin::app
