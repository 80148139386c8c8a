#pragma once

#include <algorithm>
#include <array>
#include <climits>
#include <cstdint>
#include <string_view>

#include "platform/image.h"
#include "platform/screen.h"

namespace platform {

// A coordinate worked out wide, held inside int: one that would leave int stays far off any
// target, on the side it was headed.
constexpr int HeldInInt(std::int64_t v) {
  return static_cast<int>(std::clamp<std::int64_t>(v, INT_MIN, INT_MAX));
}

// How a primitive reads its second corner.
enum class Corner { kAbsolute, kRelative };

// Line from a to b, both end points drawn; pixels outside the target are left out.
void DrawLine(Target& target, Point a, Point b, Colour colour = kDefaultColour,
              Corner corner = Corner::kAbsolute);

// Outline of the box with corners a and b, both included, in either order. Edges outside the
// target are left out.
void DrawBox(Target& target, Point a, Point b, Colour colour = kDefaultColour,
             Corner corner = Corner::kAbsolute);

// The box with corners a and b filled, both included, in either order; clipped to the target.
void DrawFilledBox(Target& target, Point a, Point b, Colour colour = kDefaultColour,
                   Corner corner = Corner::kAbsolute);

// One pixel, left out when outside the target.
void DrawPixel(Target& target, int x, int y, Colour colour = kDefaultColour);

// Every pixel whose distance from the centre is at most radius; clipped. Nothing for radius < 0.
void DrawFilledCircle(Target& target, Point centre, int radius, Colour colour = kDefaultColour);

// Byte i's 8×16 glyph from the screen font with its top-left at (x + 8i, y). Set bits are painted,
// clear bits leave the target untouched; clipped to the pixel.
void DrawText(Target& target, int x, int y, std::string_view bytes, Colour colour = kDefaultColour);

// Paints the set bits of an 8-pixel-wide bitmap of `height` row bytes (bit 0 the leftmost pixel)
// with its top-left at (x, y); clear bits leave the target untouched; clipped to the pixel.
void DrawBitmap8(Target& target, int x, int y, const std::uint8_t* rows, int height,
                 Colour colour = kDefaultColour);

// Copies every pixel of image, 0 included, onto target with its top-left at (x, y); clipped.
void Blit(Target& target, int x, int y, const Image& image);

// Copies the screen rectangle of image's size at (screenX, screenY) into image. Copies nothing
// and returns false unless the rectangle lies wholly on the screen.
bool GrabScreen(Image& image, const Screen& screen, int screenX, int screenY);

// 256 glyphs of 8×16: glyph n's row r at byte 16n + r, bit 0 the leftmost pixel.
constexpr int kGlyphHeight = 16;
using GlyphTable = std::array<std::uint8_t, 256 * kGlyphHeight>;

// The glyph table text drawing reads at every call; callers may overwrite it.
GlyphTable& ScreenFont();

// The built-in shapes, in code page 437 order.
const GlyphTable& BuiltinFont();

}  // namespace platform
