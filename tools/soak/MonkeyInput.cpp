#include "tools/soak/MonkeyInput.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <imgui.h>
#include <imgui_internal.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "app/shell/Toolbar.h"

// Last: Xlib's macros (None, Bool, Status...) would clash with the above.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/XKBlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

namespace qorin::monkey {
namespace {

constexpr size_t kRecentActions = 40;

Display* asDisplay(void* d) { return static_cast<Display*>(d); }

// X's pointer buttons: 1 left, 2 middle, 3 right, 4 and 5 the wheel up and
// down, 6 and 7 sideways.
constexpr int kLeft = 1, kMiddle = 2, kRight = 3;

// Keys a user of the viewer presses: the animation keys, the ones the
// dialogs and fields take, the picture key, the pose modifiers.
const unsigned long kKeys[] = {
    XK_1, XK_2, XK_3, XK_4, XK_5, XK_6, XK_7, XK_8, XK_9, XK_0, XK_Escape, XK_Return, XK_KP_Enter, XK_Tab,
    XK_BackSpace, XK_Delete, XK_Left, XK_Right, XK_Up, XK_Down, XK_Home, XK_End, XK_Prior, XK_Next, XK_space,
    XK_F12, XK_Shift_L, XK_Shift_R, XK_Control_L, XK_Alt_L, XK_a, XK_c, XK_v, XK_x, XK_z, XK_minus, XK_period,
    XK_F1, XK_F4, XK_Insert, XK_Menu};

// What is typed into fields and filters: names the demo's lists hold, numbers
// in and out of range, nothing useful, and long runs.
const char* const kWords[] = {"bird", "blob", "sword", "a", "e", "x", "Aldric", "mira", "idle", "walk", "battle",
                              "0", "1", "7", "99", "255", "256", "65535", "-1", "0.5", "1e9", "nan", "  ",
                              "c0101", "m0001", "%s%n", "../", "*"};
const char* const kJapanese[] = {"髭", "あいう", "鼻", "チョコボ", "♀", "種族", "漢字かな交じり"};

}  // namespace

MonkeyInput::MonkeyInput(uint64_t seed, std::string folder) : random_(seed), folder_(std::move(folder)) {}

MonkeyInput::~MonkeyInput() {
  if (display_) XCloseDisplay(asDisplay(display_));
}

bool MonkeyInput::connect(const std::string& display, std::string& why) {
  display_ = XOpenDisplay(display.c_str());
  if (!display_) {
    why = "cannot open X display " + display;
    return false;
  }
  int event = 0, error = 0, major = 0, minor = 0;
  if (!XTestQueryExtension(asDisplay(display_), &event, &error, &major, &minor)) {
    why = "the X server has no XTEST extension";
    return false;
  }
  return true;
}

void MonkeyInput::startSession(SDL_Window* window) {
  window_ = window;
  hiddenWaits_ = -1;
  steps_.clear();
  // The window manager's part: the new window gets the keyboard.
  if (const unsigned long w = xWindow()) {
    XSetInputFocus(asDisplay(display_), w, RevertToPointerRoot, CurrentTime);
    flush();
  }
}

void MonkeyInput::endSession() {
  Display* d = asDisplay(display_);
  for (unsigned long keysym : heldKeys_) XTestFakeKeyEvent(d, XKeysymToKeycode(d, keysym), False, CurrentTime);
  for (int b : heldButtons_) XTestFakeButtonEvent(d, unsigned(b), False, CurrentTime);
  heldKeys_.clear();
  heldButtons_.clear();
  steps_.clear();
  flush();
  window_ = nullptr;
}

unsigned long MonkeyInput::xWindow() const {
  if (!window_) return 0;
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!SDL_GetWindowWMInfo(window_, &info) || info.subsystem != SDL_SYSWM_X11) return 0;
  return info.info.x11.window;
}

int MonkeyInput::windowWidth() const {
  int w = 0, h = 0;
  if (window_) SDL_GetWindowSize(window_, &w, &h);
  return w;
}

int MonkeyInput::windowHeight() const {
  int w = 0, h = 0;
  if (window_) SDL_GetWindowSize(window_, &w, &h);
  return h;
}

void MonkeyInput::note(const std::string& line) {
  char text[160];
  std::snprintf(text, sizeof text, "turn %llu: %s", static_cast<unsigned long long>(turn_), line.c_str());
  if (verbose) std::printf("qorin-monkey: %s\n", text);
  recent_.emplace_back(text);
  while (recent_.size() > kRecentActions) recent_.pop_front();
  std::string all;
  for (const std::string& r : recent_) all += "  " + r + "\n";
  std::snprintf(recentText_, sizeof recentText_, "%s", all.c_str());
}

std::vector<std::string> MonkeyInput::recent() const { return {recent_.begin(), recent_.end()}; }

void MonkeyInput::later(int turns, std::function<void()> run) {
  steps_.push_back({turn_ + uint64_t(std::max(0, turns)), std::move(run)});
}

void MonkeyInput::afterFrame() {
  ++turn_;
  ++counts_.frames;
  if (!window_ || !display_) return;
  // A window the viewer still draws while it should be minimised is
  // restored after as many turns as it would have waited.
  countDownToRestore();
  // Steps run in the order they were planned, each at its turn or later.
  while (!steps_.empty() && steps_.front().turn <= turn_) {
    Step step = std::move(steps_.front());
    steps_.pop_front();
    step.run();
  }
  if (verbose) {
    // The windows of the user interface shown, when they change.
    std::string shown;
    for (const Area& a : areas())
      if (a.name.rfind("##", 0) != 0 || a.popup) shown += (shown.empty() ? "" : ", ") + a.name;
    if (shown != lastShown_) note("shown: " + shown);
    lastShown_ = shown;
  }
  if (steps_.empty()) chooseAction();
  flush();
}

void MonkeyInput::whileHidden() {
  ++counts_.waits;
  countDownToRestore();
}

void MonkeyInput::countDownToRestore() {
  if (hiddenWaits_ < 0 || !window_) return;
  if (--hiddenWaits_ > 0) return;
  hiddenWaits_ = -1;
  // Restored, as the window manager maps the window again and gives it the keyboard.
  Display* d = asDisplay(display_);
  const unsigned long w = xWindow();
  XMapWindow(d, w);
  XSync(d, False);
  XSetInputFocus(d, w, RevertToPointerRoot, CurrentTime);
  ++counts_.events;
  note("restore");
  flush();
}

void MonkeyInput::flush() {
  if (display_) XSync(asDisplay(display_), False);
}

// --- Choosing -----------------------------------------------------------------

void MonkeyInput::chooseAction() {
  ++counts_.actions;
  struct Choice {
    int weight;
    void (MonkeyInput::*act)();
  };
  static const Choice choices[] = {
      {20, &MonkeyInput::click},   {12, &MonkeyInput::drag},           {8, &MonkeyInput::wheel},
      {10, &MonkeyInput::key},     {8, &MonkeyInput::type},            {10, &MonkeyInput::menu},
      {6, &MonkeyInput::toolbar},  {16, &MonkeyInput::inDialog},       {2, &MonkeyInput::exportCharacter},
      {2, &MonkeyInput::savePicture}, {5, &MonkeyInput::escapeOrEnter}, {3, &MonkeyInput::resize},
      {1, &MonkeyInput::minimise},
  };
  // Now and then nothing at all for a while: the animation plays on.
  if (random_.oneIn(12)) {
    const int turns = random_.between(1, 30);
    note("wait " + std::to_string(turns) + " turns");
    later(turns, [] {});
    return;
  }
  // Very rarely the window is closed: the viewer ends and starts again.
  if (random_.oneIn(4000)) {
    closeWindow();
    return;
  }
  for (const Area& a : areas())
    if (a.modal && !random_.oneIn(4)) {
      inDialog();
      return;
    }
  int total = 0;
  for (const Choice& c : choices) total += c.weight;
  int pick = int(random_.below(uint64_t(total)));
  for (const Choice& c : choices) {
    if (pick < c.weight) {
      (this->*c.act)();
      return;
    }
    pick -= c.weight;
  }
}

std::vector<MonkeyInput::Area> MonkeyInput::areas() const {
  std::vector<Area> out;
  ImGuiContext* g = ImGui::GetCurrentContext();
  if (!g) return out;
  for (ImGuiWindow* w : g->Windows) {
    if (!w->Active || w->Hidden || w->Size.x < 2 || w->Size.y < 2) continue;
    Area a;
    a.name = w->Name;
    a.x = w->Pos.x;
    a.y = w->Pos.y;
    a.width = w->Size.x;
    a.height = w->Size.y;
    a.contentX = w->DC.CursorStartPos.x;
    a.contentY = w->DC.CursorStartPos.y;
    a.popup = (w->Flags & ImGuiWindowFlags_Popup) != 0;
    a.modal = (w->Flags & ImGuiWindowFlags_Modal) != 0;
    a.menu = (w->Flags & ImGuiWindowFlags_ChildMenu) != 0 || a.name.rfind("##Menu_", 0) == 0;
    out.push_back(a);
  }
  return out;
}

bool MonkeyInput::randomArea(Area& area, bool popupsFirst) {
  std::vector<Area> all = areas();
  if (all.empty()) return false;
  // A modal dialog takes every click while it is open: the user answers it.
  for (const Area& a : all)
    if (a.modal && !random_.oneIn(10)) {
      area = a;
      return true;
    }
  if (popupsFirst) {
    std::vector<Area> popups;
    for (const Area& a : all)
      if (a.popup) popups.push_back(a);
    if (!popups.empty() && !random_.oneIn(4)) {
      area = popups[random_.below(popups.size())];
      return true;
    }
  }
  area = all[random_.below(all.size())];
  return true;
}

MonkeyInput::Point MonkeyInput::pointIn(const Area& area, float margin) {
  const float w = std::max(1.0f, area.width - 2 * margin);
  float h = std::max(1.0f, area.height - 2 * margin);
  // The File menu's last row is Quit: the session ends and the viewer starts
  // again, which takes a while; it is chosen only now and then.
  Area file;
  if (area.menu && fileMenu(file) && file.x == area.x && file.y == area.y && !random_.oneIn(20))
    h = std::max(1.0f, h - ImGui::GetTextLineHeightWithSpacing() - ImGui::GetStyle().WindowPadding.y);
  return {int(area.x + margin + float(random_.below(uint64_t(w)))), int(area.y + margin + float(random_.below(uint64_t(h))))};
}

MonkeyInput::Point MonkeyInput::anywhere() {
  const int width = std::max(1, windowWidth()), height = std::max(1, windowHeight());
  switch (random_.below(20)) {
    case 0:
    case 1:
    case 2:
    case 3:
    case 4:
    case 5: {
      Area a;
      if (randomArea(a, true)) return pointIn(a);
      break;
    }
    case 6:
    case 7:
      // The menu bar and toolbar.
      return {int(random_.below(uint64_t(width))), int(random_.below(app::kMenuBarHeight + app::kToolbarHeight))};
    case 8:
      // Edges and corners, and now and then just outside.
      return {random_.oneIn(2) ? random_.between(-3, 3) : width + random_.between(-3, 3),
              random_.oneIn(2) ? random_.between(-3, 3) : height + random_.between(-3, 3)};
    default:
      break;
  }
  return {int(random_.below(uint64_t(width))), int(random_.below(uint64_t(height)))};
}

std::string MonkeyInput::randomText() {
  std::string text;
  const int words = random_.between(1, 3);
  for (int i = 0; i < words; ++i) text += kWords[random_.below(std::size(kWords))];
  if (random_.oneIn(15)) text.append(size_t(random_.between(60, 300)), char('a' + random_.below(26)));
  return text;
}

std::string MonkeyInput::exportPath() {
  static const char* const endings[] = {".glb", ".gltf", ".GLB", ".png", "", ".glb.glb"};
  std::string path = folder_ + "/monkey" + std::to_string(++exportNumber_) + endings[random_.below(std::size(endings))];
  // Sometimes a folder that does not exist, or the folder itself.
  if (random_.oneIn(10)) path = folder_ + "/missing/x.glb";
  if (random_.oneIn(20)) path = folder_ + "/";
  return path;
}

// --- Acting -------------------------------------------------------------------

void MonkeyInput::click() {
  const Point p = anywhere();
  static const int buttons[] = {kLeft, kLeft, kLeft, kLeft, kLeft, kLeft, kRight, kMiddle};
  const int b = buttons[random_.below(std::size(buttons))];
  const int clicks = random_.oneIn(8) ? 2 : 1;
  note("click " + std::to_string(b) + (clicks == 2 ? " double" : "") + " at " + std::to_string(p.x) + "," +
       std::to_string(p.y));
  tapButton(b, p, clicks);
}

void MonkeyInput::drag() {
  const Point from = anywhere();
  Point to = random_.oneIn(2) ? anywhere() : Point{from.x + random_.between(-80, 80), from.y + random_.between(-80, 80)};
  static const int buttons[] = {kLeft, kLeft, kLeft, kMiddle, kMiddle, kRight};
  const int b = buttons[random_.below(std::size(buttons))];
  const int moves = random_.between(1, 8);
  note("drag " + std::to_string(b) + " " + std::to_string(from.x) + "," + std::to_string(from.y) + " -> " +
       std::to_string(to.x) + "," + std::to_string(to.y) + " in " + std::to_string(moves));
  moveTo(from);
  button(b, true);
  for (int i = 1; i <= moves; ++i) {
    const Point p{from.x + (to.x - from.x) * i / moves, from.y + (to.y - from.y) * i / moves};
    later(i, [this, p] { moveTo(p); });
  }
  later(moves + random_.between(0, 2), [this, b] { button(b, false); });
}

void MonkeyInput::wheel() {
  const Point p = anywhere();
  static const int wheels[] = {4, 5, 4, 5, 6, 7};
  const int b = wheels[random_.below(std::size(wheels))];
  const int notches = random_.between(1, 6);
  note("wheel " + std::to_string(b) + " x" + std::to_string(notches) + " at " + std::to_string(p.x) + "," +
       std::to_string(p.y));
  moveTo(p);
  for (int i = 0; i < notches; ++i) {
    button(b, true);
    button(b, false);
  }
}

void MonkeyInput::key() {
  const unsigned long keysym = kKeys[random_.below(std::size(kKeys))];
  unsigned long modifier = 0;
  if (random_.oneIn(8)) modifier = random_.oneIn(2) ? XK_Control_L : XK_Shift_L;
  // Held for a while (an animation key plays while held), or tapped.
  if (random_.oneIn(3)) {
    const int turns = random_.between(1, 60);
    note(std::string("hold ") + XKeysymToString(keysym) + " for " + std::to_string(turns) + " turns");
    keyCode(keysym, true);
    later(turns, [this, keysym] { keyCode(keysym, false); });
    return;
  }
  note(std::string("key ") + (modifier ? std::string(XKeysymToString(modifier)) + "+" : "") + XKeysymToString(keysym));
  tapKey(keysym, modifier);
}

void MonkeyInput::type() {
  // Into the field under a click first, or whatever has the keyboard.
  if (random_.oneIn(2)) {
    Area a;
    if (randomArea(a, true)) tapButton(kLeft, pointIn(a));
  }
  if (random_.oneIn(5)) {
    const std::string text = kJapanese[random_.below(std::size(kJapanese))];
    note("input method text " + text);
    inputMethodText(text);
  } else {
    const std::string text = randomText();
    note("type \"" + text.substr(0, 40) + "\"");
    later(1, [this, text] { typeAscii(text); });
  }
  if (random_.oneIn(3)) later(2, [this] { tapKey(XK_Return); });
}

// A menu of the menu bar opened, then a click on one of its items (a submenu
// may open: the next actions often click into the newest popup).
void MonkeyInput::menu() {
  static const char* const titles[] = {"File", "View", "Help"};
  const int which = int(random_.below(3));
  // The titles sit left to right from x = 8, each its text's width plus spacing.
  const float x = 8.0f + 40.0f * float(which) + 10.0f;
  note(std::string("menu ") + titles[which]);
  tapButton(kLeft, {int(x), app::kMenuBarHeight / 2});
  later(2, [this, which] {
    Area newest;
    bool found = false;
    for (const Area& a : areas())
      if (a.menu) {
        newest = a;
        found = true;
      }
    if (!found) return;
    const float row = ImGui::GetTextLineHeightWithSpacing();
    const float top = newest.y + ImGui::GetStyle().WindowPadding.y;
    int rows = std::max(1, int((newest.height - 2 * ImGui::GetStyle().WindowPadding.y) / row));
    // File's last row is Quit: taken only now and then, the session starts again.
    if (which == 0 && !random_.oneIn(40)) rows = std::max(1, rows - 1);
    const int item = int(random_.below(uint64_t(rows)));
    const Point p{int(newest.x + 20), int(top + row * (float(item) + 0.5f))};
    note("menu item " + std::to_string(item) + " at " + std::to_string(p.x) + "," + std::to_string(p.y) + " of " +
         newest.name + " " + std::to_string(int(newest.x)) + "," + std::to_string(int(newest.y)) + " " +
         std::to_string(int(newest.width)) + "x" + std::to_string(int(newest.height)));
    tapButton(kLeft, p);
  });
}

void MonkeyInput::toolbar() {
  const int index = int(random_.below(3));
  const app::ToolbarButtonRect r = app::toolbarButtonRect(index);
  note("toolbar " + std::to_string(index + 1));
  tapButton(kLeft, {int(r.x + r.width / 2), int(r.y + r.height / 2)});
}

// A control of a dialog or panel: a click, a drag (sliders, scroll bars,
// colour pickers), the wheel over a list, or a click then keys (list filters,
// number fields, Enter to take the one entry left).
void MonkeyInput::inDialog() {
  Area a;
  if (!randomArea(a, true)) {
    click();
    return;
  }
  const Point p = pointIn(a);
  note("in " + a.name + " at " + std::to_string(p.x) + "," + std::to_string(p.y));
  switch (random_.below(5)) {
    case 0:
    case 1:
      tapButton(kLeft, p, random_.oneIn(10) ? 2 : 1);
      break;
    case 2: {
      moveTo(p);
      button(kLeft, true);
      const Point to = pointIn(a);
      later(1, [this, p, to] { moveTo({(p.x + to.x) / 2, (p.y + to.y) / 2}); });
      later(2, [this, to] { moveTo(to); });
      later(3, [this] { button(kLeft, false); });
      break;
    }
    case 3:
      moveTo(p);
      for (int i = random_.between(1, 4); i > 0; --i) {
        const int b = random_.oneIn(2) ? 4 : 5;
        button(b, true);
        button(b, false);
      }
      break;
    default: {
      tapButton(kLeft, p);
      const std::string text = randomText();
      later(1, [this, text] { typeAscii(text); });
      static const unsigned long after[] = {XK_Return, XK_Return, XK_Escape, XK_Tab, XK_BackSpace};
      const unsigned long k = after[random_.below(std::size(after))];
      later(2, [this, k] { tapKey(k); });
      break;
    }
  }
}

// File > Export...: the path field cleared and a path typed, then Export
// (or Enter, Cancel, Esc). Each step waits a few turns for what the last
// one opened, and opens the File menu again when something closed it.
void MonkeyInput::exportCharacter() {
  ++counts_.exportsAsked;
  // Mostly with a character shown first (Character Edit shows the human),
  // as a user exports what they see; now and then whatever is shown.
  if (!random_.oneIn(3)) {
    note("export: Character Edit first");
    const app::ToolbarButtonRect r = app::toolbarButtonRect(2);
    tapButton(kLeft, {int(r.x + r.width / 2), int(r.y + r.height / 2)});
    later(random_.between(10, 40), [this] { openFileMenuItem(3, 3, [this] { fillExportDialog(5); }); });
    return;
  }
  note("export");
  openFileMenuItem(3, 3, [this] { fillExportDialog(5); });
}

bool MonkeyInput::fileMenu(Area& out) const {
  for (const Area& a : areas())
    if (a.menu && a.x < 20 && a.y >= app::kMenuBarHeight - 4 && a.y <= app::kMenuBarHeight + 4) {
      out = a;
      return true;
    }
  return false;
}

void MonkeyInput::openFileMenuItem(int row, int tries, std::function<void()> then) {
  Area menu;
  if (!fileMenu(menu)) tapButton(kLeft, {18, app::kMenuBarHeight / 2});
  later(2, [this, row, tries, then] {
    Area menu;
    if (!fileMenu(menu)) {
      if (tries > 0) openFileMenuItem(row, tries - 1, then);
      return;
    }
    const float pitch = ImGui::GetTextLineHeightWithSpacing();
    tapButton(kLeft, {int(menu.x + 20), int(menu.y + ImGui::GetStyle().WindowPadding.y + pitch * (float(row) + 0.5f))});
    if (then) later(2, then);
  });
}

void MonkeyInput::fillExportDialog(int tries) {
  Area dialog;
  bool found = false;
  for (const Area& a : areas())
    if (a.name == "Export") {
      dialog = a;
      found = true;
    }
  if (!found) {
    if (tries > 0) later(1, [this, tries] { fillExportDialog(tries - 1); });
    return;
  }
  const std::string path = exportPath();
  // The dialog's rows from its first item down: a line of text, the path
  // field, the Export and Cancel buttons.
  const ImGuiStyle& style = ImGui::GetStyle();
  const float font = ImGui::GetFontSize(), frame = ImGui::GetFrameHeight();
  const float field = dialog.contentY + font + style.ItemSpacing.y;
  const int buttonsY = int(field + frame + style.ItemSpacing.y + frame / 2);
  const int left = int(dialog.contentX);
  note("export to " + path + " (dialog " + std::to_string(int(dialog.x)) + "," + std::to_string(int(dialog.y)) + " " +
       std::to_string(int(dialog.width)) + "x" + std::to_string(int(dialog.height)) + ", first item at " +
       std::to_string(int(dialog.contentX)) + "," + std::to_string(int(dialog.contentY)) + ")");
  tapButton(kLeft, {left + 30, int(field + frame / 2)});
  // Ctrl+A held over a frame, as a hand holds it: a press and release
  // between two frames is lost to the dialogs as yet.
  later(1, [this] {
    keyCode(XK_Control_L, true);
    keyCode(XK_a, true);
  });
  later(2, [this] {
    keyCode(XK_a, false);
    keyCode(XK_Control_L, false);
  });
  later(3, [this, path] { typeAscii(path); });
  const uint64_t how = random_.below(10);
  later(5, [this, how, left, buttonsY] {
    if (how < 7) tapButton(kLeft, {left + 12, buttonsY});        // Export
    else if (how < 9) tapButton(kLeft, {left + 70, buttonsY});   // Cancel
    else keyCode(XK_Escape, true);
  });
  later(6, [this, how] {
    if (how >= 9) keyCode(XK_Escape, false);
  });
}

void MonkeyInput::savePicture() {
  ++counts_.picturesAsked;
  if (random_.oneIn(2)) {
    note("F12");
    tapKey(XK_F12);
    return;
  }
  // File > Transparent background now and then, then F12; or File > Save picture.
  const bool transparent = random_.oneIn(3);
  note(transparent ? "menu: transparent background switched, then F12" : "menu: save picture");
  openFileMenuItem(transparent ? 2 : 1, 3, transparent ? std::function<void()>([this] { tapKey(XK_F12); }) : nullptr);
}

void MonkeyInput::escapeOrEnter() {
  static const unsigned long keys[] = {XK_Escape, XK_Escape, XK_Return, XK_KP_Enter};
  const unsigned long k = keys[random_.below(std::size(keys))];
  note(std::string("key ") + XKeysymToString(k));
  // Held across a frame now and then: the dialogs act on the key going up.
  if (random_.oneIn(3)) {
    keyCode(k, true);
    later(random_.between(1, 3), [this, k] { keyCode(k, false); });
  } else {
    tapKey(k);
  }
}

// The window manager resizes the window: mostly ordinary sizes, sometimes
// tiny or larger than the screen.
void MonkeyInput::resize() {
  int width = 0, height = 0;
  switch (random_.below(8)) {
    case 0:
      width = random_.between(1, 40);
      height = random_.between(1, 40);
      break;
    case 1:
      width = random_.between(40, 320);
      height = random_.between(40, 240);
      break;
    case 2:
      width = random_.between(1200, 2000);
      height = random_.between(900, 1500);
      break;
    default:
      width = random_.between(320, 1200);
      height = random_.between(240, 900);
      break;
  }
  ++counts_.resizes;
  ++counts_.events;
  note("resize to " + std::to_string(width) + "x" + std::to_string(height));
  XResizeWindow(asDisplay(display_), xWindow(), unsigned(width), unsigned(height));
}

// Minimised as the window manager does it (the window unmapped), restored
// after a few waits.
void MonkeyInput::minimise() {
  ++counts_.minimised;
  ++counts_.events;
  hiddenWaits_ = random_.between(1, 10);
  note("minimise for " + std::to_string(hiddenWaits_) + " waits");
  XUnmapWindow(asDisplay(display_), xWindow());
}

// The window manager's close button: the viewer quits, and the next session
// opens it again.
void MonkeyInput::closeWindow() {
  ++counts_.events;
  note("close the window");
  Display* d = asDisplay(display_);
  XEvent e;
  std::memset(&e, 0, sizeof e);
  e.xclient.type = ClientMessage;
  e.xclient.window = xWindow();
  e.xclient.message_type = XInternAtom(d, "WM_PROTOCOLS", False);
  e.xclient.format = 32;
  e.xclient.data.l[0] = long(XInternAtom(d, "WM_DELETE_WINDOW", False));
  e.xclient.data.l[1] = CurrentTime;
  XSendEvent(d, e.xclient.window, False, NoEventMask, &e);
}

// --- Through the X server -----------------------------------------------------

void MonkeyInput::moveTo(Point p) {
  Display* d = asDisplay(display_);
  const unsigned long w = xWindow();
  if (!w) return;
  int rootX = 0, rootY = 0;
  Window child = 0;
  XTranslateCoordinates(d, w, DefaultRootWindow(d), p.x, p.y, &rootX, &rootY, &child);
  XTestFakeMotionEvent(d, DefaultScreen(d), rootX, rootY, CurrentTime);
  ++counts_.events;
}

void MonkeyInput::button(int number, bool down) {
  XTestFakeButtonEvent(asDisplay(display_), unsigned(number), down ? True : False, CurrentTime);
  if (down && number <= 3) heldButtons_.push_back(number);
  if (!down) heldButtons_.erase(std::remove(heldButtons_.begin(), heldButtons_.end(), number), heldButtons_.end());
  ++counts_.events;
}

void MonkeyInput::tapButton(int number, Point p, int clicks) {
  moveTo(p);
  for (int i = 0; i < clicks; ++i) {
    button(number, true);
    button(number, false);
  }
}

void MonkeyInput::keyCode(unsigned long keysym, bool down) {
  Display* d = asDisplay(display_);
  const KeyCode code = XKeysymToKeycode(d, keysym);
  if (!code) return;
  XTestFakeKeyEvent(d, code, down ? True : False, CurrentTime);
  if (down) heldKeys_.push_back(keysym);
  else heldKeys_.erase(std::remove(heldKeys_.begin(), heldKeys_.end(), keysym), heldKeys_.end());
  ++counts_.events;
}

void MonkeyInput::tapKey(unsigned long keysym, unsigned long modifier) {
  if (modifier) keyCode(modifier, true);
  keyCode(keysym, true);
  keyCode(keysym, false);
  if (modifier) keyCode(modifier, false);
}

// Printable ASCII through the keyboard: a character its key gives only with
// Shift gets Shift.
void MonkeyInput::typeAscii(const std::string& text) {
  Display* d = asDisplay(display_);
  for (char c : text) {
    const unsigned long keysym = static_cast<unsigned char>(c);
    if (keysym < 0x20 || keysym > 0x7E) continue;
    const KeyCode code = XKeysymToKeycode(d, keysym);
    if (!code) continue;
    const bool shifted = XkbKeycodeToKeysym(d, code, 0, 0) != keysym;
    tapKey(keysym, shifted ? XK_Shift_L : 0);
  }
}

void MonkeyInput::inputMethodText(const std::string& utf8) {
  SDL_Event e{};
  e.type = SDL_TEXTINPUT;
  e.text.windowID = SDL_GetWindowID(window_);
  std::snprintf(e.text.text, sizeof e.text.text, "%s", utf8.c_str());
  SDL_PushEvent(&e);
  ++counts_.events;
}

}  // namespace qorin::monkey
