// qorinview replay FILE.qd9 --out FILE.png
// Draws a frame recording (`render --record`) again on our device, headless,
// and writes the presented back buffer as a PNG: the picture tools/d3d9replay
// gives on Direct3D 9 from the same file, made here without the game.
#include <algorithm>
#include <cstdio>

#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STB_IMAGE_WRITE_STATIC
#include <stb/stb_image_write.h>

#include "app/commands/Command.h"
#include "app/commands/CommandLine.h"
#include "platform/core/AtomicFile.h"
#include "platform/core/FileSystem.h"
#include "platform/gfx/Device.h"
#include "platform/gfx/FrameReplayer.h"

namespace qorin::app {
namespace {

// Returns exit code 1, so each failure in runReplay can return this call directly.
int fail(const std::string& message) {
  std::fprintf(stderr, "qorinview replay: %s\n", message.c_str());
  return 1;
}

// The presented colours as an RGB PNG, the bytes `render` writes for the same
// picture (alpha is not presented).
std::vector<uint8_t> encodeRgbPng(const gfx::PixelImage& picture) {
  const std::vector<uint8_t> rgba = picture.toRGBA8();
  const size_t count = size_t(picture.width) * picture.height;
  std::vector<uint8_t> rgb(count * 3), png;
  // Each pixel keeps its first three bytes, so alpha is dropped and rgb is tightly packed.
  for (size_t i = 0; i < count; ++i) std::copy_n(&rgba[i * 4], 3, &rgb[i * 3]);
  // stb hands the encoded file over in one or more chunks; each chunk is appended to the vector
  // passed as context.
  auto append = [](void* context, void* data, int size) {
    auto* out = static_cast<std::vector<uint8_t>*>(context);
    const uint8_t* bytes = static_cast<const uint8_t*>(data);
    out->insert(out->end(), bytes, bytes + size);
  };
  // The row stride is width times 3 because rgb is packed. On failure any partial bytes are
  // cleared, so an empty result always means failure.
  if (!stbi_write_png_to_func(append, &png, int(picture.width), int(picture.height), 3, rgb.data(),
                              int(picture.width) * 3))
    png.clear();
  return png;
}

int runReplay(const std::vector<std::string>& args) {
  CLI::App cli{"Draw a recorded frame again on this device and write the picture as a PNG", "qorinview replay"};
  std::string recording, out;
  cli.add_option("recording", recording, "the frame recording (render --record FILE.qd9)")->required();
  cli.add_option("--out", out, "the PNG file to write")->required();
  // A non-negative result is the exit code to stop with, for example after help or a bad option; a
  // negative one means carry on.
  if (int code = parseCommandLine(cli, args); code >= 0) return code;

  const std::optional<std::vector<uint8_t>> bytes = readWholeFile(recording);
  if (!bytes) return fail("cannot read " + recording);
  const ByteView file(bytes->data(), bytes->size());
  gfx::qd9::FrameRecordHeader header;
  std::string error;
  // The header is read first so that the device can be made at the recorded back buffer size.
  if (!gfx::readFrameRecordingHeader(file, header, error)) return fail(recording + ": " + error);
  gfx::RefPtr<gfx::Device> device = gfx::createHeadlessDevice(header.backBufferWidth, header.backBufferHeight, &error);
  if (!device) return fail("no device can be made: " + error);

  gfx::ReplayOutcome outcome;
  const bool whole = gfx::replayFrameRecording(*device.get(), file, outcome);
  // Calls that gave other results than recorded are only warnings; the picture is still written if
  // the replay runs through.
  for (const std::string& line : outcome.differences)
    std::fprintf(stderr, "qorinview replay: warning: %s\n", line.c_str());
  // differences lists only some of the mismatches, and the rest are counted in one line: a count
  // of 12 with 10 listed prints "2 more calls".
  if (outcome.differenceCount > outcome.differences.size())
    std::fprintf(stderr, "qorinview replay: warning: %u more calls gave other results than recorded\n",
                 unsigned(outcome.differenceCount - outcome.differences.size()));
  if (!whole) return fail(recording + ": " + outcome.error);
  // A recording can replay without error and still stop before Present, in which case there is no
  // picture to write.
  if (!outcome.presented) return fail(recording + ": the recording ends before its Present; no picture written");
  const gfx::PixelImage& picture = outcome.picture;
  if (picture.width == 0 || picture.height == 0) return fail("the picture could not be read back from the device");
  const std::vector<uint8_t> png = encodeRgbPng(picture);
  if (png.empty()) return fail("the picture could not be encoded as PNG");
  // On a failed write, error carries the reason printed here.
  if (!writeFileAtomically(out, png, error)) return fail(error);
  return 0;
}

const CommandRegistration registration{"replay", "draw a recorded frame (render --record) again into a PNG",
                                       runReplay};

}  // namespace
}  // namespace qorin::app
