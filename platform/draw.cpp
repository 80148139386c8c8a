#include "platform/draw.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace platform {
namespace {

#include "platform/builtin_font.inc"

int SaturatedSum(int a, int b) { return HeldInInt(std::int64_t{a} + b); }

// How each primitive enters an image's drawing record (see DrawingRecord): its tag, then its
// arguments as given, so that equal records come only from equal drawing. ReplayDrawing reads
// them back in the same order.
enum class Drawn : std::uint8_t { kLine, kBox, kFilledBox, kPixel, kCircle, kBitmap, kText, kBlit };

// Adds a primitive to the target's record, when it keeps one, with add. True when the target
// puts off its drawing, so that the primitive draws nothing now. A primitive the record cannot
// take is drawn at once, after all that the record held; the record is then given up.
template <typename Add>
bool Recorded(WriteScope& scope, Add add) {
  DrawingRecord* record = scope.Record();
  if (record == nullptr) return false;
  const std::size_t size = record->Size();
  if (add(*record)) return scope.Deferred();
  record->Truncate(size);
  scope.Realize();
  record->Forget();
  return false;
}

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
  if (Recorded(scope,
               [&](DrawingRecord& r) { return r.Add(Drawn::kLine, a, b, colour, corner); })) {
    return;
  }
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
  if (Recorded(scope, [&](DrawingRecord& r) { return r.Add(Drawn::kBox, a, b, colour, corner); })) {
    return;
  }
  b = SecondCorner(a, b, corner);
  HorizontalRun(target, scope, a.x, b.x, a.y, colour);
  HorizontalRun(target, scope, a.x, b.x, b.y, colour);
  VerticalRun(target, scope, a.x, a.y, b.y, colour);
  VerticalRun(target, scope, b.x, a.y, b.y, colour);
}

void DrawFilledBox(Target& target, Point a, Point b, Colour colour, Corner corner) {
  WriteScope scope(target);
  if (Recorded(scope,
               [&](DrawingRecord& r) { return r.Add(Drawn::kFilledBox, a, b, colour, corner); })) {
    return;
  }
  b = SecondCorner(a, b, corner);
  const int y0 = std::max(std::min(a.y, b.y), 0);
  const int y1 = std::min(std::max(a.y, b.y), target.Height() - 1);
  if (y0 <= y1 && std::min(a.x, b.x) <= 0 && std::max(a.x, b.x) >= target.Width() - 1) {
    if (scope.Guarded()) {
      // A frame loop clears the screen's work area in every frame, nearly always over rows that
      // hold just that colour: a row left as it was need not be compared for the refresh.
      // A row the screen knows to be of that colour since its last fill is not even read.
      const auto width = static_cast<std::size_t>(target.Width());
      for (int y = y0; y <= y1; ++y) {
        std::uint8_t* row = scope.Row(y);
        if (scope.KnownSolid(y, colour) ||
            (row[0] == colour && std::memcmp(row, row + 1, width - 1) == 0)) {
          scope.Kept(y, y);
        } else {
          std::memset(row, colour, width);
          scope.Touch(y, y);
        }
      }
      scope.Solid(y0, y1, colour);
      return;
    }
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
  if (Recorded(scope, [&](DrawingRecord& r) { return r.Add(Drawn::kPixel, x, y, colour); })) return;
  scope.Row(y)[x] = colour;
  scope.Touch(y, y);
}

void DrawFilledCircle(Target& target, Point centre, int radius, Colour colour) {
  if (radius < 0) return;
  WriteScope scope(target);
  if (Recorded(scope,
               [&](DrawingRecord& r) { return r.Add(Drawn::kCircle, centre, radius, colour); })) {
    return;
  }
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
  if (Recorded(scope, [&](DrawingRecord& r) {
        return r.Add(Drawn::kBitmap, x, y, height, colour) &&
               r.Append(rows, static_cast<std::size_t>(height));
      })) {
    return;
  }
  PaintCell(target, scope, x, y, rows, rowFrom, rowTo, colour);
  scope.Touch(y + rowFrom, y + rowTo);
}

namespace {

// Paints characters firstChar..lastChar of a text at x, y (already known to reach the target),
// character i's glyph at glyph(i).
template <typename Glyph>
void PaintText(Target& target, WriteScope& scope, int x, int y, Colour colour,
               std::int64_t firstChar, std::int64_t lastChar, Glyph glyph) {
  const int rowFrom = std::max(0, -y);
  const int rowTo = std::min(kGlyphHeight - 1, target.Height() - 1 - y);
  for (std::int64_t i = firstChar; i <= lastChar; ++i) {
    PaintCell(target, scope, static_cast<int>(x + 8 * i), y, glyph(i), rowFrom, rowTo, colour);
  }
  scope.Touch(y + rowFrom, y + rowTo);
}

// Copies a w×h picture of pixels (rows one after the other) onto an unguarded target at x, y;
// rows rowFrom..rowTo and columns colFrom..colTo of it are those on the target. upward: the
// picture is the target's own, moved down, so rows go from the bottom up; the runs of one row
// may overlap (hence memmove).
void CopyRows(WriteScope& scope, int x, int y, int w, const std::uint8_t* pixels, int colFrom,
              int colTo, int rowFrom, int rowTo, bool upward = false) {
  const auto count = static_cast<std::size_t>(colTo - colFrom + 1);
  for (int n = 0; n <= rowTo - rowFrom; ++n) {
    const int r = upward ? rowTo - n : rowFrom + n;
    std::memmove(scope.Row(y + r) + x + colFrom,
                 pixels + static_cast<std::ptrdiff_t>(r) * w + colFrom, count);
  }
  scope.Touch(y + rowFrom, y + rowTo);
}

// The part of a w×h picture at x, y that lies on target: false when none does.
bool BlitClip(const Target& target, int x, int y, int w, int h, int& colFrom, int& colTo,
              int& rowFrom, int& rowTo) {
  if (x >= target.Width() || y >= target.Height() || x <= -w || y <= -h) return false;
  colFrom = std::max(0, -x);
  colTo = std::min(w - 1, target.Width() - 1 - x);
  rowFrom = std::max(0, -y);
  rowTo = std::min(h - 1, target.Height() - 1 - y);
  return true;
}

}  // namespace

void DrawText(Target& target, int x, int y, std::string_view bytes, Colour colour) {
  const GlyphTable& font = ScreenFont();
  if (bytes.empty() || y <= -kGlyphHeight || y >= target.Height()) return;
  // Characters wholly left or right of the target are skipped without a look.
  const std::int64_t firstChar = x >= 0 ? 0 : (-std::int64_t{x}) / 8;
  const std::int64_t lastChar =
      std::min<std::int64_t>(static_cast<std::int64_t>(bytes.size()) - 1,
                             FloorDiv(std::int64_t{target.Width()} - 1 - x, 8));
  if (firstChar > lastChar) return;
  auto glyph = [&](std::int64_t i) {
    return font.data() + kGlyphHeight * static_cast<std::uint8_t>(bytes[i]);
  };
  WriteScope scope(target);
  // The glyphs painted, not the bytes: the table may change between two drawings.
  if (Recorded(scope, [&](DrawingRecord& r) {
        if (!r.Add(Drawn::kText, x, y, colour, firstChar, lastChar)) return false;
        for (std::int64_t i = firstChar; i <= lastChar; ++i) {
          if (!r.Append(glyph(i), kGlyphHeight)) return false;
        }
        return true;
      })) {
    return;
  }
  PaintText(target, scope, x, y, colour, firstChar, lastChar, glyph);
}

void Blit(Target& target, int x, int y, const Image& image) {
  int colFrom = 0, colTo = 0, rowFrom = 0, rowTo = 0;
  if (!BlitClip(target, x, y, image.Width(), image.Height(), colFrom, colTo, rowFrom, rowTo)) {
    return;
  }
  WriteScope scope(target);
  // The picture's pixels, whatever drew them (reading them draws a picture that put its drawing
  // off): a record must draw without the picture, which its owner frees.
  if (Recorded(scope, [&](DrawingRecord& r) {
        // Drawn first, if it put its drawing off: a picture blitted onto itself must replay its
        // record as it was before this blit, not half-way through it.
        image.DrawPutOff();
        if (!r.Add(Drawn::kBlit, x, y, image.Width(), image.Height())) return false;
        for (int row = 0; row < image.Height(); ++row) {
          if (!r.Append(image.Row(row), static_cast<std::size_t>(image.Width()))) return false;
        }
        return true;
      })) {
    return;
  }
  const auto count = static_cast<std::size_t>(colTo - colFrom + 1);
  // A picture blitted onto itself lower down is copied from the bottom up, so that no row is read
  // after it was written over; within a row the runs may overlap (hence memmove).
  const bool upward = static_cast<const Target*>(&image) == &target && y > 0;
  auto nth = [&](int n) { return upward ? rowTo - n : rowFrom + n; };
  if (scope.Guarded()) {
    // Frame loops copy the same picture to the screen frame after frame; see DrawFilledBox.
    // The same recorded picture over rows unchanged since is not even looked at, nor is a row
    // the target knows to hold this image row as it is now.
    if (scope.KnownBlit(image, x, y, colFrom, colTo, rowFrom, rowTo)) {
      scope.Kept(y + rowFrom, y + rowTo);
      return;
    }
    scope.Copied(y + rowFrom, y + rowTo, image, y, x, colFrom, colTo);
    for (int n = 0; n <= rowTo - rowFrom; ++n) {
      const int r = nth(n);
      // Only the screen knows copied rows, and it is never a picture blitted onto itself.
      const int known =
          upward ? 0 : scope.KnownCopies(y + r, rowTo - r + 1, image, r, x, colFrom, colTo);
      if (known > 0) {
        scope.Kept(y + r, y + r + known - 1);
        n += known - 1;
        continue;
      }
      std::uint8_t* out = scope.Row(y + r) + x + colFrom;
      const std::uint8_t* in = image.Row(r) + colFrom;
      if (std::memcmp(out, in, count) == 0) {
        scope.Kept(y + r, y + r);
      } else {
        std::memmove(out, in, count);
        scope.Touch(y + r, y + r);
      }
    }
    return;
  }
  CopyRows(scope, x, y, image.Width(), image.Row(0), colFrom, colTo, rowFrom, rowTo, upward);
}

bool GrabScreen(Image& image, const Screen& screen, int screenX, int screenY) {
  if (screenX < 0 || screenY < 0 || screenX > screen.Width() - image.Width() ||
      screenY > screen.Height() - image.Height()) {
    return false;
  }
  WriteScope scope(image);
  scope.Realize();
  if (DrawingRecord* record = scope.Record()) record->Forget();
  const auto count = static_cast<std::size_t>(image.Width());
  for (int r = 0; r < image.Height(); ++r) {
    std::memcpy(scope.Row(r), screen.Row(screenY + r) + screenX, count);
  }
  scope.Touch(0, image.Height() - 1);
  return true;
}

namespace {

// Reads a record back in the order the primitives added to it.
class RecordReader {
 public:
  explicit RecordReader(const DrawingRecord& record)
      : at_(record.Data()), end_(record.Data() + record.Size()) {}
  bool Done() const { return at_ == end_; }
  template <typename T>
  T Take() {
    T value;
    std::memcpy(&value, Skip(sizeof value), sizeof value);
    return value;
  }
  const std::uint8_t* Skip(std::size_t size) {
    const std::uint8_t* from = at_;
    at_ += size;
    return from;
  }

 private:
  const std::uint8_t* at_;
  const std::uint8_t* end_;
};

}  // namespace

void ReplayDrawing(Target& target, const DrawingRecord& record) {
  RecordReader in(record);
  while (!in.Done()) {
    const auto drawn = in.Take<Drawn>();
    switch (drawn) {
      case Drawn::kLine:
      case Drawn::kBox:
      case Drawn::kFilledBox: {
        const auto a = in.Take<Point>();
        const auto b = in.Take<Point>();
        const auto colour = in.Take<Colour>();
        const auto corner = in.Take<Corner>();
        if (drawn == Drawn::kLine) {
          DrawLine(target, a, b, colour, corner);
        } else if (drawn == Drawn::kBox) {
          DrawBox(target, a, b, colour, corner);
        } else {
          DrawFilledBox(target, a, b, colour, corner);
        }
        break;
      }
      case Drawn::kPixel: {
        const int x = in.Take<int>();
        const int y = in.Take<int>();
        DrawPixel(target, x, y, in.Take<Colour>());
        break;
      }
      case Drawn::kCircle: {
        const auto centre = in.Take<Point>();
        const int radius = in.Take<int>();
        DrawFilledCircle(target, centre, radius, in.Take<Colour>());
        break;
      }
      case Drawn::kBitmap: {
        const int x = in.Take<int>();
        const int y = in.Take<int>();
        const int height = in.Take<int>();
        const auto colour = in.Take<Colour>();
        DrawBitmap8(target, x, y, in.Skip(static_cast<std::size_t>(height)), height, colour);
        break;
      }
      case Drawn::kText: {
        const int x = in.Take<int>();
        const int y = in.Take<int>();
        const auto colour = in.Take<Colour>();
        const auto firstChar = in.Take<std::int64_t>();
        const auto lastChar = in.Take<std::int64_t>();
        const std::uint8_t* glyphs =
            in.Skip(static_cast<std::size_t>(lastChar - firstChar + 1) * kGlyphHeight);
        WriteScope scope(target);
        PaintText(target, scope, x, y, colour, firstChar, lastChar,
                  [&](std::int64_t i) { return glyphs + (i - firstChar) * kGlyphHeight; });
        break;
      }
      case Drawn::kBlit: {
        const int x = in.Take<int>();
        const int y = in.Take<int>();
        const int w = in.Take<int>();
        const int h = in.Take<int>();
        const std::uint8_t* pixels = in.Skip(static_cast<std::size_t>(w) * h);
        int colFrom = 0, colTo = 0, rowFrom = 0, rowTo = 0;
        if (BlitClip(target, x, y, w, h, colFrom, colTo, rowFrom, rowTo)) {
          WriteScope scope(target);
          CopyRows(scope, x, y, w, pixels, colFrom, colTo, rowFrom, rowTo);
        }
        break;
      }
    }
  }
}

}  // namespace platform
