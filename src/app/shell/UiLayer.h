#pragma once
// Dear ImGui on an SDL window's OpenGL context: the toolbar and the dialogs are
// drawn with it over the view. The context must be current while it is used.
#include <SDL.h>

#include <cstdint>
#include <vector>

#include "platform/ui/ImGuiGlRenderer.h"
#include "platform/ui/ImGuiSdlInput.h"

struct ImGuiContext;

namespace qorin::app {

// The Japanese labels' font (UiFont.h) at this size; Dear ImGui's built-in
// font when no Japanese face is installed.
constexpr float kUiFontPixels = 13.0f;
// Every character of the dialogs' labels, added to the font's Japanese set.
extern const char* const kDialogLabelCharacters;

// Pixels read back from a window, top row first, RGBA.
struct WindowPixels {
  int width = 0, height = 0;
  std::vector<uint8_t> rgba;
};

class UiLayer {
 public:
  UiLayer() = default;
  ~UiLayer();
  UiLayer(const UiLayer&) = delete;
  UiLayer& operator=(const UiLayer&) = delete;

  // On the window's OpenGL 4.5 context, current while this runs.
  bool init(SDL_Window* window);
  void shutdown();
  bool ready() const { return context_ != nullptr; }

  void makeCurrentContext();  // this layer's ImGui context
  void processEvent(const SDL_Event& event);
  void newFrame();
  void endFrame();  // ImGui::Render: the draw data of this frame is fixed
  // A text field has the keyboard (as of the last frame).
  bool wantsTextInput();
  // Whether the font has a glyph of its own for the character.
  bool hasGlyph(unsigned codepoint);
  // Draws the last finished frame into the window's framebuffer (bound here),
  // keeping the GL state that others rely on.
  void draw();

 private:
  SDL_Window* window_ = nullptr;
  ImGuiContext* context_ = nullptr;
  gui::ImGuiSdlInput input_;
  gui::ImGuiGlRenderer renderer_;
};

// An OpenGL 4.5 core context of the window's own, for drawing the user
// interface where no device has made one; null when the driver has none.
SDL_GLContext createUiGlContext(SDL_Window* window);

// Reads the window's back buffer (call before the swap).
WindowPixels readWindowPixels(SDL_Window* window);

}  // namespace qorin::app
