/*
 * Wraps one Dear ImGui context that draws on an SDL window's OpenGL context. init creates the
 * context, loads the Japanese label font (or the built-in font if that fails), and starts the GL
 * renderer and SDL input. Each frame then calls processEvent, newFrame, endFrame and draw in that
 * order. Every per-frame method first makes this layer's context current and does nothing once the
 * context is gone, so two layers can share one process. The file also has a GL 4.5 context maker
 * and a back-buffer read-back that returns rows top first.
 */
#include "app/shell/UiLayer.h"

#include <epoxy/gl.h>
#include <imgui.h>

#include <cstdio>
#include <optional>

#include "app/shell/UiFont.h"
#include "platform/core/Trace.h"

namespace qorin::app {

const char* const kDialogLabelCharacters =
    "♀♂あいうえきこさとのやらりろアイウェオガクシスタットドニバフプベペマミメュルレンー"
    "体傷初別刺化反口右唇囲型大失尾左形性敗新族更期格目眉瞳種紅耳肌胴胸脚腕色足身転輪部郭長青頭顔飾髪髭鼻";

UiLayer::~UiLayer() { shutdown(); }

bool UiLayer::init(SDL_Window* window) {
  // Calling init a second time tears down the earlier context first, so it is not leaked.
  shutdown();
  window_ = window;
  // Kept so that a failed renderer start can put back whichever context was current before.
  ImGuiContext* previous = ImGui::GetCurrentContext();
  context_ = ImGui::CreateContext();
  ImGui::SetCurrentContext(context_);
  ImGuiIO& io = ImGui::GetIO();
  // The viewer writes nothing but its settings file: no imgui.ini, no log.
  io.IniFilename = nullptr;
  io.LogFilename = nullptr;
  ImGui::StyleColorsLight();
  if (std::optional<gui::FontFile> face = findUiFont()) {
    ImFontConfig config;
    // One horizontal sample with pixel snapping keeps the small 13-pixel glyphs on whole pixels.
    config.OversampleH = 1;
    config.PixelSnapH = true;
    // FontNo picks the face inside a collection file that holds several faces, as the font lookup
    // reported it.
    config.FontNo = face->index;
    // Dear ImGui's Japanese set holds only the common kanji: every character
    // of the dialogs' own labels is added (髭 of "髭や傷あと", the sex signs).
    static ImVector<ImWchar> ranges;
    if (ranges.empty()) {
      ImFontGlyphRangesBuilder builder;
      builder.AddRanges(io.Fonts->GetGlyphRangesJapanese());
      builder.AddText(kDialogLabelCharacters);
      builder.BuildRanges(&ranges);
    }
    // If the file cannot be loaded, the built-in font is added so the atlas always has a font.
    if (!io.Fonts->AddFontFromFileTTF(face->path.c_str(), kUiFontPixels, &config, ranges.Data)) {
      debugTrace("font cannot be read: %hs\r\n", face->path.c_str());
      io.Fonts->AddFontDefault();
    }
  } else {
    // Said once a run, on stderr: the window itself still works.
    static bool told = false;
    if (!told) std::fprintf(stderr, "qorinview: %s\n", kNoUiFontMessage);
    told = true;
    io.Fonts->AddFontDefault();
  }
  // If the renderer fails, the new context is destroyed and the earlier one restored, which leaves
  // ready() false.
  if (!renderer_.init()) {
    debugTrace("the dialogs cannot be drawn on this OpenGL context\r\n");
    ImGui::DestroyContext(context_);
    context_ = nullptr;
    ImGui::SetCurrentContext(previous);
    return false;
  }
  // Input is hooked up only after the renderer has started, so a failed init leaves no input
  // handlers behind.
  input_.init(window);
  return true;
}

void UiLayer::shutdown() {
  if (!context_) return;
  // Another layer's context (the main window's, under a folder browser) is
  // current again afterwards: its frame code must never find none.
  ImGuiContext* previous = ImGui::GetCurrentContext();
  ImGui::SetCurrentContext(context_);
  input_.shutdown();
  renderer_.shutdown();
  ImGui::DestroyContext(context_);
  // If this layer's own context was current, nothing is current afterwards, so no pointer to the
  // destroyed context is left.
  ImGui::SetCurrentContext(previous != context_ ? previous : nullptr);
  context_ = nullptr;
}

void UiLayer::makeCurrentContext() {
  if (context_) ImGui::SetCurrentContext(context_);
}

void UiLayer::processEvent(const SDL_Event& event) {
  if (!context_) return;
  makeCurrentContext();
  input_.processEvent(event);
}

bool UiLayer::wantsTextInput() {
  if (!context_) return false;
  makeCurrentContext();
  return ImGui::GetIO().WantTextInput;
}

bool UiLayer::hasGlyph(unsigned codepoint) {
  if (!context_) return false;
  makeCurrentContext();
  ImFont* font = ImGui::GetFont();
  // FindGlyphNoFallback returns null where GetGlyph would return the fallback glyph, so a
  // character drawn only as the fallback counts as missing.
  return font && font->FindGlyphNoFallback(static_cast<ImWchar>(codepoint)) != nullptr;
}

void UiLayer::newFrame() {
  if (!context_) return;
  makeCurrentContext();
  input_.newFrame();
  ImGui::NewFrame();
}

void UiLayer::endFrame() {
  if (!context_) return;
  makeCurrentContext();
  // Render only fixes the draw data. Pixels reach the window in draw().
  ImGui::Render();
}

void UiLayer::draw() {
  if (!context_) return;
  makeCurrentContext();
  ImDrawData* data = ImGui::GetDrawData();
  // The draw data is null before the first endFrame, so nothing is drawn then.
  if (!data) return;
  // Over the window itself, whatever the device had bound.
  GLint drawFramebuffer = 0;
  glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &drawFramebuffer);
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
  renderer_.render(data);
  // Puts back the framebuffer that was bound before, so the device's next draw goes where it
  // expects.
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, static_cast<GLuint>(drawFramebuffer));
}

SDL_GLContext createUiGlContext(SDL_Window* window) {
  // Resetting first stops attributes set for an earlier context from carrying over into this one.
  SDL_GL_ResetAttributes();
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 4);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 5);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GLContext context = SDL_GL_CreateContext(window);
  if (!context) debugTrace("no OpenGL 4.5 context for the user interface: %hs\r\n", SDL_GetError());
  return context;
}

WindowPixels readWindowPixels(SDL_Window* window) {
  WindowPixels pixels;
  SDL_GL_GetDrawableSize(window, &pixels.width, &pixels.height);
  // A zero-sized drawable, such as a minimised window, returns empty pixels without any GL call.
  if (pixels.width <= 0 || pixels.height <= 0) return pixels;
  GLint readFramebuffer = 0, packAlignment = 4, packRowLength = 0;
  glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &readFramebuffer);
  glGetIntegerv(GL_PACK_ALIGNMENT, &packAlignment);
  glGetIntegerv(GL_PACK_ROW_LENGTH, &packRowLength);
  glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
  glReadBuffer(GL_BACK);
  // Alignment 1 and row length 0 pack the rows tightly at width × 4 bytes. The saved values are
  // restored below.
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glPixelStorei(GL_PACK_ROW_LENGTH, 0);
  size_t row = static_cast<size_t>(pixels.width) * 4;
  std::vector<uint8_t> bottomUp(row * static_cast<size_t>(pixels.height));
  glReadPixels(0, 0, pixels.width, pixels.height, GL_RGBA, GL_UNSIGNED_BYTE, bottomUp.data());
  pixels.rgba.resize(bottomUp.size());
  // GL returns the bottom row first, so the rows are flipped. For example, with a height of 3,
  // output row 0 is read row 2.
  for (int y = 0; y < pixels.height; ++y)
    std::copy_n(bottomUp.data() + row * static_cast<size_t>(pixels.height - 1 - y), row, pixels.rgba.data() + row * y);
  glPixelStorei(GL_PACK_ALIGNMENT, packAlignment);
  glPixelStorei(GL_PACK_ROW_LENGTH, packRowLength);
  glBindFramebuffer(GL_READ_FRAMEBUFFER, static_cast<GLuint>(readFramebuffer));
  return pixels;
}

}  // namespace qorin::app
