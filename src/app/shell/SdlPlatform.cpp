/*
 * Adapts the window layer's message boxes and key queries to SDL. The presenter turns the box
 * flags into an SDL box type and also prints the message. The key source answers by virtual key:
 * the three generic modifier codes check both keys of their pair, and every other code is mapped
 * to a scancode and looked up in SDL's keyboard state.
 */
#include "app/shell/SdlPlatform.h"

#include <SDL.h>

#include <cstdio>

#include "platform/core/KeyState.h"
#include "platform/core/MessageBox.h"

namespace qorin::app {

void installSdlMessageBoxPresenter() {
  setMessageBoxPresenter([](const std::string& text, const std::string& caption, unsigned flags) {
    Uint32 sdlFlags = 0;
    // Only bits 0x10 to 0x80 of the flags are looked at. 0x10, 0x30 and 0x40 select an error,
    // warning or information box; any other value leaves the flags 0.
    switch (flags & 0xF0) {
      case 0x10:
        sdlFlags = SDL_MESSAGEBOX_ERROR;
        break;
      case 0x30:
        sdlFlags = SDL_MESSAGEBOX_WARNING;
        break;
      case 0x40:
        sdlFlags = SDL_MESSAGEBOX_INFORMATION;
        break;
      default:
        break;
    }
    // The message also goes to stderr, so it is seen where no box can be shown.
    std::fprintf(stderr, "%s: %s\n", caption.c_str(), text.c_str());
    // Passing no parent window means the box belongs to no window of ours.
    SDL_ShowSimpleMessageBox(sdlFlags, caption.c_str(), text.c_str(), nullptr);
  });
}

// Digits and letters map by their offset from '1' and 'A' (for example 'C' gives SDL_SCANCODE_A +
// 2); the ranges are contiguous on both sides. Codes not listed give 0.
int sdlScancodeForVirtualKey(int vk) {
  if (vk >= '1' && vk <= '9') return SDL_SCANCODE_1 + (vk - '1');
  if (vk == '0') return SDL_SCANCODE_0;
  if (vk >= 'A' && vk <= 'Z') return SDL_SCANCODE_A + (vk - 'A');
  if (vk >= 0x61 && vk <= 0x69) return SDL_SCANCODE_KP_1 + (vk - 0x61);  // numeric keypad 1-9
  if (vk == 0x60) return SDL_SCANCODE_KP_0;
  if (vk >= 0x70 && vk <= 0x7B) return SDL_SCANCODE_F1 + (vk - 0x70);  // F1-F12
  switch (vk) {
    case 0x08: return SDL_SCANCODE_BACKSPACE;
    case 0x09: return SDL_SCANCODE_TAB;
    case 0x0D: return SDL_SCANCODE_RETURN;
    case 0x1B: return SDL_SCANCODE_ESCAPE;
    case 0x20: return SDL_SCANCODE_SPACE;
    case 0x25: return SDL_SCANCODE_LEFT;
    case 0x26: return SDL_SCANCODE_UP;
    case 0x27: return SDL_SCANCODE_RIGHT;
    case 0x28: return SDL_SCANCODE_DOWN;
    case kVkLeftShift: return SDL_SCANCODE_LSHIFT;
    case kVkRightShift: return SDL_SCANCODE_RSHIFT;
    case 0xA2: return SDL_SCANCODE_LCTRL;
    case 0xA3: return SDL_SCANCODE_RCTRL;
    case 0xA4: return SDL_SCANCODE_LALT;
    case 0xA5: return SDL_SCANCODE_RALT;
    default: return 0;
  }
}

KeySource sdlKeySource() {
  return [](int vk) {
    int count = 0;
    const Uint8* state = SDL_GetKeyboardState(&count);
    if (!state) return false;
    // Scancode 0, returned for unmapped keys, and indices outside SDL's array both count as not
    // held.
    auto held = [&](int scancode) { return scancode > 0 && scancode < count && state[scancode] != 0; };
    // The generic modifier codes stand for either key of the pair.
    switch (vk) {
      case kVkShift: return held(SDL_SCANCODE_LSHIFT) || held(SDL_SCANCODE_RSHIFT);
      case 0x11: return held(SDL_SCANCODE_LCTRL) || held(SDL_SCANCODE_RCTRL);
      case 0x12: return held(SDL_SCANCODE_LALT) || held(SDL_SCANCODE_RALT);
      default: return held(sdlScancodeForVirtualKey(vk));
    }
  };
}

}  // namespace qorin::app
