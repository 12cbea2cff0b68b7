#pragma once
// The animation panel in the side panel: every animation the character has
// loaded, by name, with its length and the number key that plays it, and a
// filter; a click plays it looping in place of the idle animations (held
// number keys still take over); play and pause, speed 0.1x to 4x, a time
// slider that scrubs and shows the animation's whole length, one frame
// forward. The list grows with the panel.
#include <string>
#include <vector>

#include "app/shell/PanelSection.h"
#include "app/shell/ViewerControls.h"
#include "chara/CQorinCharactor.h"

namespace qorin::app {

// One entry of an animation file the character loaded.
struct LoadedAnimation {
  std::string name;
  float length = 0.0f;  // seconds
  int key = 0;          // the number key ('1' to '9') that plays it, 0 for none
};

// Every entry of every animation file the character loaded, in load order (a
// name twice is listed once, with its first length). The keys are those of
// the frame's key table as this character has the names: a later entry of a
// key replaces an earlier one (key 8 asks twice), a name it lacks takes none.
std::vector<LoadedAnimation> loadedAnimations(const CQorinCharactor& character);
std::vector<std::string> loadedAnimationNames(const CQorinCharactor& character);

// The length in seconds of the animation playing, 0 when none.
float playingAnimationLength(const CQorinCharactor& character);

// The names holding filter (any case); all of them for an empty filter.
std::vector<std::string> filterNames(const std::vector<std::string>& names, const std::string& filter);

// "1.25 / 3.00 s": the time shown and the animation's whole length.
std::string sliderText(float time, float length);

class AnimationPanel {
 public:
  bool open() const { return open_; }
  void setOpen(bool open) { open_ = open; }
  bool collapsed() const { return collapsed_; }
  void setCollapsed(bool collapsed) { collapsed_ = collapsed; }
  // The height its controls and whole list would take (its title bar alone
  // while collapsed).
  float wantedHeight() const { return wanted_; }
  // Where it was last drawn.
  const PanelRect& rect() const { return rect_; }
  const char* filter() const { return filter_; }

  // Inside an ImGui frame, in this rectangle, playing by the viewer's
  // controls; character may be null.
  void draw(ViewerControls& controls, float x, float y, float width, float height, const CQorinCharactor* character);

 private:
  bool open_ = true;
  bool collapsed_ = false;
  float wanted_ = 240.0f;
  PanelRect rect_;
  char filter_[64] = "";
  float scrub_ = 0.0f;
};

}  // namespace qorin::app
