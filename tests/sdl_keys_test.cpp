/*
 * Checks the translation of SDL input into the program's own keys and wheel steps by calling three
 * functions directly, with no window or event loop. Key presses and typed text take separate
 * routes: a press that also types a character gives an empty code, and the character comes from
 * the text route instead, so it is not counted twice. Each test walks a table of rows that share
 * no state, and a failed row does not stop those after it.
 */
#include "platform/sdl/sdl_keys.h"

#include <gtest/gtest.h>

namespace {

using platform::ExtendedKey;
using platform::KeyCode;

TEST(KeyTranslation, KeyDownEvents) {
  struct Case {
    const char* name;
    SDL_Keycode key;
    Uint16 mod;
    // Empty means that the press gives no key by itself.
    KeyCode want;
  };
  // Modifiers choose the code: F1 gives ';' (59) plain, 'T' (84) with shift, '^' (94) with ctrl
  // and 'h' (104) with alt. Alt+F4 must be caught before that rule, or it would be an ordinary
  // extended key. Num lock turns keypad 8 from an arrow into text, but leaves keypad Enter alone.
  const Case cases[] = {
      {"backspace", SDLK_BACKSPACE, 0, platform::kBackspaceKey},
      {"tab", SDLK_TAB, 0, platform::kTabKey},
      {"enter", SDLK_RETURN, 0, platform::kEnterKey},
      {"keypad enter", SDLK_KP_ENTER, KMOD_NUM, platform::kEnterKey},
      {"escape", SDLK_ESCAPE, 0, platform::kEscapeKey},
      {"ctrl+a", SDLK_a, KMOD_LCTRL, "\x01"},
      {"ctrl+z", SDLK_z, KMOD_RCTRL, "\x1a"},
      {"plain letter comes as text", SDLK_a, 0, ""},
      {"shift alone", SDLK_LSHIFT, KMOD_LSHIFT, ""},
      {"up", SDLK_UP, 0, platform::kUpKey},
      {"down", SDLK_DOWN, 0, platform::kDownKey},
      {"left", SDLK_LEFT, 0, platform::kLeftKey},
      {"right", SDLK_RIGHT, 0, platform::kRightKey},
      {"home", SDLK_HOME, 0, platform::kHomeKey},
      {"end", SDLK_END, 0, platform::kEndKey},
      {"page up", SDLK_PAGEUP, 0, platform::kPageUpKey},
      {"page down", SDLK_PAGEDOWN, 0, platform::kPageDownKey},
      {"insert", SDLK_INSERT, 0, platform::kInsertKey},
      {"delete", SDLK_DELETE, 0, platform::kDeleteKey},
      {"keypad 8 without num lock", SDLK_KP_8, 0, platform::kUpKey},
      {"keypad 5 without num lock", SDLK_KP_5, 0, platform::kKeypad5Key},
      {"keypad . without num lock", SDLK_KP_PERIOD, 0, platform::kDeleteKey},
      {"keypad 0 without num lock", SDLK_KP_0, 0, platform::kInsertKey},
      {"keypad 8 with num lock types a digit", SDLK_KP_8, KMOD_NUM, ""},
      {"F1", SDLK_F1, 0, ExtendedKey(';')},
      {"F10", SDLK_F10, 0, ExtendedKey('D')},
      {"F11", SDLK_F11, 0, ExtendedKey(static_cast<char>(133))},
      {"shift+F1", SDLK_F1, KMOD_LSHIFT, ExtendedKey('T')},
      {"ctrl+F1", SDLK_F1, KMOD_LCTRL, ExtendedKey('^')},
      {"alt+F1", SDLK_F1, KMOD_LALT, ExtendedKey('h')},
      {"alt+F4 asks to close", SDLK_F4, KMOD_LALT, platform::kCloseKey},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(platform::KeyDownToCode(c.key, c.mod), c.want) << c.name;
  }
}

TEST(KeyTranslation, TextBecomesCodePage437Bytes) {
  struct Case {
    const char* name;
    const char* utf8;
    std::vector<KeyCode> want;
  };
  // One code per character, not per byte: the emoji's four bytes give a single "?". The last input
  // is split into two literals because "\x01b" would be read as the one byte 0x1B.
  const Case cases[] = {
      {"ascii", "aZ", {"a", "Z"}},
      {"latin with a code", "\xC3\xA9", {"\x82"}},  // é
      {"box drawing", "\xE2\x95\x90", {"\xCD"}},    // ═
      {"cyrillic has none", "\xD0\x96", {"?"}},     // Ж
      {"emoji has none", "\xF0\x9F\x98\x80", {"?"}},
      {"house is the ordinary glyph 127", "\xE2\x8C\x82", {"\x7F"}},      // ⌂
      {"a symbol below 32 is no key of its own", "\xE2\x86\x90", {"?"}},  // ← is 27
      {"broken sequence", "\xC3", {"?"}},
      {"control character dropped",
       "\x01"
       "b",
       {"b"}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(platform::TextToCodes(c.utf8), c.want) << c.name;
  }
}

TEST(WheelTranslation, AwayFromTheUserIsPositiveWhicheverWayTheSystemTurns) {
  struct Case {
    Sint32 y;
    Uint32 direction;
    int want;
  };
  // A flipped direction negates y, so -2 becomes 2, and the size of the turn is kept.
  const Case cases[] = {{1, SDL_MOUSEWHEEL_NORMAL, 1},
                        {-3, SDL_MOUSEWHEEL_NORMAL, -3},
                        {1, SDL_MOUSEWHEEL_FLIPPED, -1},
                        {-2, SDL_MOUSEWHEEL_FLIPPED, 2},
                        {0, SDL_MOUSEWHEEL_NORMAL, 0}};
  for (const auto& c : cases) {
    SDL_MouseWheelEvent wheel{};
    wheel.type = SDL_MOUSEWHEEL;
    wheel.y = c.y;
    wheel.direction = c.direction;
    EXPECT_EQ(platform::WheelNotches(wheel), c.want) << c.y << " " << c.direction;
  }
}

}  // namespace
