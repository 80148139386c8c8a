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

  // Every primitive brackets its writes with these; rows firstRow..lastRow were touched
  // (none when firstRow > lastRow), and of them, only rows firstAltered..lastAltered may have
  // changed. The screen uses them to guard and mark its rows.
  virtual void BeginWrite() {}
  virtual void EndWrite(int firstRow, int lastRow, int firstAltered, int lastAltered) {
    (void)firstRow;
    (void)lastRow;
    (void)firstAltered;
    (void)lastAltered;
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
    if (target_.guarded_) target_.EndWrite(firstRow_, lastRow_, firstAltered_, lastAltered_);
  }
  WriteScope(const WriteScope&) = delete;
  WriteScope& operator=(const WriteScope&) = delete;

  // Whether the target wants to know which rows really changed (the screen): then a primitive
  // may test a row before writing it and report the rows it left as they were with Kept.
  bool Guarded() const { return target_.guarded_; }

  void Touch(int firstRow, int lastRow) {
    Kept(firstRow, lastRow);
    if (firstRow < firstAltered_) firstAltered_ = firstRow;
    if (lastRow > lastAltered_) lastAltered_ = lastRow;
  }
  // Rows written with the pixels they already held.
  void Kept(int firstRow, int lastRow) {
    if (firstRow < firstRow_) firstRow_ = firstRow;
    if (lastRow > lastRow_) lastRow_ = lastRow;
  }

 private:
  Target& target_;
  int firstRow_ = 1 << 30;
  int lastRow_ = -(1 << 30);
  int firstAltered_ = 1 << 30;
  int lastAltered_ = -(1 << 30);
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
