#pragma once

// The window's icon. The program hands its picture over before the window opens; the display
// loop gives it to the window it opens, which SDL turns into _NET_WM_ICON on X11. (SDL 2 sets
// no picture on Wayland, where compositors take the icon of the desktop entry that the
// window's app id, the executable's name, names.)

#include <cstdint>
#include <vector>

#include "platform/image.h"

struct SDL_Window;

namespace platform {

// The icon's side in the window system, in pixels: the picture scaled by whole pixels.
constexpr int kWindowIconSize = 64;

// Keeps picture (palette indices of the default palette) as the icon of every window
// RunInWindow opens from now on; call it before RunInWindow. The picture's first pixel fills
// what a scale by whole pixels leaves around it.
void SetWindowIcon(const Image& picture);

// The kept icon as windows are given it: kWindowIconSize rows of kWindowIconSize pixels, each
// 0xAARRGGBB; empty while none is kept.
const std::vector<std::uint32_t>& WindowIconPixels();

// Gives window the kept icon; nothing when none was kept or SDL cannot take it.
void ApplyWindowIcon(SDL_Window* window);

}  // namespace platform
