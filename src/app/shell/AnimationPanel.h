#pragma once
// The animation panel at the foot of the side panel: every animation the
// character has loaded, by name, with a filter; a click plays it looping in
// place of the idle animations (held number keys still take over); play and
// pause, speed 0.1x to 4x, a time slider that scrubs, one frame forward.
#include <string>
#include <vector>

#include "chara/CQorinCharactor.h"

namespace qorin::app {

constexpr float kAnimationPanelHeight = 200.0f;

// The names of every entry of every animation file the character loaded, in
// load order (a name twice is listed once).
std::vector<std::string> loadedAnimationNames(const CQorinCharactor& character);

// The length in seconds of the animation playing, 0 when none.
float playingAnimationLength(const CQorinCharactor& character);

// The names holding filter (any case); all of them for an empty filter.
std::vector<std::string> filterNames(const std::vector<std::string>& names, const std::string& filter);

class AnimationPanel {
 public:
  bool open() const { return open_; }
  void setOpen(bool open) { open_ = open; }

  // Inside an ImGui frame, in this rectangle; character may be null.
  void draw(float x, float y, float width, float height, const CQorinCharactor* character);

 private:
  bool open_ = true;
  char filter_[64] = "";
  float scrub_ = 0.0f;
};

}  // namespace qorin::app
