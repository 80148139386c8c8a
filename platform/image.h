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

  // Row y's first pixel; y must lie inside. Primitives write through WriteScope, which tells the
  // target which rows they touched.
  std::uint8_t* Row(int y) { return pixels_ + static_cast<std::ptrdiff_t>(y) * width_; }
  const std::uint8_t* Row(int y) const { return pixels_ + static_cast<std::ptrdiff_t>(y) * width_; }
  // The pixel at (x, y), or 0 outside.
  Colour At(int x, int y) const { return Contains(x, y) ? Row(y)[x] : 0; }

 protected:
  // A guarded target (the screen) is told about every write through BeginWrite and EndWrite;
  // images are not, which keeps small primitives on images free of calls.
  Target(int width, int height, std::uint8_t* pixels, bool guarded = false)
      : width_(width), height_(height), pixels_(pixels), guarded_(guarded) {}

  // Every primitive brackets its writes with these; rows first..last were touched (none when
  // first > last). The screen uses them to guard and mark its rows.
  virtual void BeginWrite() {}
  virtual void EndWrite(int first, int last) {
    (void)first;
    (void)last;
  }

 private:
  friend class WriteScope;
  int width_;
  int height_;
  std::uint8_t* pixels_;
  bool guarded_;
};

// Brackets one primitive's writes to a target and gathers the rows it touched:
//   WriteScope scope(target);
//   scope.Row(y)[x] = colour;
//   scope.Touch(y, y);
class WriteScope {
 public:
  explicit WriteScope(Target& target) : target_(target) {
    if (target_.guarded_) target_.BeginWrite();
  }
  ~WriteScope() {
    if (target_.guarded_) target_.EndWrite(first_, last_);
  }
  WriteScope(const WriteScope&) = delete;
  WriteScope& operator=(const WriteScope&) = delete;

  // Row y of the target, to write; y must lie inside.
  std::uint8_t* Row(int y) { return target_.Row(y); }
  // Rows firstRow..lastRow were written.
  void Touch(int firstRow, int lastRow) {
    if (firstRow < first_) first_ = firstRow;
    if (lastRow > last_) last_ = lastRow;
  }

 private:
  Target& target_;
  int first_ = 1 << 30;
  int last_ = -(1 << 30);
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
