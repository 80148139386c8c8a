#include "platform/draw.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace platform {
namespace {

#include "platform/builtin_font.inc"

int SaturatedSum(int a, int b) { return HeldInInt(std::int64_t{a} + b); }

// Wide enough for the product of two differences of ints, doubled.
__extension__ using Wide = __int128;

Point SecondCorner(Point a, Point b, Corner corner) {
  if (corner == Corner::kAbsolute) return b;
  return {SaturatedSum(a.x, b.x), SaturatedSum(a.y, b.y)};
}

// Horizontal run x0..x1 (inclusive, any order) on row y, clipped.
// Runs take 64-bit ends so that callers may add offsets to any int without overflow.
void HorizontalRun(Target& target, WriteScope& scope, std::int64_t x0, std::int64_t x1,
                   std::int64_t y, Colour colour) {
  if (y < 0 || y >= target.Height()) return;
  if (x0 > x1) std::swap(x0, x1);
  x0 = std::max<std::int64_t>(x0, 0);
  x1 = std::min<std::int64_t>(x1, target.Width() - 1);
  if (x0 > x1) return;
  std::memset(scope.Row(static_cast<int>(y)) + x0, colour, static_cast<std::size_t>(x1 - x0 + 1));
  scope.Touch(static_cast<int>(y), static_cast<int>(y));
}

void VerticalRun(Target& target, WriteScope& scope, std::int64_t x, std::int64_t y0,
                 std::int64_t y1, Colour colour) {
  if (x < 0 || x >= target.Width()) return;
  if (y0 > y1) std::swap(y0, y1);
  y0 = std::max<std::int64_t>(y0, 0);
  y1 = std::min<std::int64_t>(y1, target.Height() - 1);
  if (y0 > y1) return;
  for (auto y = y0; y <= y1; ++y) scope.Row(static_cast<int>(y))[x] = colour;
  scope.Touch(static_cast<int>(y0), static_cast<int>(y1));
}

// Floor of n / d for d > 0.
std::int64_t FloorDiv(std::int64_t n, std::int64_t d) {
  std::int64_t q = n / d;
  if ((n % d != 0) && (n < 0)) --q;
  return q;
}

// Expands a glyph row byte to eight 0x00/0xFF bytes, bit 0 first, so that text is drawn eight
// pixels at a time with one select instead of a branch per bit.
struct ExpandTable {
  std::array<std::uint64_t, 256> masks{};
  ExpandTable() {
    for (int bits = 0; bits < 256; ++bits) {
      std::uint8_t bytes[8];
      for (int b = 0; b < 8; ++b) bytes[b] = (bits >> b) & 1 ? 0xFF : 0x00;
      std::memcpy(&masks[bits], bytes, 8);
    }
  }
};
const ExpandTable kExpand;

// Keeps only the bytes of a mask for columns first..last (0..7) of a glyph cell.
std::uint64_t ColumnMask(int first, int last) {
  std::uint8_t bytes[8];
  for (int b = 0; b < 8; ++b) bytes[b] = (b >= first && b <= last) ? 0xFF : 0x00;
  std::uint64_t mask;
  std::memcpy(&mask, bytes, 8);
  return mask;
}

GlyphTable& MutableScreenFont() {
  static GlyphTable font = [] {
    GlyphTable table{};
    std::memcpy(table.data(), kBuiltinGlyphs, table.size());
    return table;
  }();
  return font;
}

}  // namespace

GlyphTable& ScreenFont() { return MutableScreenFont(); }

const GlyphTable& BuiltinFont() {
  static const GlyphTable font = [] {
    GlyphTable table{};
    std::memcpy(table.data(), kBuiltinGlyphs, table.size());
    return table;
  }();
  return font;
}

void DrawLine(Target& target, Point a, Point b, Colour colour, Corner corner) {
  WriteScope scope(target);
  b = SecondCorner(a, b, corner);
  if (a.y == b.y) {
    HorizontalRun(target, scope, a.x, b.x, a.y, colour);
    return;
  }
  if (a.x == b.x) {
    VerticalRun(target, scope, a.x, a.y, b.y, colour);
    return;
  }
  // The minor coordinate of each step along the major axis is computed directly, rounding
  // halves up, so only the steps inside the target are visited however long the line is.
  const bool xMajor = std::llabs(std::int64_t{b.x} - a.x) >= std::llabs(std::int64_t{b.y} - a.y);
  // In (major, minor) terms, walked from the lower major end.
  std::int64_t major0 = xMajor ? a.x : a.y, minor0 = xMajor ? a.y : a.x;
  std::int64_t major1 = xMajor ? b.x : b.y, minor1 = xMajor ? b.y : b.x;
  if (major1 < major0) std::swap(major0, major1), std::swap(minor0, minor1);
  const std::int64_t span = major1 - major0;  // > 0: the line is neither point nor axis-aligned
  const std::int64_t rise = minor1 - minor0;
  const std::int64_t majorLimit = (xMajor ? target.Width() : target.Height()) - 1;
  const std::int64_t minorLimit = (xMajor ? target.Height() : target.Width()) - 1;
  for (std::int64_t major = std::max<std::int64_t>(major0, 0);
       major <= std::min(major1, majorLimit); ++major) {
    // 128 bits: a line between far-off points multiplies two 33-bit differences.
    const Wide numerator = static_cast<Wide>(2) * (major - major0) * rise + span;
    Wide quotient = numerator / (2 * span);
    if (numerator % (2 * span) != 0 && numerator < 0) --quotient;
    const std::int64_t minor = minor0 + static_cast<std::int64_t>(quotient);
    if (minor < 0 || minor > minorLimit) continue;
    const int x = static_cast<int>(xMajor ? major : minor);
    const int y = static_cast<int>(xMajor ? minor : major);
    scope.Row(y)[x] = colour;
    scope.Touch(y, y);
  }
}

void DrawBox(Target& target, Point a, Point b, Colour colour, Corner corner) {
  WriteScope scope(target);
  b = SecondCorner(a, b, corner);
  HorizontalRun(target, scope, a.x, b.x, a.y, colour);
  HorizontalRun(target, scope, a.x, b.x, b.y, colour);
  VerticalRun(target, scope, a.x, a.y, b.y, colour);
  VerticalRun(target, scope, b.x, a.y, b.y, colour);
}

void DrawFilledBox(Target& target, Point a, Point b, Colour colour, Corner corner) {
  WriteScope scope(target);
  b = SecondCorner(a, b, corner);
  const int y0 = std::max(std::min(a.y, b.y), 0);
  const int y1 = std::min(std::max(a.y, b.y), target.Height() - 1);
  if (y0 <= y1 && std::min(a.x, b.x) <= 0 && std::max(a.x, b.x) >= target.Width() - 1) {
    // Whole rows lie next to each other: one fill does them all.
    std::memset(scope.Row(y0), colour, static_cast<std::size_t>(y1 - y0 + 1) * target.Width());
    scope.Touch(y0, y1);
    return;
  }
  for (int y = y0; y <= y1; ++y) HorizontalRun(target, scope, a.x, b.x, y, colour);
}

void DrawPixel(Target& target, int x, int y, Colour colour) {
  if (!target.Contains(x, y)) return;
  WriteScope scope(target);
  scope.Row(y)[x] = colour;
  scope.Touch(y, y);
}

void DrawFilledCircle(Target& target, Point centre, int radius, Colour colour) {
  if (radius < 0) return;
  WriteScope scope(target);
  const std::int64_t r2 = std::int64_t{radius} * radius;
  const std::int64_t dyFrom =
      std::max<std::int64_t>(-std::int64_t{radius}, -std::int64_t{centre.y});
  const std::int64_t dyTo =
      std::min<std::int64_t>(radius, std::int64_t{target.Height()} - 1 - centre.y);
  for (std::int64_t dy = dyFrom; dy <= dyTo; ++dy) {
    // The widest half-width whose end pixel still lies within the radius.
    const std::int64_t rest = r2 - dy * dy;
    auto half = static_cast<std::int64_t>(std::sqrt(static_cast<double>(rest)));
    while (half * half > rest) --half;
    while ((half + 1) * (half + 1) <= rest) ++half;
    HorizontalRun(target, scope, centre.x - half, centre.x + half, centre.y + dy, colour);
  }
}

namespace {

// Paints glyph rows rowFrom..rowTo (already clipped vertically) of the cell at cellX, y.
void PaintCell(Target& target, WriteScope& scope, int cellX, int y, const std::uint8_t* rows,
               int rowFrom, int rowTo, Colour colour) {
  const int width = target.Width();
  if (cellX <= -8 || cellX >= width) return;
  std::uint64_t paint;
  std::memset(&paint, colour, sizeof paint);
  if (cellX >= 0 && cellX + 8 <= width) {
    for (int r = rowFrom; r <= rowTo; ++r) {
      const std::uint64_t mask = kExpand.masks[rows[r]];
      if (mask == 0) continue;
      std::uint8_t* dst = scope.Row(y + r) + cellX;
      std::uint64_t cell;
      std::memcpy(&cell, dst, 8);
      cell = (cell & ~mask) | (paint & mask);
      std::memcpy(dst, &cell, 8);
    }
    return;
  }
  const int first = std::max(0, -cellX);
  const int last = std::min(7, width - 1 - cellX);
  const std::uint64_t keep = ColumnMask(first, last);
  for (int r = rowFrom; r <= rowTo; ++r) {
    const std::uint64_t mask = kExpand.masks[rows[r]] & keep;
    if (mask == 0) continue;
    std::uint8_t* row = scope.Row(y + r);
    std::uint8_t maskBytes[8];
    std::memcpy(maskBytes, &mask, 8);
    for (int b = first; b <= last; ++b) {
      if (maskBytes[b]) row[cellX + b] = colour;
    }
  }
}

}  // namespace

void DrawBitmap8(Target& target, int x, int y, const std::uint8_t* rows, int height,
                 Colour colour) {
  if (height <= 0 || y <= -height || y >= target.Height()) return;
  const int rowFrom = std::max(0, -y);
  const int rowTo = std::min(height - 1, target.Height() - 1 - y);
  WriteScope scope(target);
  PaintCell(target, scope, x, y, rows, rowFrom, rowTo, colour);
  scope.Touch(y + rowFrom, y + rowTo);
}

void DrawText(Target& target, int x, int y, std::string_view bytes, Colour colour) {
  const GlyphTable& font = ScreenFont();
  if (bytes.empty() || y <= -kGlyphHeight || y >= target.Height()) return;
  const int rowFrom = std::max(0, -y);
  const int rowTo = std::min(kGlyphHeight - 1, target.Height() - 1 - y);
  // Characters wholly left or right of the target are skipped without a look.
  const std::int64_t firstChar = x >= 0 ? 0 : (-std::int64_t{x}) / 8;
  const std::int64_t lastChar =
      std::min<std::int64_t>(static_cast<std::int64_t>(bytes.size()) - 1,
                             FloorDiv(std::int64_t{target.Width()} - 1 - x, 8));
  if (firstChar > lastChar) return;
  WriteScope scope(target);
  for (std::int64_t i = firstChar; i <= lastChar; ++i) {
    const std::uint8_t* glyph = font.data() + kGlyphHeight * static_cast<std::uint8_t>(bytes[i]);
    PaintCell(target, scope, static_cast<int>(x + 8 * i), y, glyph, rowFrom, rowTo, colour);
  }
  scope.Touch(y + rowFrom, y + rowTo);
}

void Blit(Target& target, int x, int y, const Image& image) {
  if (x >= target.Width() || y >= target.Height() || x <= -image.Width() || y <= -image.Height()) {
    return;
  }
  const int colFrom = std::max(0, -x);
  const int colTo = std::min(image.Width() - 1, target.Width() - 1 - x);
  const int rowFrom = std::max(0, -y);
  const int rowTo = std::min(image.Height() - 1, target.Height() - 1 - y);
  WriteScope scope(target);
  const auto count = static_cast<std::size_t>(colTo - colFrom + 1);
  // A picture blitted onto itself lower down is copied from the bottom up, so that no row is read
  // after it was written over; within a row the runs may overlap (hence memmove).
  const bool upward = static_cast<const Target*>(&image) == &target && y > 0;
  for (int n = 0; n <= rowTo - rowFrom; ++n) {
    const int r = upward ? rowTo - n : rowFrom + n;
    std::uint8_t* to = scope.Row(y + r) + x + colFrom;
    const std::uint8_t* from = image.Row(r) + colFrom;
    // A row already as the picture has it is not written, so not touched: a picture drawn
    // again over itself (each frame of a dialog) touches only the rows that changed, and the
    // screen compares only those with what the display took.
    if (std::memcmp(to, from, count) == 0) continue;
    std::memmove(to, from, count);
    scope.Touch(y + r, y + r);
  }
}

bool GrabScreen(Image& image, const Screen& screen, int screenX, int screenY) {
  if (screenX < 0 || screenY < 0 || screenX > screen.Width() - image.Width() ||
      screenY > screen.Height() - image.Height()) {
    return false;
  }
  WriteScope scope(image);
  const auto count = static_cast<std::size_t>(image.Width());
  for (int r = 0; r < image.Height(); ++r) {
    std::memcpy(scope.Row(r), screen.Row(screenY + r) + screenX, count);
  }
  scope.Touch(0, image.Height() - 1);
  return true;
}

}  // namespace platform
