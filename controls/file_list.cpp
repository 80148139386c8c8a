#include <algorithm>

#include "controls/controls.h"

namespace controls {

std::string FileList(platform::Target& target, int x, int y, int w, int h, int originX, int originY,
                     const std::vector<std::string>& names, int count, int& firstIndex) {
  auto image = platform::CreateImage(w, h);
  const int rows = std::max(0, std::min(static_cast<int>(h / 16.0), count));
  // Without an image of its own the list still scrolls; the bar then only hit-tests. Its origin
  // is the list's screen position, held inside int where the sum would leave it.
  const int step =
      ScrollBar(image.get(), platform::HeldInInt(std::int64_t{w} - 20), 0, 20, h,
                platform::HeldInInt(std::int64_t{originX} + x),
                platform::HeldInInt(std::int64_t{originY} + y), rows, count, firstIndex);
  // Summed wide: a caller's index at the very end of int must not overflow.
  std::int64_t moved = std::int64_t{firstIndex} + step;
  if (moved < 0) moved = 0;
  if (moved > count - rows) moved = count - rows;
  firstIndex = static_cast<int>(moved);

  if (image) platform::DrawBox(*image, {0, 0}, {w - 1, h - 1}, platform::kLightGrey);
  const platform::MouseState mouse = platform::Services().PollMouse();
  std::string result;
  const std::int64_t left = std::int64_t{originX} + x + 2;
  const std::int64_t right = std::int64_t{originX} + x + w - 21;
  const std::int64_t top = std::int64_t{originY} + y;
  for (int i = 0; i < rows; ++i) {
    const std::int64_t index = std::int64_t{firstIndex} + i;
    if (index < 0 || index >= static_cast<std::int64_t>(names.size())) break;
    const std::string& name = names[static_cast<std::size_t>(index)];
    const bool inside = left <= mouse.x && mouse.x <= right && top + 16 * i + 2 <= mouse.y &&
                        mouse.y <= top + 16 * i + 17;
    if (inside && (mouse.buttons & 1)) result = name;
    if (image)
      platform::DrawText(*image, 2, 16 * i + 2, name,
                         inside ? platform::kLightCyan : platform::kLightGrey);
  }
  if (image) platform::Blit(target, x, y, *image);
  return result;
}

}  // namespace controls
