#pragma once

#include <cstdint>
#include <memory>

#include "platform/palette.h"

namespace platform {

// Used wherever a drawing call names no colour.
constexpr Colour kDefaultColour = kWhite;

struct Point {
  int x = 0;
  int y = 0;
};

// A rectangle of 8-bit palette indices that every primitive draws into alike: the screen or an
// off-screen Image. Coordinates count from the top-left pixel; drawing is clipped to it.
class Target {
 public:
  Target(const Target&) = delete;
  Target& operator=(const Target&) = delete;
  virtual ~Target() = default;

  int Width() const { return width_; }
  int Height() const { return height_; }
  bool Contains(int x, int y) const { return x >= 0 && y >= 0 && x < width_ && y < height_; }

  // Row y's first pixel; y must lie inside.
  std::uint8_t* Row(int y) { return pixels_ + static_cast<std::ptrdiff_t>(y) * width_; }
  const std::uint8_t* Row(int y) const { return pixels_ + static_cast<std::ptrdiff_t>(y) * width_; }
  // The pixel at (x, y), or 0 outside.
  Colour At(int x, int y) const { return Contains(x, y) ? Row(y)[x] : 0; }

 protected:
  // A guarded target (the screen) is told about every write through BeginWrite and EndWrite;
  // images are not, which keeps small primitives on images free of calls.
  Target(int width, int height, std::uint8_t* pixels, bool guarded = false)
      : width_(width), height_(height), pixels_(pixels), guarded_(guarded) {}

  // Every primitive brackets its writes with these. The screen uses them to guard and mark its
  // rows.
  struct WrittenRows {
    // Rows first..last were touched (none when first > last); of them, only rows
    // firstAltered..lastAltered may have changed.
    int first = 1 << 30;
    int last = -(1 << 30);
    int firstAltered = 1 << 30;
    int lastAltered = -(1 << 30);
    // A fill left rows firstSolid..lastSolid wholly of solidColour.
    int firstSolid = 1 << 30;
    int lastSolid = -(1 << 30);
    Colour solidColour = 0;
  };
  virtual void BeginWrite() {}
  virtual void EndWrite(const WrittenRows& rows) { (void)rows; }
  // Whether row y is known to hold colour in every pixel, so that a fill need not read it.
  virtual bool KnownSolid(int y, Colour colour) const {
    (void)y;
    (void)colour;
    return false;
  }

 private:
  friend class WriteScope;
  int width_;
  int height_;
  std::uint8_t* pixels_;
  bool guarded_;
};

// Brackets one primitive's writes to a target; records the rows it touched.
class WriteScope {
 public:
  explicit WriteScope(Target& target) : target_(target) {
    if (target_.guarded_) target_.BeginWrite();
  }
  ~WriteScope() {
    if (target_.guarded_) target_.EndWrite(rows_);
  }
  WriteScope(const WriteScope&) = delete;
  WriteScope& operator=(const WriteScope&) = delete;

  // Whether the target wants to know which rows really changed (the screen): then a primitive
  // may test a row before writing it and report the rows it left as they were with Kept.
  bool Guarded() const { return target_.guarded_; }

  void Touch(int firstRow, int lastRow) {
    Kept(firstRow, lastRow);
    if (firstRow < rows_.firstAltered) rows_.firstAltered = firstRow;
    if (lastRow > rows_.lastAltered) rows_.lastAltered = lastRow;
  }
  // Rows written with the pixels they already held.
  void Kept(int firstRow, int lastRow) {
    if (firstRow < rows_.first) rows_.first = firstRow;
    if (lastRow > rows_.last) rows_.last = lastRow;
  }
  // For a fill of whole rows on a guarded target: rows firstRow..lastRow now hold colour alone.
  void Solid(int firstRow, int lastRow, Colour colour) {
    rows_.firstSolid = firstRow;
    rows_.lastSolid = lastRow;
    rows_.solidColour = colour;
  }
  bool KnownSolid(int y, Colour colour) const { return target_.KnownSolid(y, colour); }

 private:
  Target& target_;
  Target::WrittenRows rows_;
};

// An off-screen picture, all 0 when created; it frees itself.
class Image final : public Target {
 public:
  ~Image() override = default;

 private:
  friend std::unique_ptr<Image> CreateImage(int width, int height);
  Image(int width, int height, std::unique_ptr<std::uint8_t[]> storage)
      : Target(width, height, storage.get()), storage_(std::move(storage)) {}
  std::unique_ptr<std::uint8_t[]> storage_;
};

// A w×h image of colour 0; none when w or h ≤ 0 or memory runs out.
std::unique_ptr<Image> CreateImage(int width, int height);

// For tests: the next `count` images are created, every one after that fails as if memory had
// run out; a negative count (the default) lets all through.
void SetImageBudgetForTesting(long count);

}  // namespace platform
