// qorinview [view]: the viewer window on the game folder of the settings file.
#include <CLI/CLI.hpp>

#include "app/commands/Command.h"
#include "app/commands/CommandLine.h"
#include "app/shell/Application.h"
#include "app/shell/ViewerSettings.h"
#include "app/shell/ViewerState.h"
#include "app/shell/ViewerWindowParts.h"
#include "render/FrameContext.h"
#include "render/RenderDevice.h"

namespace qorin::app {
namespace {

int runView(const std::vector<std::string>& args) {
  CLI::App cli{"Open the viewer window on the game folder of qorintool.ini", "qorinview view"};
  if (int code = parseCommandLine(cli, args); code >= 0) return code;
  // The viewer's state and its frame live for the window's whole run.
  ViewerState viewer;
  FrameContext frame;
  ApplicationHooks hooks;
  hooks.createDevice = [](SDL_Window* window) { return createDevice(window, DeviceSettingsWrite::Write); };
  hooks.releaseDevice = [&frame] {
    // The character and the frame's device objects go before the device.
    frame.release();
    releaseDevice();
  };
  ViewerWindowParts parts(frame, viewer);
  parts.install(hooks);
  hooks.settingsPath = viewerSettingsPath();
  return runApplication(viewer, hooks);
}

const CommandRegistration registration{"view", "open the viewer window (the default)", runView};

}  // namespace
}  // namespace qorin::app
