#pragma once
// Draws Dear ImGui's draw lists with OpenGL 4.5 core: one small program
// (position, texture coordinate, colour; texture times colour), one vertex
// and index buffer pair refilled per list, the font atlas as a texture, and
// every clip rectangle as a scissor box. It draws into whatever framebuffer
// is bound for drawing and leaves the context's state as it found it.
#include <epoxy/gl.h>

struct ImDrawData;

namespace qorin::gui {

class ImGuiGlRenderer {
 public:
  ImGuiGlRenderer() = default;
  // Deletes nothing: OpenGL names can only go while their context is
  // current, so the owner calls shutdown() then (the context's destruction
  // frees whatever is left).
  ~ImGuiGlRenderer() = default;
  ImGuiGlRenderer(const ImGuiGlRenderer&) = delete;
  ImGuiGlRenderer& operator=(const ImGuiGlRenderer&) = delete;

  // On the current ImGui context, with an OpenGL 4.5 context current: makes
  // the program, buffers and font texture. False (and nothing kept) when the
  // driver refuses; the reason goes to the trace.
  bool init();
  // Deletes the objects; the same OpenGL context must be current.
  void shutdown();
  bool ready() const { return program_ != 0; }

  // Uploads the font atlas again (after fonts were added or changed).
  bool updateFontTexture();

  // Draws a finished frame (ImGui::GetDrawData()) over the bound framebuffer,
  // whose height in pixels is the display's height times its scale.
  void render(const ImDrawData* data);

 private:
  void setupState(const ImDrawData* data, int framebufferWidth, int framebufferHeight);

  GLuint program_ = 0;
  GLint projectionLocation_ = -1;
  GLuint vertexArray_ = 0;
  GLuint vertexBuffer_ = 0, indexBuffer_ = 0;
  GLuint sampler_ = 0;
  GLuint fontTexture_ = 0;
};

}  // namespace qorin::gui
