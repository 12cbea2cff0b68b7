// qorinview info: the OpenGL renderer a device is made on here, or why none
// can be made. The device is headless and tried in the viewer's order
// (hardware driver first, then the software rasteriser); the settings file is
// left alone.
#include <cstdio>

#include "app/commands/Command.h"
#include "app/commands/CommandLine.h"
#include "app/commands/RendererReport.h"

namespace qorin::app {
namespace {

int runInfo(const std::vector<std::string>& args) {
  CLI::App cli{"Print the OpenGL renderer the viewer draws with", "qorinview info"};
  if (int code = parseCommandLine(cli, args); code >= 0) return code;
  std::string lines, error;
  if (!describeRenderer(lines, error)) {
    std::fprintf(stderr, "qorinview: no device could be made: %s\n", error.c_str());
    return 1;
  }
  std::fputs(lines.c_str(), stdout);
  return std::fflush(stdout) == 0 ? 0 : 1;
}

const CommandRegistration registration{"info", "print the OpenGL renderer in use", runInfo};

}  // namespace
}  // namespace qorin::app
