/*
 * Turns a list's position into a thumb on a scroll bar, tests the pointer against the bar's parts
 * and draws it. ScrollBarThumb does the arithmetic alone; ScrollBarParts takes its span, polls the
 * mouse, and uses one set of tests for both the colours and the returned hit. ScrollBar joins the
 * two and reduces the hit to a step of -1, 0 or +1. Nothing is kept between calls, so the caller
 * owns the first index and applies the step itself.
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
  // Both callers rule out a zero totalCount first. The clamp is done while the value is still a
  // double, since casting one beyond int's range is undefined.
  const double share = std::nearbyint(static_cast<double>(numerator) / totalCount);
  return static_cast<int>(std::clamp(share, double{INT_MIN}, double{INT_MAX}));
}

}  // namespace

int ScrollBar(platform::Target& target, int x, int y, int w, int h, int originX, int originY,
              int visibleCount, int totalCount, int firstIndex) {
  return ScrollBar(&target, x, y, w, h, originX, originY, visibleCount, totalCount, firstIndex);
}

ThumbSpan ScrollBarThumb(int track, int visibleCount, int totalCount, int firstIndex,
                         int minThumb) {
  // An empty list has no thumb: its length and offset would be 0 / 0.
  if (totalCount == 0) return {};
  ThumbSpan thumb{true, RoundedShare(std::int64_t{track} * firstIndex, totalCount),
                  RoundedShare(std::int64_t{track} * visibleCount, totalCount)};
  if (minThumb > 0 && thumb.length < minThumb) {
    // Long enough to take hold of; it then runs over what the track leaves beside it.
    thumb.length = std::min(minThumb, std::max(track, 0));
    // The highest first index when the list is scrolled to its end. With track 160, 10 of 1000
    // shown and minThumb 10, the length 2 becomes 10; first index 990 then gives 150 * 990 / 990 =
    // 150, so the thumb ends exactly at row 160.
    const int beyond = totalCount - visibleCount;
    thumb.offset =
        beyond > 0 ? RoundedShare(std::int64_t{track - thumb.length} * firstIndex, beyond) : 0;
  }
  return thumb;
}

int ScrollBar(platform::Target* target, int x, int y, int w, int h, int originX, int originY,
              int visibleCount, int totalCount, int firstIndex) {
  const ScrollBarHit hit =
      ScrollBarParts(target, x, y, w, h, originX, originY,
                     ScrollBarThumb(h - 40, visibleCount, totalCount, firstIndex, 0));
  // The button may be down anywhere, so a press off both arrows, on the thumb or track too, also
  // gives 0.
  if (!hit.pressed) return 0;
  // The down area is tested last: it decides when the two overlap (a bar under 40 rows).
  return hit.down ? +1 : hit.up ? -1 : 0;
}

ScrollBarHit ScrollBarParts(platform::Target* target, int x, int y, int w, int h, int originX,
                            int originY, const ThumbSpan& thumb) {
  // Null without a target or when creation fails; the hit tests below run all the same.
  auto image = target != nullptr ? platform::CreateImage(w, h) : nullptr;
  if (image) platform::DrawBox(*image, {0, 0}, {w - 1, h - 1}, platform::kLightGrey);
  const platform::MouseState mouse = platform::Services().PollMouse();
  ScrollBarHit hit;

  using namespace platform;
  Colour upBox = kLightGrey, upChevron = kLightGrey, thumbFill = kBlue, thumbOutline = kLightGrey,
         downBox = kLightGrey, downChevron = kLightGrey;
  const std::int64_t left = std::int64_t{originX} + x;
  const std::int64_t top = std::int64_t{originY} + y;
  const bool inColumns = left <= mouse.x && mouse.x <= left + w - 1;
  hit.pressed = (mouse.buttons & 1) != 0;
  auto inRows = [&](std::int64_t first, std::int64_t last) {
    return inColumns && first <= mouse.y && mouse.y <= last;
  };
  // Screen rows, summed in 64 bits because an offset can lie at the end of int. A length of 0 puts
  // thumbLast above thumbTop, so no row matches.
  const std::int64_t thumbTop = top + 20 + thumb.offset;
  const std::int64_t thumbLast = thumbTop + thumb.length - 1;
  if (inRows(top, top + 19)) {
    hit.up = true;
    upBox = kLightCyan, upChevron = kWhite;
    if (hit.pressed) upBox = kLightRed;
  }
  if (thumb.shown && inRows(thumbTop, thumbLast)) {
    hit.thumb = true;
    thumbFill = kLightBlue, thumbOutline = kLightCyan;
    if (hit.pressed) thumbOutline = kRed;
  }
  if (inRows(top + h - 20, top + h - 1)) {
    hit.down = true;
    downBox = kLightCyan, downChevron = kWhite;
    if (hit.pressed) downBox = kLightRed;
  }
  // With no thumb shown the span is all zeros and thumbTop is the track's first row, so the whole
  // track counts as below.
  if (!hit.up && !hit.down && !hit.thumb && inRows(top + 20, top + h - 21)) {
    (mouse.y < thumbTop ? hit.above : hit.below) = true;
  }

  if (image) {
    platform::Image& bar = *image;
    platform::DrawBox(bar, {1, 0}, {18, 19}, upBox);
    platform::DrawLine(bar, {4, 15}, {9, 5}, upChevron);
    platform::DrawLine(bar, {14, 15}, {9, 5}, upChevron);
    if (thumb.shown) {
      const std::int64_t barTop = std::int64_t{20} + thumb.offset;
      const std::int64_t barEnd = barTop + thumb.length;
      platform::DrawFilledBox(bar, {1, HeldInInt(barTop)}, {18, HeldInInt(barEnd - 1)}, thumbFill);
      platform::DrawBox(bar, {3, HeldInInt(barTop + 2)}, {16, HeldInInt(barEnd - 3)}, thumbOutline);
    }
    platform::DrawBox(bar, {1, h - 20}, {18, h - 2}, downBox);
    platform::DrawLine(bar, {4, h - 15}, {9, h - 5}, downChevron);
    platform::DrawLine(bar, {14, h - 15}, {9, h - 5}, downChevron);
    platform::Blit(*target, x, y, bar);
  }
  return hit;
}

}  // namespace controls
