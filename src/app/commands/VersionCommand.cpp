// qorinview version (also qorinview --version): this build's version and the
// libraries it runs on; with --verbose also the OpenGL renderer a device is
// made on, the font the dialogs are drawn with and the data files found.
#include <SDL.h>
#include <fontconfig/fontconfig.h>
#include <gif_lib.h>
#include <imgui.h>
#include <libdeflate.h>
#include <webp/encode.h>
#include <zlib.h>

#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>

#include "app/commands/BuildVersion.h"
#include "app/commands/Command.h"
#include "app/commands/CommandLine.h"
#include "app/commands/RendererReport.h"
#include "app/shell/UiFont.h"
#include "app/shell/WindowIcon.h"

namespace qorin::app {
namespace {

std::string dotted(unsigned major, unsigned minor, unsigned patch) {
  return std::to_string(major) + "." + std::to_string(minor) + "." + std::to_string(patch);
}

// The libraries' own answers where they give one at run time (the shared
// library loaded may be newer than the one built against); giflib and
// libdeflate only say what they were built as. zlib is not called by the
// viewer itself (the archive inflates with libdeflate) but comes into the
// process with FreeType and Mesa's drivers, so a report names it too.
std::string libraryLines() {
  SDL_version sdl;
  SDL_GetVersion(&sdl);
  int webp = WebPGetEncoderVersion();
  int fontconfig = FcGetVersion();
  std::string lines;
  lines += "SDL " + dotted(sdl.major, sdl.minor, sdl.patch) + "\n";
  lines += "libwebp " + dotted((webp >> 16) & 0xFF, (webp >> 8) & 0xFF, webp & 0xFF) + "\n";
  lines += "giflib " + dotted(GIFLIB_MAJOR, GIFLIB_MINOR, GIFLIB_RELEASE) + "\n";
  lines += std::string("libdeflate ") + LIBDEFLATE_VERSION_STRING + "\n";
  lines += std::string("zlib ") + zlibVersion() + "\n";
  lines += std::string("Dear ImGui ") + ImGui::GetVersion() + "\n";
  lines += "fontconfig " + dotted(fontconfig / 10000, fontconfig / 100 % 100, fontconfig % 100) + "\n";
  return lines;
}

int runVersion(const std::vector<std::string>& args) {
  bool verbose = false;
  CLI::App cli{"Print the version of qorinview and of the libraries it runs on", "qorinview version"};
  cli.add_flag("-v,--verbose", verbose, "also the OpenGL renderer, the font of the dialogs and the window icon");
  if (int code = parseCommandLine(cli, args); code >= 0) return code;

  std::string text = std::string("qorinview ") + kProjectVersion;
  if (*kGitDescribe) text += std::string(" (git ") + kGitDescribe + ")";
  text += "\n" + libraryLines();
  if (verbose) {
    std::string renderer, error;
    text += describeRenderer(renderer, error) ? renderer : "OpenGL renderer: none (" + error + ")\n";
    std::optional<gui::FontFile> font = findUiFont();
    text += font ? "dialog font: " + font->path + " (" + font->family + ")\n"
                 : std::string("dialog font: none: ") + kNoUiFontMessage + "\n";
    // Found beside the executable, as the rest of the program's own data.
    const std::filesystem::path icon = windowIconPath();
    text += "window icon: " + (icon.empty() ? std::string("none") : icon.string()) + "\n";
  }
  std::fputs(text.c_str(), stdout);
  return std::fflush(stdout) == 0 ? 0 : 1;
}

const CommandRegistration registration{"version", "print the version and the libraries in use (also --version)",
                                       runVersion};

}  // namespace
}  // namespace qorin::app
