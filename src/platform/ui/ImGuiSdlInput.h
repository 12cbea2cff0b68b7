#pragma once
// Feeds Dear ImGui from one SDL window: the cursor and its buttons, the wheel,
// the keys with their modifiers, typed text, the clipboard, focus, the
// display size and the time step; and sets the window's cursor to the shape
// ImGui asks for. The ImGui context it was made for must be current.
#include <SDL.h>

#include <array>
#include <cstdint>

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
  bool processEvent(const SDL_Event& event);

  // Before ImGui::NewFrame: sizes, time step, buttons and cursor shape.
  void newFrame();

 private:
  static const char* clipboardText(void* self);
  static void setClipboardText(void* self, const char* text);
  bool forThisWindow(uint32_t windowId) const;
  void updateCursor();

  SDL_Window* window_ = nullptr;
  uint32_t windowId_ = 0;
  uint64_t lastCounter_ = 0;
  // A press and its release inside one frame still count as a click.
  std::array<bool, 5> pressedSinceFrame_{};
  std::array<bool, 5> held_{};
  char* clipboard_ = nullptr;  // SDL's copy, kept until the next request
  std::array<SDL_Cursor*, 9> cursors_{};
  int lastCursor_ = -2;
};

// The ImGui button index of an SDL button, -1 for one ImGui has no slot for.
int imguiMouseButton(uint8_t sdlButton);

}  // namespace qorin::gui
