#pragma once
// Where one input event of the top-level window goes: first to the dialogs in
// their fixed order, then to the toolbar or the view. While the view holds the
// mouse capture its mouse events go straight to it.
#include "ui/DialogEvent.h"

namespace qorin::app {

// The menu bar and toolbar across the top of the window (toolbarHeight covers
// both), the status line along the bottom, the side panel of dialogs on the
// right, and the view filling the rest.
struct WindowLayout {
  int width = 0, height = 0;
  int toolbarHeight = 0;
  int statusHeight = 0;
  int panelWidth = 0;  // 0 while no dialog or panel is shown

  int viewTop() const { return toolbarHeight; }
  int viewWidth() const { return width > panelWidth ? width - panelWidth : 0; }
  int viewHeight() const {
    return height > toolbarHeight + statusHeight ? height - toolbarHeight - statusHeight : 0;
  }
  bool inView(float x, float y) const {
    return x >= 0 && y >= static_cast<float>(viewTop()) && x < static_cast<float>(viewWidth()) &&
           y < static_cast<float>(viewTop() + viewHeight());
  }
};

enum class EventTarget {
  Dialog,   // taken by a dialog
  Toolbar,  // the mouse over the menu bar, toolbar, side panel or status line
  View,     // the mouse over the view, or captured by it
  Window,   // anything else (keys with no dialog focused)
};

struct EventRoute {
  EventTarget target = EventTarget::Window;
  int dialogIndex = -1;  // with EventTarget::Dialog
};

EventRoute routeEvent(const ui::DialogEvent& event, bool viewHoldsCapture, const WindowLayout& layout);

}  // namespace qorin::app
