#include "app/shell/Application.h"

#include <SDL.h>
#include <epoxy/gl.h>
#include <imgui.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <memory>
#include <optional>
#include <vector>

#include "app/shell/EventRouting.h"
#include "app/shell/FolderBrowser.h"
#include "app/shell/FramePacer.h"
#include "app/shell/GameFolder.h"
#include "app/shell/MenuBar.h"
#include "app/shell/PictureFile.h"
#include "app/shell/SdlPlatform.h"
#include "app/shell/Toolbar.h"
#include "app/shell/ToolbarCommands.h"
#include "app/shell/UiLayer.h"
#include "app/shell/ViewMouse.h"
#include "app/shell/ViewerSettings.h"
#include "app/shell/ViewerState.h"
#include "app/shell/WindowIcon.h"
#include "platform/core/FolderChooser.h"
#include "platform/core/MessageBox.h"
#include "platform/core/Trace.h"
#include "platform/gfx/WindowPresentHook.h"
#include "ui/CharacterChoice.h"
#include "ui/DialogSet.h"
#include "ui/PanelShare.h"

namespace qorin::app {
namespace {

// What the window loop holds beside the viewer's state, for one run.
struct RunningViewer {
  explicit RunningViewer(ViewerState& viewer) : state(viewer) {}
  ViewerState& state;
  SDL_GLContext glContext = nullptr;    // the context the toolbar and dialogs are drawn with
  SDL_GLContext ownContext = nullptr;   // made here when the device could not be
  UiLayer ui;
  WindowLayout layout;
  bool viewCaptured = false;
  bool presented = false;  // this turn's picture reached the window
  const ApplicationHooks* hooks = nullptr;
  bool pictureTransparent = false;  // the picture wanted this turn leaves the background out
  std::string message;  // the shell's last word on the status line
  bool panning = false;  // the middle button drags the camera's target
  int panX = 0, panY = 0;
  // The window's size and place while neither maximised nor minimised, for
  // the settings.
  int normalWidth = 0, normalHeight = 0;
  std::optional<int> normalX, normalY;
  int lastCommand = 0;  // the toolbar's, for the settings
  // File > Choose game folder was clicked: the browser opens once this turn
  // has ended, never inside the window's UI frame.
  bool folderChoiceWanted = false;
};

Uint32 commandEventType() {
  static Uint32 type = SDL_RegisterEvents(1);
  return type;
}

// The toolbar and dialogs over whatever the window's back buffer holds, then
// the pixels for whoever asked.
void savePicture(RunningViewer& v) {
  ViewerState& viewer = v.state;
  viewer.pictureWanted = false;
  viewer.controls.transparentFrame = false;
  const WindowPixels window = readWindowPixels(viewer.window);
  // The view's rectangle in drawable pixels (the drawable may be scaled).
  const float scale = v.layout.height > 0 ? static_cast<float>(window.height) / static_cast<float>(v.layout.height) : 1.0f;
  auto px = [scale](int n) { return static_cast<int>(std::lround(static_cast<float>(n) * scale)); };
  WindowPixels view = cropPixels(window, 0, px(v.layout.viewTop()), px(v.layout.viewWidth()), px(v.layout.viewHeight()));
  if (v.pictureTransparent) {
    ViewerControls& controls = viewer.controls;
    applyCoverage(view, controls.coverage, controls.coverageWidth, controls.coverageHeight);
    controls.coverage.clear();
  }
  const std::string folder = v.hooks ? v.hooks->pictureFolder : std::string(".");
  const std::string path = pictureFileName(folder, std::time(nullptr));
  if (writePicture(path, view, v.pictureTransparent)) {
    viewer.lastPicture = path;
    v.message = "Saved picture " + path;
  } else {
    v.message = "Save picture failed: cannot write " + path;
  }
}

void drawOverlay(RunningViewer& v) {
  // The picture is the view as drawn, before the toolbar and dialogs.
  if (v.state.pictureWanted) savePicture(v);
  v.ui.draw();
  if (v.state.pixelReceiver) {
    auto receiver = std::move(v.state.pixelReceiver);
    v.state.pixelReceiver = nullptr;
    receiver(readWindowPixels(v.state.window));
  }
  v.presented = true;
}

// A turn whose frame drew nothing (no device, or nothing to show yet) still
// shows the toolbar and dialogs, over an empty view.
void presentWithoutPicture(RunningViewer& v) {
  if (!v.glContext) return;
  SDL_GL_MakeCurrent(v.state.window, v.glContext);
  int width = 0, height = 0;
  SDL_GL_GetDrawableSize(v.state.window, &width, &height);
  GLint framebuffer = 0;
  glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &framebuffer);
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
  GLboolean scissor = glIsEnabled(GL_SCISSOR_TEST);
  glDisable(GL_SCISSOR_TEST);
  GLboolean colorMask[4];
  glGetBooleanv(GL_COLOR_WRITEMASK, colorMask);
  glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
  GLfloat clearColor[4];
  glGetFloatv(GL_COLOR_CLEAR_VALUE, clearColor);
  glClearColor(0.25f, 0.25f, 0.25f, 1.0f);
  glClear(GL_COLOR_BUFFER_BIT);
  glClearColor(clearColor[0], clearColor[1], clearColor[2], clearColor[3]);
  glColorMask(colorMask[0], colorMask[1], colorMask[2], colorMask[3]);
  if (scissor) glEnable(GL_SCISSOR_TEST);
  drawOverlay(v);
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, static_cast<GLuint>(framebuffer));
  SDL_GL_SwapWindow(v.state.window);
}

// The side panel opens while a dialog, Help or the panel part is shown, as
// wide as the user dragged it within its limits.
int sidePanelWidth(const RunningViewer& v, int windowWidth) {
  bool open = ui::visibleDialogCount() > 0 || v.state.menu.showKeys;
  if (!open && v.hooks && v.hooks->panelPartHeight) open = v.hooks->panelPartHeight() > 0;
  if (!open) return 0;
  return sidePanelWidthFor(v.state.controls.sidePanelWidth, windowWidth);
}

void updateLayout(RunningViewer& v) {
  int width = 0, height = 0;
  SDL_GetWindowSize(v.state.window, &width, &height);
  v.layout = WindowLayout{width, height, kMenuBarHeight + kToolbarHeight, kStatusLineHeight, sidePanelWidth(v, width)};
  v.state.view = {0, v.layout.viewTop(), v.layout.viewWidth(), v.layout.viewHeight()};
}

// The back buffer goes to the view: the window between the toolbar and the
// status line, left of the side panel.
gfx::PresentArea viewArea(const RunningViewer& v, int drawableWidth, int drawableHeight) {
  float scale = v.layout.height > 0 ? static_cast<float>(drawableHeight) / static_cast<float>(v.layout.height) : 1.0f;
  auto px = [scale](int n) { return static_cast<int>(std::lround(static_cast<float>(n) * scale)); };
  const int bottom = px(v.layout.statusHeight);
  const int height = std::max(0, std::min(px(v.layout.viewHeight()), drawableHeight - bottom));
  const int width = std::max(0, std::min(px(v.layout.viewWidth()), drawableWidth));
  return {0, bottom, width, height};
}

void rememberNormalGeometry(RunningViewer& v) {
  SDL_Window* window = v.state.window;
  if (SDL_GetWindowFlags(window) & (SDL_WINDOW_MAXIMIZED | SDL_WINDOW_MINIMIZED | SDL_WINDOW_FULLSCREEN)) return;
  int x = 0, y = 0;
  SDL_GetWindowSize(window, &v.normalWidth, &v.normalHeight);
  SDL_GetWindowPosition(window, &x, &y);
  v.normalX = x;
  v.normalY = y;
}

// The top-level window's own messages.
void mainWindowEvent(RunningViewer& v, const SDL_Event& e) {
  if (e.type == SDL_WINDOWEVENT) {
    switch (e.window.event) {
      case SDL_WINDOWEVENT_SIZE_CHANGED:
        updateLayout(v);
        viewWindowProc(v.state, {ViewMessage::Size});
        rememberNormalGeometry(v);
        break;
      case SDL_WINDOWEVENT_MOVED:
        rememberNormalGeometry(v);
        break;
      case SDL_WINDOWEVENT_CLOSE:
        // Closing destroys the window, which posts the quit message with 0.
        postQuitMessage(v.state, 0);
        break;
      case SDL_WINDOWEVENT_EXPOSED:
        viewWindowProc(v.state, {ViewMessage::Paint});
        break;
      default:
        break;
    }
    return;
  }
  if (e.type == commandEventType() && runToolbarCommand(v.state, e.user.code)) v.lastCommand = e.user.code;
}

// A middle-button drag in the view moves the point looked at: sideways along
// the view's horizontal, up and down as an offset to the height the frame
// sets; a drag across the whole view moves it by the camera's distance.
bool panWithMiddleButton(RunningViewer& v, const SDL_Event& e) {
  if (!v.panning) return false;
  if (e.type == SDL_MOUSEBUTTONUP && e.button.button == SDL_BUTTON_MIDDLE) {
    v.panning = false;
    if (!v.viewCaptured) SDL_CaptureMouse(SDL_FALSE);
    return true;
  }
  if (e.type != SDL_MOUSEMOTION) return false;
  const float w = static_cast<float>(std::max(1, v.layout.viewWidth()));
  const float h = static_cast<float>(std::max(1, v.layout.viewHeight()));
  OrbitCamera& camera = v.state.camera;
  const float dx = static_cast<float>(e.motion.x - v.panX) / w, dy = static_cast<float>(e.motion.y - v.panY) / h;
  camera.targetX -= dx * camera.distance * std::cos(camera.yaw);
  camera.targetZ += dx * camera.distance * std::sin(camera.yaw);
  v.state.controls.targetHeightOffset += dy * camera.distance;
  v.panX = e.motion.x;
  v.panY = e.motion.y;
  return true;
}

// One waiting event: the dialogs first, in their order, then the windows.
void dispatchEvent(RunningViewer& v, const SDL_Event& e) {
  v.ui.processEvent(e);
  ui::DialogEvent dialogEvent;
  ViewEvent viewEvent;
  bool input = true;
  switch (e.type) {
    case SDL_MOUSEMOTION:
      dialogEvent = {ui::DialogEventKind::MouseMove, float(e.motion.x), float(e.motion.y), e.motion.state != 0};
      viewEvent = {ViewMessage::MouseMove, e.motion.x, e.motion.y - v.layout.viewTop()};
      break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      bool down = e.type == SDL_MOUSEBUTTONDOWN;
      Uint32 held = SDL_GetMouseState(nullptr, nullptr);
      if (!down) held &= ~SDL_BUTTON(e.button.button);
      dialogEvent = {down ? ui::DialogEventKind::MouseButtonDown : ui::DialogEventKind::MouseButtonUp,
                     float(e.button.x), float(e.button.y), down || held != 0};
      ViewMessage m;
      if (e.button.button == SDL_BUTTON_LEFT) {
        m = down ? ViewMessage::LButtonDown : ViewMessage::LButtonUp;
      } else if (e.button.button == SDL_BUTTON_RIGHT) {
        m = down ? ViewMessage::RButtonDown : ViewMessage::RButtonUp;
      } else {
        m = ViewMessage::Command;  // other buttons mean nothing to the view
      }
      viewEvent = {m, e.button.x, e.button.y - v.layout.viewTop()};
      break;
    }
    case SDL_MOUSEWHEEL: {
      if (e.wheel.y == 0) return;  // sideways scrolling: nothing here
      int x = 0, y = 0;
      SDL_GetMouseState(&x, &y);
      int delta = e.wheel.y * 120;
      if (e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED) delta = -delta;
      dialogEvent = {ui::DialogEventKind::MouseWheel, float(x), float(y), false};
      viewEvent = {ViewMessage::MouseWheel, x, y - v.layout.viewTop(), delta};
      break;
    }
    case SDL_KEYDOWN:
    case SDL_KEYUP:
      dialogEvent = {ui::DialogEventKind::Key};
      break;
    case SDL_TEXTINPUT:
    case SDL_TEXTEDITING:
      dialogEvent = {ui::DialogEventKind::Text};
      break;
    default:
      input = false;
      break;
  }
  if (!input) {
    mainWindowEvent(v, e);
    return;
  }
  if (e.type == SDL_KEYDOWN && e.key.keysym.scancode == SDL_SCANCODE_F12 && !e.key.repeat) {
    v.state.pictureWanted = true;
    return;
  }
  if (panWithMiddleButton(v, e)) return;
  EventRoute route = routeEvent(dialogEvent, v.viewCaptured, v.layout);
  // The toolbar is drawn and clicked through the UI layer, which has the event already.
  if (route.target != EventTarget::View) return;
  if (e.type == SDL_MOUSEBUTTONDOWN && e.button.button == SDL_BUTTON_MIDDLE) {
    v.panning = true;
    v.panX = e.button.x;
    v.panY = e.button.y;
    SDL_CaptureMouse(SDL_TRUE);
    return;
  }
  viewWindowProc(v.state, viewEvent);
}

void drawStatusLine(RunningViewer& v) {
  StatusFacts facts;
  if (v.hooks && v.hooks->statusFacts) v.hooks->statusFacts(facts);
  facts.framesPerSecond = ImGui::GetIO().Framerate;
  if (!v.message.empty()) facts.message = facts.message.empty() ? v.message : v.message + " | " + facts.message;
  drawStatusLineWindow(facts, static_cast<float>(v.layout.width), static_cast<float>(v.layout.height - v.layout.statusHeight),
                       static_cast<float>(v.layout.statusHeight), v.hooks ? v.hooks->showFileProblems : nullptr);
}

// The strip along the side panel's left edge: dragged, it makes the panel
// wider or narrower (the view gives or takes the difference).
void drawPanelSplitter(RunningViewer& v, float x, float top, float height) {
  // A window too short for the view has no strip to drag (and ImGui takes
  // no button without a size).
  if (height < 1.0f) return;
  ImGui::SetNextWindowPos(ImVec2(x, top));
  ImGui::SetNextWindowSize(ImVec2(static_cast<float>(kSplitterWidth), height));
  ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(0.0f, 0.0f));
  ImGui::PushStyleVar(ImGuiStyleVar_WindowRounding, 0.0f);
  ImGui::PushStyleVar(ImGuiStyleVar_WindowBorderSize, 0.0f);
  // Only the strip: ImGui's least window width would lie over the panel.
  ImGui::PushStyleVar(ImGuiStyleVar_WindowMinSize, ImVec2(1.0f, 1.0f));
  const ImGuiWindowFlags flags = ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoMove |
                                 ImGuiWindowFlags_NoSavedSettings | ImGuiWindowFlags_NoFocusOnAppearing;
  if (ImGui::Begin("##panelsplitter", nullptr, flags)) {
    ImGui::InvisibleButton("##split", ImVec2(static_cast<float>(kSplitterWidth), height));
    const bool active = ImGui::IsItemActive();
    if (active || ImGui::IsItemHovered()) ImGui::SetMouseCursor(ImGuiMouseCursor_ResizeEW);
    if (active) {
      // The panel's edge follows the cursor.
      const int wanted = v.layout.width - static_cast<int>(std::lround(ImGui::GetIO().MousePos.x));
      v.state.controls.sidePanelWidth = sidePanelWidthFor(wanted, v.layout.width);
    }
    const ImVec2 p = ImGui::GetWindowPos();
    ImGui::GetWindowDrawList()->AddRectFilled(
        p, ImVec2(p.x + static_cast<float>(kSplitterWidth), p.y + height),
        ImGui::GetColorU32(active ? ImGuiCol_SeparatorActive : ImGui::IsItemHovered() ? ImGuiCol_SeparatorHovered
                                                                                       : ImGuiCol_Separator));
  }
  ImGui::End();
  ImGui::PopStyleVar(4);
}

// Why the view is empty, in its middle.
void drawViewHint(RunningViewer& v) {
  if (!v.hooks || !v.hooks->viewHint) return;
  const std::string hint = v.hooks->viewHint();
  if (hint.empty()) return;
  const ImVec2 size = ImGui::CalcTextSize(hint.c_str());
  const float x = std::max(8.0f, (static_cast<float>(v.layout.viewWidth()) - size.x) * 0.5f);
  const float y = static_cast<float>(v.layout.viewTop()) + (static_cast<float>(v.layout.viewHeight()) - size.y) * 0.5f;
  ImDrawList* d = ImGui::GetBackgroundDrawList();
  d->AddRectFilled(ImVec2(x - 8, y - 6), ImVec2(x + size.x + 8, y + size.y + 6), IM_COL32(255, 255, 255, 200), 4.0f);
  d->AddText(ImVec2(x, y), IM_COL32(30, 30, 30, 255), hint.c_str());
}

// The menu bar, toolbar, side panel (the dialogs, then the command's part),
// status line and the command's popups, in one ImGui frame.
void drawWindowParts(RunningViewer& v) {
  const ApplicationHooks& hooks = *v.hooks;
  MenuBarActions actions;
  actions.chooseGameFolder = [&v] { v.folderChoiceWanted = true; };
  actions.savePicture = [&v] { v.state.pictureWanted = true; };
  actions.quit = [&v] { postQuitMessage(v.state, 0); };
  actions.resetCamera = [&v] { resetCamera(v.state); };
  actions.frameCharacter = hooks.frameCharacter;
  actions.fileItems = hooks.fileMenuItems;
  actions.viewItems = hooks.viewMenuItems;
  drawMenuBar(v.state.menu, actions);
  drawToolbar(static_cast<float>(v.layout.width), postCommand);

  // The panel's column is covered whole (the picture is not drawn there):
  // Help, the dialogs and the command's part share its height.
  if (v.layout.panelWidth > 0) {
    const float splitterX = static_cast<float>(v.layout.viewWidth());
    const float panelX = splitterX + static_cast<float>(kSplitterWidth);
    const float panelWidth = static_cast<float>(v.layout.panelWidth - kSplitterWidth);
    const float panelTop = static_cast<float>(v.layout.viewTop());
    const float panelHeight = static_cast<float>(v.layout.viewHeight());
    drawPanelSplitter(v, splitterX, panelTop, panelHeight);
    std::vector<ui::PanelShareItem> items;
    if (v.state.menu.showKeys) items.push_back({helpSectionHeight(), v.state.menu.keysCollapsed, false});
    const size_t firstDialog = items.size();
    for (const ui::PanelShareItem& d : ui::panelDialogItems()) items.push_back(d);
    const size_t part = items.size();
    const float partWanted = hooks.panelPartHeight ? hooks.panelPartHeight() : 0.0f;
    if (partWanted > 0.0f) items.push_back({partWanted, false, true});
    const std::vector<float> heights = ui::sharePanelHeight(items, panelHeight, ImGui::GetFrameHeight());
    float y = panelTop;
    if (v.state.menu.showKeys) {
      drawHelpSection(v.state.menu, {panelX, y, panelWidth, heights[0]});
      y += heights[0];
    }
    const std::vector<float> dialogHeights(heights.begin() + static_cast<std::ptrdiff_t>(firstDialog),
                                           heights.begin() + static_cast<std::ptrdiff_t>(part));
    ui::placeDialogsInPanel(panelX, y, panelWidth, dialogHeights);
    for (float h : dialogHeights) y += h;
    ui::drawDialogs();
    if (partWanted > 0.0f && hooks.drawPanelPart) hooks.drawPanelPart(panelX, y, panelWidth, heights[part]);
  } else {
    ui::placeDialogsInPanel(0.0f, 0.0f, 0.0f, std::vector<float>{});
    ui::drawDialogs();
  }
  if (hooks.drawMenus) hooks.drawMenus(static_cast<float>(v.layout.width), static_cast<float>(v.layout.height));
  drawStatusLine(v);
  drawViewHint(v);
}

// The folder browser has a window, GL context and UI layer of its own; it
// runs between two turns of the main window, whose contexts are current
// again afterwards. A chosen game replaces the old one at once: the
// character and the dialogs go, the game's data is read afresh, and the
// dialogs that were open come back filled from the new game.
void chooseGameFolderBetweenTurns(RunningViewer& v) {
  v.folderChoiceWanted = false;
  std::string chosen;
  const bool picked = browseAnotherGameFolder(chosen);
  if (v.glContext) SDL_GL_MakeCurrent(v.state.window, v.glContext);
  v.ui.makeCurrentContext();
  if (!picked) return;
  if (v.hooks && v.hooks->gameFolderChanging) v.hooks->gameFolderChanging();
  std::vector<int> shown;
  for (int i = 0; i < ui::kDialogCount; ++i)
    if (ui::dialogAt(i) && ui::dialogAt(i)->visible()) shown.push_back(i);
  ui::destroyDialogs();
  std::string error;
  v.message = switchGameFolder(chosen, error) ? "Game folder: " + chosen : "Game folder not changed: " + error;
  ui::createDialogs();
  ui::hideAllDialogs();
  for (int i : shown)
    if (ui::dialogAt(i)) ui::dialogAt(i)->show();
}

bool createMainWindow(RunningViewer& v, const ApplicationHooks& hooks, const ViewerSettings& settings) {
  char title[128];
  std::snprintf(title, sizeof title, "Qorin Model Viewer %s", kViewerVersion);
  // The size and place the window had when the viewer last ended.
  const int width = settings.windowWidth > 0 ? std::clamp(settings.windowWidth, 320, 16384) : kMainWindowWidth;
  const int height = settings.windowHeight > 0 ? std::clamp(settings.windowHeight, 240, 16384) : kMainWindowHeight;
  const int x = settings.windowX.value_or(SDL_WINDOWPOS_UNDEFINED);
  const int y = settings.windowY.value_or(SDL_WINDOWPOS_UNDEFINED);
  Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_HIDDEN;
  if (settings.maximized) flags |= SDL_WINDOW_MAXIMIZED;
  SDL_Window* window = SDL_CreateWindow(title, x, y, width, height, flags);
  if (!window) return false;
  v.state.window = window;
  v.normalWidth = width;
  v.normalHeight = height;
  v.normalX = settings.windowX;
  v.normalY = settings.windowY;
  setWindowIcon(window);
  bool device = hooks.createDevice && hooks.createDevice(window) != 0;
  if (!device) showMessageBox("DirectX 初期化失敗", "えらああ", kMbOk);
  v.glContext = device ? SDL_GL_GetCurrentContext() : nullptr;
  if (!v.glContext) {
    // No device: a context of its own still shows the toolbar and dialogs.
    v.ownContext = createUiGlContext(window);
    v.glContext = v.ownContext;
  }
  if (v.glContext) {
    SDL_GL_MakeCurrent(window, v.glContext);
    v.ui.init(window);
  }
  gfx::setWindowPresentHook({
      [&v](int w, int h) { return viewArea(v, w, h); },
      [&v] { drawOverlay(v); },
  });
  updateLayout(v);
  v.state.captureMouse = [&v](bool on) {
    v.viewCaptured = on;
    SDL_CaptureMouse(on ? SDL_TRUE : SDL_FALSE);
  };
  return true;
}

// What the settings bring back once the window and dialogs exist: the panel,
// the picture's look, and the last character, shown as the toolbar command
// that shows its kind would.
void applySettings(RunningViewer& v, const ViewerSettings& settings) {
  ViewerControls& controls = v.state.controls;
  if (settings.sidePanelWidth > 0) controls.sidePanelWidth = settings.sidePanelWidth;
  controls.background = settings.background;
  controls.sharpPicture = settings.sharpPicture;
  if (!settings.character) return;
  ui::characterChoice() = *settings.character;
  int command = settings.toolbarCommand;
  if (command != kCommandSelectModel && command != kCommandWeapon && command != kCommandCharacterEdit) {
    command = kCommandSelectModel;
    if (settings.characterName.empty() && settings.character->kind == 1) command = kCommandCharacterEdit;
    if (settings.characterName.empty() && settings.character->kind == 4) command = kCommandWeapon;
  }
  if (!settings.characterName.empty()) {
    ui::ChosenName& name = ui::chosenName();
    name.text = settings.characterName;
    name.kind = settings.character->kind;
    ++name.choices;
  }
  if (runToolbarCommand(v.state, command)) v.lastCommand = command;
}

ViewerSettings currentSettings(const RunningViewer& v) {
  ViewerSettings settings;
  settings.windowWidth = v.normalWidth;
  settings.windowHeight = v.normalHeight;
  settings.windowX = v.normalX;
  settings.windowY = v.normalY;
  settings.maximized = (SDL_GetWindowFlags(v.state.window) & SDL_WINDOW_MAXIMIZED) != 0;
  const ViewerControls& controls = v.state.controls;
  settings.sidePanelWidth = controls.sidePanelWidth;
  settings.background = controls.background;
  settings.sharpPicture = controls.sharpPicture;
  if (v.state.viewState == kViewStateShowing && ui::characterKind() >= 1 && ui::characterKind() <= 4) {
    settings.character = ui::characterChoice();
    if (v.hooks && v.hooks->characterListName) settings.characterName = v.hooks->characterListName();
    settings.toolbarCommand = v.lastCommand;
  }
  return settings;
}

void destroyMainWindow(RunningViewer& v, const ApplicationHooks& hooks) {
  if (v.glContext) SDL_GL_MakeCurrent(v.state.window, v.glContext);
  v.ui.shutdown();
  gfx::setWindowPresentHook({});
  v.state.captureMouse = nullptr;
  if (hooks.releaseDevice) hooks.releaseDevice();
  if (v.ownContext) SDL_GL_DeleteContext(v.ownContext);
  if (v.state.window) SDL_DestroyWindow(v.state.window);
  v.state.window = nullptr;
  v.glContext = nullptr;
  v.ownContext = nullptr;
}

}  // namespace

void postQuitMessage(ViewerState& viewer, int exitCode) {
  viewer.quitCode = exitCode;
  SDL_Event e{};
  e.type = SDL_QUIT;
  SDL_PushEvent(&e);
}

void postCommand(int command) {
  SDL_Event e{};
  e.type = commandEventType();
  e.user.code = command;
  SDL_PushEvent(&e);
}

void resetCamera(ViewerState& viewer) {
  viewer.camera = OrbitCamera{};
  viewer.controls.targetHeightOffset = 0.0f;
}

void showHelp(ViewerState& viewer, bool on) {
  viewer.menu.showKeys = on;
  viewer.menu.focusKeys = on;
  viewer.menu.keysCollapsed = false;
}

int sidePanelWidthFor(int wanted, int windowWidth) {
  const int widest = std::max(windowWidth / 2, windowWidth - kMinViewWidth);
  return std::clamp(wanted, std::min(kMinSidePanelWidth, widest), widest);
}

int runApplication(ViewerState& viewer, const ApplicationHooks& hooks) {
  if (!hooks.keepMessageBoxPresenter) installSdlMessageBoxPresenter();
  viewer.keys = sdlKeySource();
  setFolderChooser([&hooks](const FolderRequest& request, std::string& chosen) {
    return chooseFolderInWindow(request, chosen, hooks.afterBrowserTurn);
  });
  if (!hooks.skipGameFolder) setupGameFolder(false);

  SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    debugTrace("SDL_Init failed: %hs\r\n", SDL_GetError());
    showMessageBox("RegisterClass failed", "error", kMbIconExclamation);
    return 1;
  }
  ViewerSettings settings;
  if (!hooks.settingsPath.empty()) loadViewerSettings(hooks.settingsPath, settings);
  auto running = std::make_unique<RunningViewer>(viewer);
  if (!createMainWindow(*running, hooks, settings)) {
    // The window system is there but gives no window: a failure, not a quiet end.
    std::fprintf(stderr, "qorinview: cannot open the window: %s\n", SDL_GetError());
    debugTrace("CreateWindow failed: %hs\r\n", SDL_GetError());
    SDL_Quit();
    return 1;
  }
  running->hooks = &hooks;
  viewer.quitCode = 0;
  ui::createDialogs();
  SDL_ShowWindow(viewer.window);
  SDL_RaiseWindow(viewer.window);
  ui::hideAllDialogs();
  applySettings(*running, settings);
  updateLayout(*running);
  rememberNormalGeometry(*running);

  SteadyFrameClock clock;
  FramePacer pacer(clock);
  int turn = 0;
  for (;;) {
    SDL_Event e;
    if (SDL_PollEvent(&e)) {
      if (e.type == SDL_QUIT) break;
      dispatchEvent(*running, e);
      continue;
    }
    RunningViewer& v = *running;
    // Minimised or hidden: no frames, only the events.
    if (SDL_GetWindowFlags(viewer.window) & (SDL_WINDOW_MINIMIZED | SDL_WINDOW_HIDDEN)) {
      SDL_WaitEventTimeout(nullptr, 100);
      if (hooks.afterIdleWait) hooks.afterIdleWait();
      continue;
    }
    pacer.waitForFrame();
    if (v.glContext) SDL_GL_MakeCurrent(viewer.window, v.glContext);
    updateLayout(v);
    v.ui.newFrame();
    if (v.ui.ready()) drawWindowParts(v);
    v.ui.endFrame();
    viewer.controls.keyboardInText = v.ui.ready() && v.ui.wantsTextInput();
    if (viewer.pictureWanted) {
      v.pictureTransparent = viewer.menu.transparentPicture;
      viewer.controls.transparentFrame = v.pictureTransparent;
    }
    v.presented = false;
    if (hooks.renderFrame) hooks.renderFrame();
    if (!v.presented) presentWithoutPicture(v);
    if (v.folderChoiceWanted) chooseGameFolderBetweenTurns(v);
    if (hooks.afterIdleTurn) hooks.afterIdleTurn(++turn);
  }
  if (!hooks.settingsPath.empty() && !saveViewerSettings(hooks.settingsPath, currentSettings(*running)))
    debugTrace("cannot write the settings file %hs\r\n", hooks.settingsPath.c_str());
  destroyMainWindow(*running, hooks);
  viewer.keys = nullptr;
  SDL_Quit();
  return viewer.quitCode;
}

}  // namespace qorin::app
