#pragma once
// An input event as the dialogs are offered it, before the windows see it.
namespace qorin::ui {

enum class DialogEventKind {
  MouseButtonDown,
  MouseButtonUp,
  MouseMove,
  MouseWheel,
  Key,   // a key pressed or released
  Text,  // typed text
};

struct DialogEvent {
  DialogEventKind kind = DialogEventKind::MouseMove;
  float x = 0, y = 0;           // the cursor in window coordinates (mouse events)
  bool buttonsHeldAfter = false;  // any mouse button still held after this event

  bool isMouse() const { return kind != DialogEventKind::Key && kind != DialogEventKind::Text; }
};

}  // namespace qorin::ui
