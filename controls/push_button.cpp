/*
 * Takes one mouse poll and settles the hit test before any painting, so the returned level is the
 * same whether or not the image exists.
 */
#include "controls/controls.h"

namespace controls {

int PushButton(platform::Target& target, int x, int y, int w, int h, int originX, int originY,
               const std::string& caption) {
  auto image = platform::CreateImage(w, h);
  const platform::MouseState mouse = platform::Services().PollMouse();
  // Summed in 64 bits, so an origin and offset near the end of int cannot overflow before they are
  // compared.
  const std::int64_t left = std::int64_t{originX} + x;
  const std::int64_t top = std::int64_t{originY} + y;
  const bool inside =
      left <= mouse.x && mouse.x <= left + w - 1 && top <= mouse.y && mouse.y <= top + 15;
  const int result = inside && (mouse.buttons & 1) ? 1 : 0;
  if (image) {
    platform::DrawBox(*image, {0, 0}, {w - 1, h - 1},
                      inside ? platform::kLightCyan : platform::kLightGrey);
    platform::DrawText(*image, 2, 2, caption);
    platform::Blit(target, x, y, *image);
  }
  return result;
}

}  // namespace controls
