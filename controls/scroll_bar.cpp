/*
 * Turns the list's counts into a thumb length and offset in track pixels, takes one mouse poll,
 * lets three hit tests pick the colours and the step, then paints from those choices. Both
 * overloads end in the pointer version, where a null target skips the image and the drawing but
 * leaves geometry, polling and result alike. Nothing is kept between calls: the caller adds the
 * step to its own index.
 */
#include <algorithm>
#include <climits>
#include <cmath>

#include "controls/controls.h"

namespace controls {
namespace {

// numerator / totalCount rounded to the nearest integer, halves to even (58.5 -> 58). A share
// beyond int (a first index far past the count) is held at the end of int's range.
int RoundedShare(std::int64_t numerator, int totalCount) {
  const double share = std::nearbyint(static_cast<double>(numerator) / totalCount);
  // Clamped while still a double, because converting a double outside int's range to int is
  // undefined.
  return static_cast<int>(std::clamp(share, double{INT_MIN}, double{INT_MAX}));
}

}  // namespace

int ScrollBar(platform::Target& target, int x, int y, int w, int h, int originX, int originY,
              int visibleCount, int totalCount, int firstIndex) {
  return ScrollBar(&target, x, y, w, h, originX, originY, visibleCount, totalCount, firstIndex);
}

int ScrollBar(platform::Target* target, int x, int y, int w, int h, int originX, int originY,
              int visibleCount, int totalCount, int firstIndex) {
  const int track = h - 40;
  // An empty list has no thumb: its length and offset would be 0 / 0.
  const bool hasThumb = totalCount != 0;
  // With h = 300 the track is 260 rows: 18 visible of 80 give 58.5, so length 58, and firstIndex
  // 10 gives 32.5, so offset 32.
  const int length = hasThumb ? RoundedShare(std::int64_t{track} * visibleCount, totalCount) : 0;
  const int offset = hasThumb ? RoundedShare(std::int64_t{track} * firstIndex, totalCount) : 0;

  auto image = target != nullptr ? platform::CreateImage(w, h) : nullptr;
  if (image) platform::DrawBox(*image, {0, 0}, {w - 1, h - 1}, platform::kLightGrey);
  const platform::MouseState mouse = platform::Services().PollMouse();
  int step = 0;

  using namespace platform;
  Colour upBox = kLightGrey, upChevron = kLightGrey, thumbFill = kBlue, thumbOutline = kLightGrey,
         downBox = kLightGrey, downChevron = kLightGrey;
  const std::int64_t left = std::int64_t{originX} + x;
  const std::int64_t top = std::int64_t{originY} + y;
  const bool inColumns = left <= mouse.x && mouse.x <= left + w - 1;
  const bool pressed = (mouse.buttons & 1) != 0;
  auto inRows = [&](std::int64_t first, std::int64_t last) {
    return inColumns && first <= mouse.y && mouse.y <= last;
  };
  if (inRows(top, top + 19)) {
    upBox = kLightCyan, upChevron = kWhite;
    if (pressed) upBox = kLightRed, step = -1;
  }
  if (hasThumb && inRows(top + 20 + offset, top + 19 + offset + length)) {
    // Both row limits are inclusive: offset 32 and length 58 cover rows 52 to 109. A length of 0
    // puts the last row before the first, so nothing is hit.
    thumbFill = kLightBlue, thumbOutline = kLightCyan;
    if (pressed) thumbOutline = kRed;
  }
  // Tested after the up arrow, so where a height below 40 makes the two arrows overlap, the down
  // arrow decides the step.
  if (inRows(top + h - 20, top + h - 1)) {
    downBox = kLightCyan, downChevron = kWhite;
    if (pressed) downBox = kLightRed, step = +1;
  }

  if (image) {
    platform::Image& bar = *image;
    platform::DrawBox(bar, {1, 0}, {18, 19}, upBox);
    platform::DrawLine(bar, {4, 15}, {9, 5}, upChevron);
    platform::DrawLine(bar, {14, 15}, {9, 5}, upChevron);
    if (hasThumb) {
      const std::int64_t thumbTop = std::int64_t{20} + offset;
      // One past the thumb's last row, hence the - 1 for the fill; the outline sits two pixels
      // inside it on every side.
      const std::int64_t thumbEnd = thumbTop + length;
      platform::DrawFilledBox(bar, {1, HeldInInt(thumbTop)}, {18, HeldInInt(thumbEnd - 1)},
                              thumbFill);
      platform::DrawBox(bar, {3, HeldInInt(thumbTop + 2)}, {16, HeldInInt(thumbEnd - 3)},
                        thumbOutline);
    }
    platform::DrawBox(bar, {1, h - 20}, {18, h - 2}, downBox);
    platform::DrawLine(bar, {4, h - 15}, {9, h - 5}, downChevron);
    platform::DrawLine(bar, {14, h - 15}, {9, h - 5}, downChevron);
    platform::Blit(*target, x, y, bar);
  }
  return step;
}

}  // namespace controls
