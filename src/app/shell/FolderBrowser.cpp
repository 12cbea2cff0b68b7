/*
 * Lets the user pick a folder in a window of the browser's own. FolderBrowserState walks the file
 * system through error codes, keeping the current folder, its sorted subfolders and a highlight.
 * chooseFolderInWindow starts SDL video if it is not running, then opens a window, a GL context
 * and a UiLayer. It then loops, draining events and drawing drawBrowser, until OK, Cancel, Esc,
 * Enter, a close or a quit, and tears everything down in reverse order. If any of video, the
 * window, the context or the UI cannot start, it falls back to chooseFolderOnTerminal.
 */
#include "app/shell/FolderBrowser.h"

#include <SDL.h>
#include <epoxy/gl.h>
#include <imgui.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "app/shell/UiLayer.h"
#include "platform/core/Trace.h"

namespace qorin::app {
namespace fs = std::filesystem;

namespace {

// Uses the error-code overload, so an unreadable path counts as not a folder instead of throwing.
bool isFolder(const fs::path& p) {
  std::error_code ec;
  return fs::is_directory(p, ec);
}

}  // namespace

// An empty folder starts at the root. Missing tails are climbed off, so "/a/b/missing/x" opens
// "/a/b" when that exists. If nothing found exists, it opens HOME, and the root when HOME is unset
// or not a folder.
void FolderBrowserState::open(const std::string& folder) {
  fs::path p = folder.empty() ? fs::path("/") : fs::path(folder);
  std::error_code ec;
  p = fs::absolute(p, ec).lexically_normal();
  while (!isFolder(p) && p.has_parent_path() && p.parent_path() != p) p = p.parent_path();
  if (!isFolder(p)) {
    const char* home = std::getenv("HOME");
    p = home && isFolder(home) ? fs::path(home) : fs::path("/");
  }
  std::string s = p.string();
  // A trailing slash is trimmed everywhere except the root, so "/games/" becomes "/games" and "/"
  // stays "/".
  if (s.size() > 1 && s.back() == '/') s.pop_back();
  current_ = s;
  list();
}

// The highlight is reset because the indices now name other entries.
void FolderBrowserState::list() {
  subfolders_.clear();
  highlighted_ = -1;
  std::error_code ec;
  fs::directory_iterator it(current_, fs::directory_options::skip_permission_denied, ec);
  // Listing stops at the first error and keeps the names read so far.
  for (; !ec && it != fs::directory_iterator(); it.increment(ec)) {
    std::error_code typeError;
    // An entry whose type can't be read is left out.
    if (it->is_directory(typeError)) subfolders_.push_back(it->path().filename().string());
  }
  std::sort(subfolders_.begin(), subfolders_.end());
}

bool FolderBrowserState::enter(const std::string& name) {
  // Only a single name one level down is taken. Empty, ".", ".." and anything with a slash are
  // refused without touching current_.
  if (name.empty() || name == "." || name == ".." || name.find('/') != std::string::npos) return false;
  fs::path p = fs::path(current_) / name;
  if (!isFolder(p)) return false;
  current_ = p.string();
  list();
  return true;
}

bool FolderBrowserState::up() {
  fs::path p(current_);
  // For example, "/a/b" goes to "/a" and "/a" goes to "/", while "/" itself returns false.
  if (!p.has_parent_path() || p.parent_path() == p) return false;
  current_ = p.parent_path().string();
  list();
  return true;
}

bool FolderBrowserState::go(const std::string& folder) {
  if (folder.empty() || !isFolder(folder)) return false;
  // Goes through open, so the typed path is made absolute and normalised, and a trailing slash is
  // trimmed.
  open(folder);
  return true;
}

std::string FolderBrowserState::selection() const {
  // A highlight out of range falls back to the current folder.
  if (highlighted_ >= 0 && highlighted_ < static_cast<int>(subfolders_.size()))
    return (fs::path(current_) / subfolders_[highlighted_]).string();
  return current_;
}

namespace {

enum class BrowserResult { Open, Chosen, Cancelled };

// Fills the whole window. It returns Open unless OK, Cancel, Esc or Enter ended the browser on
// this frame. After Up, entering a folder or a failed typed path, typed is set back to the current
// folder, so the path box always shows where the browser stands.
BrowserResult drawBrowser(FolderBrowserState& state, char* typed, size_t typedSize, int width, int height) {
  BrowserResult result = BrowserResult::Open;
  ImGui::SetNextWindowPos(ImVec2(0, 0));
  ImGui::SetNextWindowSize(ImVec2(static_cast<float>(width), static_cast<float>(height)));
  ImGui::Begin("##browser", nullptr,
               ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoSavedSettings);
  if (ImGui::Button("Up")) {
    state.up();
    std::snprintf(typed, typedSize, "%s", state.current().c_str());
  }
  ImGui::SameLine();
  ImGui::SetNextItemWidth(-1.0f);
  if (ImGui::InputText("##path", typed, typedSize, ImGuiInputTextFlags_EnterReturnsTrue)) {
    if (!state.go(typed)) std::snprintf(typed, typedSize, "%s", state.current().c_str());
  }
  // Leaves one framed row below for OK and Cancel, and keeps the list at least 40 pixels high.
  float listHeight = ImGui::GetContentRegionAvail().y - ImGui::GetFrameHeightWithSpacing() - 4.0f;
  ImGui::BeginChild("##folders", ImVec2(0, listHeight > 40.0f ? listHeight : 40.0f), true);
  std::string enterName;
  const auto& names = state.subfolders();
  for (int i = 0; i < static_cast<int>(names.size()); ++i) {
    if (ImGui::Selectable(names[i].c_str(), state.highlighted() == i, ImGuiSelectableFlags_AllowDoubleClick)) {
      state.highlight(i);
      // A single click highlights the folder, and a double click also enters it. The entering
      // waits until after EndChild because enter clears subfolders_, which names refers to while
      // the loop runs.
      if (ImGui::IsMouseDoubleClicked(ImGuiMouseButton_Left)) enterName = names[i];
    }
  }
  ImGui::EndChild();
  if (!enterName.empty() && state.enter(enterName)) std::snprintf(typed, typedSize, "%s", state.current().c_str());
  if (ImGui::Button("OK", ImVec2(90, 0))) result = BrowserResult::Chosen;
  ImGui::SameLine();
  if (ImGui::Button("Cancel", ImVec2(90, 0))) result = BrowserResult::Cancelled;
  // The keys of a dialog box, while no path is being typed.
  if (!ImGui::GetIO().WantTextInput) {
    // Repeat is off, so a held key acts only once.
    auto pressed = [](ImGuiKey key) { return ImGui::IsKeyPressed(ImGui::GetKeyIndex(key), false); };
    if (pressed(ImGuiKey_Escape)) result = BrowserResult::Cancelled;
    // Enter is checked after Esc, so a frame with both pressed confirms.
    if (pressed(ImGuiKey_Enter) || pressed(ImGuiKey_KeyPadEnter)) result = BrowserResult::Chosen;
  }
  ImGui::End();
  return result;
}

}  // namespace

bool chooseFolderInWindow(const FolderRequest& request, std::string& chosen,
                          const std::function<void(uint32_t windowId, int turn)>& afterTurn) {
  bool startedVideo = false;
  // The browser records that it started video itself, so on every exit path it quits only what it
  // started.
  if (!SDL_WasInit(SDL_INIT_VIDEO)) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return chooseFolderOnTerminal(request, chosen);
    startedVideo = true;
  }
  SDL_Window* window = SDL_CreateWindow(request.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 560,
                                        420, SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE);
  SDL_GLContext gl = window ? createUiGlContext(window) : nullptr;
  if (!gl) {
    debugTrace("the folder browser cannot open a window: %hs\r\n", SDL_GetError());
    if (window) SDL_DestroyWindow(window);
    if (startedVideo) SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return chooseFolderOnTerminal(request, chosen);
  }
  SDL_GL_MakeCurrent(window, gl);
  // A swap interval of 1 asks for vertical sync, which paces this loop.
  SDL_GL_SetSwapInterval(1);
  FolderBrowserState state;
  state.open(request.initialFolder);
  char typed[1024];
  std::snprintf(typed, sizeof typed, "%s", state.current().c_str());
  BrowserResult result = BrowserResult::Open;
  {
    UiLayer ui;
    if (!ui.init(window)) {
      SDL_GL_DeleteContext(gl);
      SDL_DestroyWindow(window);
      if (startedVideo) SDL_QuitSubSystem(SDL_INIT_VIDEO);
      return chooseFolderOnTerminal(request, chosen);
    }
    Uint32 windowId = SDL_GetWindowID(window);
    bool quitAsked = false;
    int turn = 0;
    while (result == BrowserResult::Open) {
      SDL_Event event;
      // Each queued event reaches the UI before it is checked, and the whole queue is drained on
      // each turn.
      while (SDL_PollEvent(&event)) {
        ui.processEvent(event);
        if (event.type == SDL_QUIT) {
          // The program is asked to end: the browser gives way, and the
          // request is left for the main window's loop.
          quitAsked = true;
          result = BrowserResult::Cancelled;
        }
        // Only a close of this window cancels. Events for other windows are left to the UI.
        if (event.type == SDL_WINDOWEVENT && event.window.windowID == windowId &&
            event.window.event == SDL_WINDOWEVENT_CLOSE)
          result = BrowserResult::Cancelled;
      }
      // Stops before drawing, so a window that was closed or quit is not drawn again.
      if (result != BrowserResult::Open) break;
      int width = 0, height = 0;
      SDL_GetWindowSize(window, &width, &height);
      ui.newFrame();
      result = drawBrowser(state, typed, sizeof typed, width, height);
      ui.endFrame();
      int dw = 0, dh = 0;
      // The drawable can be larger in pixels than the window size on high-DPI displays, so the
      // viewport uses it.
      SDL_GL_GetDrawableSize(window, &dw, &dh);
      glViewport(0, 0, dw, dh);
      glClearColor(0.9f, 0.9f, 0.9f, 1.0f);
      glClear(GL_COLOR_BUFFER_BIT);
      ui.draw();
      SDL_GL_SwapWindow(window);
      if (afterTurn) afterTurn(windowId, ++turn);
    }
    ui.shutdown();
    // The quit that the polling took is pushed back, so the main window's loop still sees it.
    if (quitAsked) {
      SDL_Event quit{};
      quit.type = SDL_QUIT;
      SDL_PushEvent(&quit);
    }
  }
  SDL_GL_DeleteContext(gl);
  SDL_DestroyWindow(window);
  if (startedVideo) SDL_QuitSubSystem(SDL_INIT_VIDEO);
  // chosen is left untouched unless OK or Enter ended the browser.
  if (result != BrowserResult::Chosen) return false;
  chosen = state.selection();
  return true;
}

}  // namespace qorin::app
