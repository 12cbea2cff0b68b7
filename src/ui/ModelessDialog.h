#pragma once
// A modeless dialog: made hidden at start-up, shown and hidden by the toolbar
// and the View menu; the user closes it with its close button or Esc. It takes the events meant for it (the mouse over
// it, or held since a button went down on it; keys while it has the focus)
// before the windows see them.
#include <string>

#include "ui/DialogEvent.h"

namespace qorin::ui {

struct DialogRect {
  float x = 0, y = 0, width = 0, height = 0;
  bool contains(float px, float py) const { return px >= x && py >= y && px < x + width && py < y + height; }
};

class ModelessDialog {
 public:
  // name: the dialog's own name (its id); title: the caption the user sees.
  ModelessDialog(std::string name, std::string title);
  virtual ~ModelessDialog() = default;
  ModelessDialog(const ModelessDialog&) = delete;
  ModelessDialog& operator=(const ModelessDialog&) = delete;

  const std::string& name() const { return name_; }
  const std::string& title() const { return title_; }

  bool visible() const { return visible_; }
  // Shows the dialog; onShow runs when it was hidden.
  void show();
  void hide();

  // A command sent to the dialog (its buttons, or another dialog asking it to
  // refresh). Nothing by default.
  virtual void onCommand(int command) {}
  // The dialog became visible (it brings its controls up to date).
  virtual void onShow() {}

  // Whether the dialog takes this event; it then holds the mouse from a
  // button press on it until the last button is released.
  bool takesEvent(const DialogEvent& event);

  // Where the dialog was last drawn and whether it had the keyboard focus.
  void setPlacement(const DialogRect& rect, bool focused);
  const DialogRect& rect() const { return rect_; }
  bool focused() const { return focused_; }
  bool holdsMouse() const { return holdsMouse_; }

  // Where the side panel puts the dialog: drawn there, at that size, every
  // frame, so it never lies over the view. Without a place it floats where
  // its index in the set puts it first.
  void placeInPanel(const DialogRect& rect) { panelPlace_ = rect; }
  void leavePanel() { panelPlace_ = DialogRect{}; }
  // In the panel a dialog folds to its title bar with the arrow on it (or a
  // double click there); the panel then shares its height among the others.
  bool collapsed() const { return collapsed_; }
  void setCollapsed(bool collapsed) { collapsed_ = collapsed; }
  // The height its title and contents took when last drawn open (0 before).
  float wantedHeight() const { return wantedHeight_; }

  // Draws the dialog's window when visible; where it first appears is given
  // by its place in the set.
  void draw(int placeIndex);

 protected:
  // The dialog's controls, drawn inside its window.
  virtual void drawContents() {}

 private:
  std::string name_;
  std::string title_;
  bool visible_ = false;
  bool focused_ = false;
  bool holdsMouse_ = false;
  DialogRect rect_;
  DialogRect panelPlace_;
  bool collapsed_ = false;
  float wantedHeight_ = 0.0f;
};

}  // namespace qorin::ui
