/*
 * Turns a paletted picture into opaque pixels and lends them to SDL as a window's icon.
 * SetWindowIcon fills the one static vector. ApplyWindowIcon later wraps it in a temporary
 * surface.
 */
#include "platform/sdl/sdl_icon.h"

#include <SDL.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/palette.h"

namespace platform {
namespace {

// ARGB, kWindowIconSize rows of kWindowIconSize pixels; empty while none is kept. Written
// before the display loop starts and read only by it, on the same thread.
std::vector<std::uint32_t>& KeptIcon() {
  static std::vector<std::uint32_t> pixels;
  return pixels;
}

struct SurfaceDeleter {
  void operator()(SDL_Surface* surface) const { SDL_FreeSurface(surface); }
};

}  // namespace

void SetWindowIcon(const Image& picture) {
  const int width = picture.Width(), height = picture.Height();
  std::vector<std::uint32_t>& pixels = KeptIcon();
  // Cleared before the size check, so an empty picture drops the icon kept earlier.
  pixels.clear();
  if (width <= 0 || height <= 0) return;
  // An 8×16 picture gets scale 4 and margins 16 and 0; one 100 wide keeps scale 1, and its margin
  // of -18 crops it to columns 18 to 81.
  const int scale = std::max(1, kWindowIconSize / std::max(width, height));
  const int marginX = (kWindowIconSize - width * scale) / 2;
  const int marginY = (kWindowIconSize - height * scale) / 2;
  const auto& palette = DefaultPalette();
  const Colour ground = picture.At(0, 0);
  pixels.reserve(kWindowIconSize * kWindowIconSize);
  for (int y = 0; y < kWindowIconSize; ++y) {
    for (int x = 0; x < kWindowIconSize; ++x) {
      const int px = x - marginX, py = y - marginY;
      // Division rounds toward zero: without the sign tests, px = -1 at scale 4 would read column
      // 0.
      const bool inside = px >= 0 && py >= 0 && px < width * scale && py < height * scale;
      const Rgb rgb = palette[inside ? picture.At(px / scale, py / scale) : ground];
      pixels.push_back(0xFF000000u | std::uint32_t{rgb.r} << 16 | std::uint32_t{rgb.g} << 8 |
                       rgb.b);
    }
  }
}

const std::vector<std::uint32_t>& WindowIconPixels() { return KeptIcon(); }

void ApplyWindowIcon(SDL_Window* window) {
  std::vector<std::uint32_t>& pixels = KeptIcon();
  if (window == nullptr || pixels.empty()) return;
  // The surface borrows the vector's memory; freeing it leaves the pixels for the next window.
  const std::unique_ptr<SDL_Surface, SurfaceDeleter> surface(SDL_CreateRGBSurfaceWithFormatFrom(
      pixels.data(), kWindowIconSize, kWindowIconSize, 32,
      kWindowIconSize * static_cast<int>(sizeof(std::uint32_t)), SDL_PIXELFORMAT_ARGB8888));
  if (surface) SDL_SetWindowIcon(window, surface.get());
}

}  // namespace platform
