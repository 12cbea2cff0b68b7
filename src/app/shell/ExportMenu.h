#pragma once
// Export... in the viewer's File menu: asks for a .glb or .gltf path and
// writes the character shown, with the animation playing, as glTF; the status
// line shows the progress and the path written (or why nothing was).
#include <string>

#include "render/FrameContext.h"

namespace qorin::app {

class ExportMenu {
 public:
  // The File menu's item (inside the open menu).
  void drawMenuItem();
  // Inside an ImGui frame: the path dialog, and the export asked for.
  void draw(FrameContext& frame);
  const std::string& status() const { return status_; }

  // Writes the character of the frame, with its current animation, to path;
  // the status line tells the outcome. False when nothing was written.
  bool exportShown(FrameContext& frame, const std::string& path);

 private:
  char path_[1024] = "character.glb";
  bool asking_ = false;
  std::string pending_;  // exported at the next frame, once the status shows it
  std::string status_;
};

}  // namespace qorin::app
