// qorinview info: the OpenGL renderer a device is made on here, or why none
// can be made. The device is headless and tried in the viewer's order
// (hardware driver first, then the software rasteriser); the settings file is
// left alone.
#include <cstdio>

#include "app/commands/Command.h"
#include "app/commands/CommandLine.h"
#include "platform/gfx/Device.h"

namespace qorin::app {
namespace {

int runInfo(const std::vector<std::string>& args) {
  CLI::App cli{"Print the OpenGL renderer the viewer draws with", "qorinview info"};
  if (int code = parseCommandLine(cli, args); code >= 0) return code;
  std::string error;
  gfx::RefPtr<gfx::Device> device = gfx::createHeadlessDevice(64, 64, &error);
  if (!device) {
    std::fprintf(stderr, "qorinview: no device could be made: %s\n",
                 error.empty() ? "no OpenGL 4.5 driver answered" : error.c_str());
    return 1;
  }
  const gfx::RendererInfo& info = device->rendererInfo();
  std::printf("OpenGL vendor: %s\n", info.vendor.c_str());
  std::printf("OpenGL renderer: %s\n", info.renderer.c_str());
  std::printf("OpenGL version: %s\n", info.version.c_str());
  std::printf("rasteriser: %s\n", info.software ? "software" : "hardware");
  return std::fflush(stdout) == 0 ? 0 : 1;
}

const CommandRegistration registration{"info", "print the OpenGL renderer in use", runInfo};

}  // namespace
}  // namespace qorin::app
