// qorinview [view]: the viewer window on the game folder of the settings file.
#include <CLI/CLI.hpp>

#include "app/commands/Command.h"
#include "app/commands/CommandLine.h"
#include "app/shell/Application.h"
#include "app/shell/ViewMouse.h"
#include "render/RenderDevice.h"
#include "render/RenderFrame.h"

namespace qorin::app {
namespace {

int runView(const std::vector<std::string>& args) {
  CLI::App cli{"Open the viewer window on the game folder of qorintool.ini", "qorinview view"};
  if (int code = parseCommandLine(cli, args); code >= 0) return code;
  // The projection follows the view's client area as the window lays it out.
  setViewClientSizeSource([](int& width, int& height) {
    width = viewMouseState().clientWidth;
    height = viewMouseState().clientHeight;
  });
  ApplicationHooks hooks;
  hooks.createDevice = [](SDL_Window* window) { return createDevice(window); };
  hooks.releaseDevice = [] {
    // The character and the frame's device objects go before the device.
    releaseFrameState();
    releaseDevice();
  };
  hooks.renderFrame = [] { renderFrame(); };
  int code = runApplication(hooks);
  resetViewClientSizeSource();
  return code;
}

const CommandRegistration registration{"view", "open the viewer window (the default)", runView};

}  // namespace
}  // namespace qorin::app
