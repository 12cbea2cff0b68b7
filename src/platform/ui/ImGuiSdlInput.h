#pragma once
// Feeds Dear ImGui from one SDL window: the cursor and its buttons, the wheel,
// the keys with their modifiers, typed text, the clipboard, focus, the
// display size and the time step; and sets the window's cursor to the shape
// ImGui asks for. The ImGui context it was made for must be current.
#include <SDL.h>

#include <array>
#include <cstdint>
#include <deque>

namespace qorin::gui {

class ImGuiSdlInput {
 public:
  ImGuiSdlInput() = default;
  ~ImGuiSdlInput();
  ImGuiSdlInput(const ImGuiSdlInput&) = delete;
  ImGuiSdlInput& operator=(const ImGuiSdlInput&) = delete;

  // Takes the window's input from now on (the video subsystem must be up).
  void init(SDL_Window* window);
  void shutdown();

  // One event; false when it is not for this window or not input ImGui uses.
  // Keys and typed text wait in a queue for newFrame.
  bool processEvent(const SDL_Event& event);

  // Before ImGui::NewFrame: sizes, time step, buttons, the keys and text
  // waiting, and the cursor shape.
  void newFrame();

  // Key changes and typed text not yet handed to ImGui.
  size_t waitingInput() const { return waiting_.size(); }

 private:
  static const char* clipboardText(void* self);
  static void setClipboardText(void* self, const char* text);
  bool forThisWindow(uint32_t windowId) const;
  void updateCursor();
  void applyWaitingInput();

  SDL_Window* window_ = nullptr;
  uint32_t windowId_ = 0;
  uint64_t lastCounter_ = 0;
  // A press and its release inside one frame still count as a click.
  std::array<bool, 5> pressedSinceFrame_{};
  std::array<bool, 5> held_{};
  // ImGui sees a key's state once a frame: a press and its release between
  // two frames would never reach it. They wait here and each frame takes them
  // in order up to a second change of the same key, which waits for the next.
  struct WaitingInput {
    bool key = false;  // else typed text
    bool down = false;
    int scancode = 0;
    uint16_t mod = 0;
    char text[SDL_TEXTINPUTEVENT_TEXT_SIZE] = {};
  };
  std::deque<WaitingInput> waiting_;
  char* clipboard_ = nullptr;  // SDL's copy, kept until the next request
  std::array<SDL_Cursor*, 9> cursors_{};
  int lastCursor_ = -2;
};

// The ImGui button index of an SDL button, -1 for one ImGui has no slot for.
int imguiMouseButton(uint8_t sdlButton);

}  // namespace qorin::gui
