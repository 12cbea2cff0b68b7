#pragma once
// Where one input event of the top-level window goes: first to the dialogs in
// their fixed order, then to the toolbar or the view. While the view holds the
// mouse capture its mouse events go straight to it.
#include "ui/DialogEvent.h"

namespace qorin::app {

// The toolbar across the top of the window and the view filling the rest.
struct WindowLayout {
  int width = 0, height = 0;
  int toolbarHeight = 0;

  int viewTop() const { return toolbarHeight; }
  int viewWidth() const { return width > 0 ? width : 0; }
  int viewHeight() const { return height > toolbarHeight ? height - toolbarHeight : 0; }
};

enum class EventTarget {
  Dialog,   // taken by a dialog
  Toolbar,  // the mouse over the toolbar
  View,     // the mouse over the view, or captured by it
  Window,   // anything else (keys with no dialog focused)
};

struct EventRoute {
  EventTarget target = EventTarget::Window;
  int dialogIndex = -1;  // with EventTarget::Dialog
};

EventRoute routeEvent(const ui::DialogEvent& event, bool viewHoldsCapture, const WindowLayout& layout);

}  // namespace qorin::app
