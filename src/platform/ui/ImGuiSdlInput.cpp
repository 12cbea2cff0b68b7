/*
 * Turns one SDL window's events into ImGui input. processEvent applies the mouse position, wheel
 * and focus at once. It records button presses in two arrays, and queues key changes and typed
 * text. newFrame, called before ImGui::NewFrame, sets the display size, scale and time step, folds
 * the button arrays into MouseDown, drains the queue in order, and then updates the system cursor.
 * The clipboard goes through static callbacks that receive this object as ImGui's user data.
 */
#include "platform/ui/ImGuiSdlInput.h"

#include <imgui.h>

#include <cfloat>
#include <cstring>

namespace qorin::gui {

namespace {

// The keys a text field acts on besides the characters typed.
bool isEditingKey(int scancode) {
  // applyWaitingInput holds back typed text that follows a press of one of these keys in the same
  // frame.
  switch (scancode) {
    case SDL_SCANCODE_TAB: case SDL_SCANCODE_LEFT: case SDL_SCANCODE_RIGHT: case SDL_SCANCODE_UP:
    case SDL_SCANCODE_DOWN: case SDL_SCANCODE_PAGEUP: case SDL_SCANCODE_PAGEDOWN: case SDL_SCANCODE_HOME:
    case SDL_SCANCODE_END: case SDL_SCANCODE_DELETE: case SDL_SCANCODE_BACKSPACE: case SDL_SCANCODE_RETURN:
    case SDL_SCANCODE_ESCAPE: case SDL_SCANCODE_KP_ENTER:
      return true;
    default:
      return false;
  }
}

}  // namespace

// Every non-negative result is below 5, the size of held_ and pressedSinceFrame_, so it can index
// them directly.
int imguiMouseButton(uint8_t sdlButton) {
  switch (sdlButton) {
    case SDL_BUTTON_LEFT: return ImGuiMouseButton_Left;
    case SDL_BUTTON_RIGHT: return ImGuiMouseButton_Right;
    case SDL_BUTTON_MIDDLE: return ImGuiMouseButton_Middle;
    case SDL_BUTTON_X1: return 3;
    case SDL_BUTTON_X2: return 4;
    default: return -1;
  }
}

// Frees only SDL objects. It does not touch ImGui, so shutdown is the place to unhook the
// clipboard callbacks.
ImGuiSdlInput::~ImGuiSdlInput() {
  for (SDL_Cursor*& c : cursors_) {
    if (c) SDL_FreeCursor(c);
    c = nullptr;
  }
  if (clipboard_) SDL_free(clipboard_);
  clipboard_ = nullptr;
}

void ImGuiSdlInput::init(SDL_Window* window) {
  window_ = window;
  windowId_ = window ? SDL_GetWindowID(window) : 0;
  lastCounter_ = 0;
  pressedSinceFrame_ = {};
  held_ = {};
  waiting_.clear();
  // -2 is never an ImGui cursor value, since None is -1, so the first updateCursor always applies
  // its shape. It also marks a cursor that was never changed.
  lastCursor_ = -2;

  ImGuiIO& io = ImGui::GetIO();
  io.BackendPlatformName = "qorin_sdl2";
  io.BackendFlags |= ImGuiBackendFlags_HasMouseCursors;
  // The keys are SDL scancodes: where the key sits, whatever the layout.
  io.KeyMap[ImGuiKey_Tab] = SDL_SCANCODE_TAB;
  io.KeyMap[ImGuiKey_LeftArrow] = SDL_SCANCODE_LEFT;
  io.KeyMap[ImGuiKey_RightArrow] = SDL_SCANCODE_RIGHT;
  io.KeyMap[ImGuiKey_UpArrow] = SDL_SCANCODE_UP;
  io.KeyMap[ImGuiKey_DownArrow] = SDL_SCANCODE_DOWN;
  io.KeyMap[ImGuiKey_PageUp] = SDL_SCANCODE_PAGEUP;
  io.KeyMap[ImGuiKey_PageDown] = SDL_SCANCODE_PAGEDOWN;
  io.KeyMap[ImGuiKey_Home] = SDL_SCANCODE_HOME;
  io.KeyMap[ImGuiKey_End] = SDL_SCANCODE_END;
  io.KeyMap[ImGuiKey_Insert] = SDL_SCANCODE_INSERT;
  io.KeyMap[ImGuiKey_Delete] = SDL_SCANCODE_DELETE;
  io.KeyMap[ImGuiKey_Backspace] = SDL_SCANCODE_BACKSPACE;
  io.KeyMap[ImGuiKey_Space] = SDL_SCANCODE_SPACE;
  io.KeyMap[ImGuiKey_Enter] = SDL_SCANCODE_RETURN;
  io.KeyMap[ImGuiKey_Escape] = SDL_SCANCODE_ESCAPE;
  io.KeyMap[ImGuiKey_KeyPadEnter] = SDL_SCANCODE_KP_ENTER;
  // These letters serve ImGui's editing shortcuts such as select all, copy, paste, cut, undo and
  // redo.
  io.KeyMap[ImGuiKey_A] = SDL_SCANCODE_A;
  io.KeyMap[ImGuiKey_C] = SDL_SCANCODE_C;
  io.KeyMap[ImGuiKey_V] = SDL_SCANCODE_V;
  io.KeyMap[ImGuiKey_X] = SDL_SCANCODE_X;
  io.KeyMap[ImGuiKey_Y] = SDL_SCANCODE_Y;
  io.KeyMap[ImGuiKey_Z] = SDL_SCANCODE_Z;

  io.GetClipboardTextFn = &ImGuiSdlInput::clipboardText;
  io.SetClipboardTextFn = &ImGuiSdlInput::setClipboardText;
  // The callbacks cast this pointer back, so the object must stay alive until shutdown clears it.
  io.ClipboardUserData = this;

  // In ImGuiMouseCursor order, because updateCursor indexes cursors_ with the ImGui value.
  const SDL_SystemCursor shapes[] = {
      SDL_SYSTEM_CURSOR_ARROW,    SDL_SYSTEM_CURSOR_IBEAM,    SDL_SYSTEM_CURSOR_SIZEALL,
      SDL_SYSTEM_CURSOR_SIZENS,   SDL_SYSTEM_CURSOR_SIZEWE,   SDL_SYSTEM_CURSOR_SIZENESW,
      SDL_SYSTEM_CURSOR_SIZENWSE, SDL_SYSTEM_CURSOR_HAND,     SDL_SYSTEM_CURSOR_NO,
  };
  static_assert(sizeof shapes / sizeof shapes[0] == ImGuiMouseCursor_COUNT, "one SDL cursor per ImGui cursor");
  for (int i = 0; i < ImGuiMouseCursor_COUNT; ++i) {
    // Only missing cursors are created, so a second init reuses those already made.
    if (!cursors_[i]) cursors_[i] = SDL_CreateSystemCursor(shapes[i]);
  }
}

void ImGuiSdlInput::shutdown() {
  if (ImGui::GetCurrentContext()) {
    ImGuiIO& io = ImGui::GetIO();
    // Another input object may have installed its own callbacks since, and those are left alone.
    if (io.ClipboardUserData == this) {
      io.GetClipboardTextFn = nullptr;
      io.SetClipboardTextFn = nullptr;
      io.ClipboardUserData = nullptr;
    }
    io.BackendPlatformName = nullptr;
    io.BackendFlags &= ~ImGuiBackendFlags_HasMouseCursors;
  }
  // Leave the system's cursor visible and plain for whoever comes next.
  if (lastCursor_ != -2 && window_) {
    SDL_SetCursor(SDL_GetDefaultCursor());
    SDL_ShowCursor(SDL_ENABLE);
  }
  window_ = nullptr;
  windowId_ = 0;
  lastCursor_ = -2;
}

const char* ImGuiSdlInput::clipboardText(void* self) {
  auto* input = static_cast<ImGuiSdlInput*>(self);
  // Each request frees the previous copy. The pointer handed to ImGui stays valid until the next
  // request or the destructor.
  if (input->clipboard_) SDL_free(input->clipboard_);
  input->clipboard_ = SDL_GetClipboardText();
  return input->clipboard_ ? input->clipboard_ : "";
}

// A null text is stored as an empty string.
void ImGuiSdlInput::setClipboardText(void*, const char* text) { SDL_SetClipboardText(text ? text : ""); }

bool ImGuiSdlInput::forThisWindow(uint32_t windowId) const {
  // Events that SDL makes up without a window (tests, synthetic ones) count too.
  return windowId == 0 || windowId == windowId_;
}

bool ImGuiSdlInput::processEvent(const SDL_Event& event) {
  ImGuiIO& io = ImGui::GetIO();
  switch (event.type) {
    case SDL_MOUSEMOTION:
      // Motion that SDL makes from touch input is ignored.
      if (!forThisWindow(event.motion.windowID) || event.motion.which == SDL_TOUCH_MOUSEID) return false;
      io.MousePos = ImVec2(static_cast<float>(event.motion.x), static_cast<float>(event.motion.y));
      return true;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      if (!forThisWindow(event.button.windowID)) return false;
      int b = imguiMouseButton(event.button.button);
      if (b < 0) return false;
      bool down = event.type == SDL_MOUSEBUTTONDOWN;
      // pressedSinceFrame_ keeps the press even if its release comes before the next newFrame.
      if (down) pressedSinceFrame_[b] = true;
      held_[b] = down;
      // Clicks also move ImGui's cursor, so a click with no motion before it still lands where it
      // was made.
      io.MousePos = ImVec2(static_cast<float>(event.button.x), static_cast<float>(event.button.y));
      return true;
    }
    case SDL_MOUSEWHEEL: {
      if (!forThisWindow(event.wheel.windowID)) return false;
      float sign = event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1.0f : 1.0f;
      // One notch is one unit; ImGui scrolls a few lines per unit.
      if (event.wheel.x > 0) io.MouseWheelH -= sign;
      if (event.wheel.x < 0) io.MouseWheelH += sign;
      if (event.wheel.y > 0) io.MouseWheel += sign;
      if (event.wheel.y < 0) io.MouseWheel -= sign;
      return true;
    }
    case SDL_TEXTINPUT: {
      if (!forThisWindow(event.text.windowID)) return false;
      WaitingInput text;
      // Copies the fixed-size buffer whole and then forces a terminator in its last byte.
      std::memcpy(text.text, event.text.text, sizeof text.text);
      text.text[sizeof text.text - 1] = '\0';
      waiting_.push_back(text);
      return true;
    }
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
      if (!forThisWindow(event.key.windowID)) return false;
      WaitingInput key;
      key.key = true;
      key.down = event.type == SDL_KEYDOWN;
      key.scancode = event.key.keysym.scancode;
      key.mod = event.key.keysym.mod;
      waiting_.push_back(key);
      return true;
    }
    case SDL_WINDOWEVENT:
      if (!forThisWindow(event.window.windowID)) return false;
      switch (event.window.event) {
        case SDL_WINDOWEVENT_FOCUS_GAINED:
          io.AddFocusEvent(true);
          return true;
        case SDL_WINDOWEVENT_FOCUS_LOST:
          io.AddFocusEvent(false);
          return true;
        case SDL_WINDOWEVENT_LEAVE:
          // Off the window and no button held: ImGui hovers nothing.
          if (!held_[0] && !held_[1] && !held_[2] && !held_[3] && !held_[4]) io.MousePos = ImVec2(-FLT_MAX, -FLT_MAX);
          return true;
        default:
          return false;
      }
    default:
      return false;
  }
}

void ImGuiSdlInput::newFrame() {
  ImGuiIO& io = ImGui::GetIO();
  int width = 0, height = 0, drawableWidth = 0, drawableHeight = 0;
  if (window_) {
    SDL_GetWindowSize(window_, &width, &height);
    // A minimized window reports a display size of 0, and ImGui then treats the frame as having
    // nothing to show.
    if (SDL_GetWindowFlags(window_) & SDL_WINDOW_MINIMIZED) width = height = 0;
    SDL_GL_GetDrawableSize(window_, &drawableWidth, &drawableHeight);
    // If the drawable size is unavailable, the window size is used, which gives a scale of 1.
    if (drawableWidth == 0 && drawableHeight == 0) SDL_GetWindowSize(window_, &drawableWidth, &drawableHeight);
  }
  io.DisplaySize = ImVec2(static_cast<float>(width), static_cast<float>(height));
  // For example, a 1280x720 window with a 2560x1440 drawable gives a scale of 2. With a zero size,
  // the previous scale is kept.
  if (width > 0 && height > 0)
    io.DisplayFramebufferScale = ImVec2(static_cast<float>(drawableWidth) / static_cast<float>(width),
                                        static_cast<float>(drawableHeight) / static_cast<float>(height));

  uint64_t frequency = SDL_GetPerformanceFrequency();
  uint64_t now = SDL_GetPerformanceCounter();
  // With a frequency of 1,000,000 and 16,667 ticks since the last frame, the step is about 0.0167
  // s. The first frame, and a counter that did not advance, use 1/60.
  float step = lastCounter_ > 0 && now > lastCounter_ && frequency > 0
                   ? static_cast<float>(static_cast<double>(now - lastCounter_) / static_cast<double>(frequency))
                   : 1.0f / 60.0f;
  io.DeltaTime = step > 0.0f ? step : 1.0f / 60.0f;  // ImGui refuses a zero step
  lastCounter_ = now;

  for (size_t b = 0; b < held_.size(); ++b) {
    // A press and its release in one frame give down for this frame (pressed set, held clear) and
    // up for the next frame.
    io.MouseDown[b] = pressedSinceFrame_[b] || held_[b];
    pressedSinceFrame_[b] = false;
  }
  applyWaitingInput();
  updateCursor();
}

void ImGuiSdlInput::applyWaitingInput() {
  ImGuiIO& io = ImGui::GetIO();
  // KeysDown is indexed by SDL scancode, and scancodes at or above its size are dropped.
  constexpr int kKeyCount = static_cast<int>(IM_ARRAYSIZE(io.KeysDown));
  std::array<bool, kKeyCount> changed{};
  // Text typed after an editing key pressed in this frame waits too, so that
  // "ab", Backspace, "c" keeps its order in a field.
  bool editingKeyPressed = false;
  while (!waiting_.empty()) {
    const WaitingInput& input = waiting_.front();
    if (input.key) {
      // An out-of-range key changes no key state, but its modifiers are still applied below.
      const bool inRange = input.scancode >= 0 && input.scancode < kKeyCount;
      // The system's repeats of a held key change nothing: they are taken at
      // once, or a key held at a slow frame rate would queue one a frame and
      // its release would come seconds late (ImGui repeats held keys itself).
      const bool change = inRange && io.KeysDown[input.scancode] != input.down;
      // A second change of the same key stops the drain. For example, A pressed and released in
      // one frame gives the press now and the release, with everything behind it, next frame.
      if (change && changed[static_cast<size_t>(input.scancode)]) break;
      if (change) {
        changed[static_cast<size_t>(input.scancode)] = true;
        io.KeysDown[input.scancode] = input.down;
        editingKeyPressed = editingKeyPressed || (input.down && isEditingKey(input.scancode));
      }
      // The modifiers come from the latest key event, including repeats and ignored keys.
      io.KeyShift = (input.mod & KMOD_SHIFT) != 0;
      io.KeyCtrl = (input.mod & KMOD_CTRL) != 0;
      io.KeyAlt = (input.mod & KMOD_ALT) != 0;
      io.KeySuper = (input.mod & KMOD_GUI) != 0;
    } else {
      // Text after an editing key waits for the next frame, together with everything queued after
      // it.
      if (editingKeyPressed) break;
      io.AddInputCharactersUTF8(input.text);
    }
    // Popped only once applied, so a break leaves this entry at the front for the next frame.
    waiting_.pop_front();
  }
}

void ImGuiSdlInput::updateCursor() {
  ImGuiIO& io = ImGui::GetIO();
  if (!window_ || (io.ConfigFlags & ImGuiConfigFlags_NoMouseCursorChange)) return;
  int wanted = ImGui::GetMouseCursor();
  // ImGui draws its own cursor then, so the system one is hidden.
  if (io.MouseDrawCursor) wanted = ImGuiMouseCursor_None;  // ImGui draws its own
  // The shape changes only when the wanted cursor differs from the last one set.
  if (wanted == lastCursor_) return;
  lastCursor_ = wanted;
  if (wanted == ImGuiMouseCursor_None) {
    SDL_ShowCursor(SDL_DISABLE);
    return;
  }
  SDL_Cursor* cursor = wanted >= 0 && wanted < ImGuiMouseCursor_COUNT ? cursors_[wanted] : nullptr;
  // A shape with no SDL cursor falls back to the arrow. If even that is missing, the current
  // cursor stays and is just shown.
  if (!cursor) cursor = cursors_[ImGuiMouseCursor_Arrow];
  if (cursor) SDL_SetCursor(cursor);
  SDL_ShowCursor(SDL_ENABLE);
}

}  // namespace qorin::gui
