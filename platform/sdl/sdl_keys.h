#pragma once

// Turns SDL's keyboard events into the program's key codes, and its wheel events into notches.
// The one place that knows both.

#include <SDL.h>

#include <string_view>
#include <vector>

#include "platform/input.h"

namespace platform {

// The code for a key press, or empty when the key types a character (its text event brings it)
// or produces nothing (a modifier on its own, say).
KeyCode KeyDownToCode(SDL_Keycode key, Uint16 modifiers);

// One code per character of a text event, in code page 437; "?" for a character it lacks.
std::vector<KeyCode> TextToCodes(std::string_view utf8);

// The notches of a wheel event as MouseState counts them: away from the user positive, whichever
// way the system turns the wheel (SDL_MOUSEWHEEL_FLIPPED gives them the other way round).
int WheelNotches(const SDL_MouseWheelEvent& wheel);

}  // namespace platform
