#include "app/commands/RendererReport.h"

#include "platform/gfx/Device.h"

namespace qorin::app {

bool describeRenderer(std::string& lines, std::string& error) {
  // Tried in the viewer's order: the hardware driver first, then the
  // software rasteriser. The settings file is left alone.
  gfx::RefPtr<gfx::Device> device = gfx::createHeadlessDevice(64, 64, &error);
  if (!device) {
    if (error.empty()) error = "no OpenGL 4.5 driver answered";
    return false;
  }
  const gfx::RendererInfo& info = device->rendererInfo();
  lines = "OpenGL vendor: " + info.vendor + "\n" + "OpenGL renderer: " + info.renderer + "\n" +
          "OpenGL version: " + info.version + "\n" + "rasteriser: " + (info.software ? "software" : "hardware") +
          "\n";
  return true;
}

}  // namespace qorin::app
