#pragma once
// The OpenGL renderer a headless device is made on here, as `info` and
// `version --verbose` print it.
#include <string>

namespace qorin::app {

// Lines "OpenGL vendor: ...", "OpenGL renderer: ...", "OpenGL version: ..."
// and "rasteriser: software|hardware", each ending in '\n'; false with the
// reason in error when no device can be made.
bool describeRenderer(std::string& lines, std::string& error);

}  // namespace qorin::app
