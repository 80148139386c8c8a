#include "platform/sdl/sdl_keys.h"

#include "text/code_pages.h"
#include "text/utf8.h"

namespace platform {
namespace {

// Extended keys, also the keypad's when Num Lock is off (with it on, they type digits).
KeyCode NavigationCode(SDL_Keycode key, bool numLock) {
  switch (key) {
    case SDLK_UP: return kUpKey;
    case SDLK_DOWN: return kDownKey;
    case SDLK_LEFT: return kLeftKey;
    case SDLK_RIGHT: return kRightKey;
    case SDLK_HOME: return kHomeKey;
    case SDLK_END: return kEndKey;
    case SDLK_PAGEUP: return kPageUpKey;
    case SDLK_PAGEDOWN: return kPageDownKey;
    case SDLK_INSERT: return kInsertKey;
    case SDLK_DELETE: return kDeleteKey;
    default: break;
  }
  if (numLock) return {};
  switch (key) {
    case SDLK_KP_8: return kUpKey;
    case SDLK_KP_2: return kDownKey;
    case SDLK_KP_4: return kLeftKey;
    case SDLK_KP_6: return kRightKey;
    case SDLK_KP_7: return kHomeKey;
    case SDLK_KP_1: return kEndKey;
    case SDLK_KP_9: return kPageUpKey;
    case SDLK_KP_3: return kPageDownKey;
    case SDLK_KP_0: return kInsertKey;
    case SDLK_KP_PERIOD: return kDeleteKey;
    case SDLK_KP_5: return kKeypad5Key;
    default: return {};
  }
}

// PC scan codes of the function keys: F1-F10 are 59-68 plain, 84-93 with Shift, 94-103 with
// Ctrl, 104-113 with Alt; F11 and F12 are 133-134, 135-136, 137-138, 139-140.
KeyCode FunctionKeyCode(SDL_Keycode key, Uint16 modifiers) {
  int index = -1;
  if (key >= SDLK_F1 && key <= SDLK_F10) index = static_cast<int>(key - SDLK_F1);
  if (key == SDLK_F11 || key == SDLK_F12) index = 10 + static_cast<int>(key - SDLK_F11);
  if (index < 0) return {};
  const bool alt = (modifiers & KMOD_ALT) != 0;
  const bool ctrl = (modifiers & KMOD_CTRL) != 0;
  const bool shift = (modifiers & KMOD_SHIFT) != 0;
  // Alt+F4 asks to close the window; like the close box, it only queues a key.
  if (alt && key == SDLK_F4) return kCloseKey;
  int scan;
  if (index < 10) {
    scan = alt ? 104 : ctrl ? 94 : shift ? 84 : 59;
    scan += index;
  } else {
    scan = alt ? 139 : ctrl ? 137 : shift ? 135 : 133;
    scan += index - 10;
  }
  return ExtendedKey(static_cast<char>(scan));
}

}  // namespace

KeyCode KeyDownToCode(SDL_Keycode key, Uint16 modifiers) {
  switch (key) {
    case SDLK_BACKSPACE: return kBackspaceKey;
    case SDLK_TAB: return kTabKey;
    case SDLK_RETURN:
    case SDLK_KP_ENTER: return kEnterKey;
    case SDLK_ESCAPE: return kEscapeKey;
    default: break;
  }
  const bool ctrl = (modifiers & KMOD_CTRL) != 0;
  const bool alt = (modifiers & KMOD_ALT) != 0;
  if (ctrl && !alt && key >= SDLK_a && key <= SDLK_z) {
    return KeyCode(1, static_cast<char>(1 + (key - SDLK_a)));
  }
  if (KeyCode code = NavigationCode(key, (modifiers & KMOD_NUM) != 0); !code.empty()) return code;
  return FunctionKeyCode(key, modifiers);
}

std::vector<KeyCode> TextToCodes(std::string_view utf8) {
  std::vector<KeyCode> codes;
  std::size_t i = 0;
  while (i < utf8.size()) {
    // A malformed sequence is typed as "?".
    const std::uint32_t codePoint = text::DecodeUtf8(utf8, i).value_or(0xFFFD);
    // Control characters never come as text; a stray one would be a key of its own meaning.
    if (codePoint < 0x20 || codePoint == 0x7F) continue;
    // Codes below 32 show symbols too (U+2190 "←" is 27), but as keys they are Escape, Enter and
    // the rest: a typed symbol must never arrive as one of them. 127 ("⌂") is an ordinary glyph.
    const auto code = text::UnicodeToCodePage(text::CodePage::k437, codePoint);
    const bool printable = code && *code >= 0x20;
    codes.emplace_back(1, printable ? static_cast<char>(*code) : '?');
  }
  return codes;
}

int WheelNotches(const SDL_MouseWheelEvent& wheel) {
  return wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -wheel.y : wheel.y;
}

}  // namespace platform
