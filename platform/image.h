#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "platform/palette.h"

namespace platform {

class Image;

// What has been drawn on an image since it was made, kept exactly enough that two images of one
// size with equal records hold equal pixels, and that the pixels can be drawn from it alone:
// each primitive's arguments, the glyph bytes it painted and the pixels it copied. A write that
// no record describes makes it unknown for good.
class DrawingRecord {
 public:
  bool Known() const { return known_; }
  void Forget();
  // Each false, with the record possibly part-added to, when the record would outgrow its limit
  // or memory. Every primitive adds itself: they are kept to a copy each.
  template <typename... Values>
  bool Add(const Values&... values) {
    std::uint8_t* at = Extend((sizeof values + ...));
    if (at == nullptr) return false;
    ((std::memcpy(at, &values, sizeof values), at += sizeof values), ...);
    return true;
  }
  bool Append(const void* data, std::size_t size) {
    if (size == 0) return known_;
    std::uint8_t* at = Extend(size);
    if (at == nullptr) return false;
    std::memcpy(at, data, size);
    return true;
  }
  // Back to its first size bytes.
  void Truncate(std::size_t size) { size_ = std::min(size, size_); }
  std::size_t Size() const { return size_; }
  const std::uint8_t* Data() const { return bytes_.data(); }
  // Equal only when both are known.
  bool operator==(const DrawingRecord& other) const {
    return known_ && other.known_ && size_ == other.size_ &&
           (size_ == 0 || std::memcmp(bytes_.data(), other.bytes_.data(), size_) == 0);
  }

 private:
  // A record past this is not kept: an image drawn over and over again is cheaper to compare
  // by its pixels.
  static constexpr std::size_t kLimit = std::size_t{1} << 16;
  // Room for size more bytes at the end, or none.
  std::uint8_t* Extend(std::size_t size) {
    if (!known_ || size > kLimit - size_) return nullptr;
    if (size_ + size > bytes_.size() && !Grow(size_ + size)) return nullptr;
    std::uint8_t* at = bytes_.data() + size_;
    size_ += size;
    return at;
  }
  bool Grow(std::size_t size);
  bool known_ = true;
  std::size_t size_ = 0;  // of bytes_, the part in use
  std::vector<std::uint8_t> bytes_;
};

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

  // Row y's first pixel; y must lie inside. Taking a row for writing makes the target forget
  // what it knew of its contents (see the screen and tracked images), so write through it only
  // before the next drawing call.
  std::uint8_t* Row(int y) {
    RowTakenForWriting(y);
    return Pixels(y);
  }
  const std::uint8_t* Row(int y) const {
    if (pending_) Realize();
    return pixels_ + static_cast<std::ptrdiff_t>(y) * width_;
  }
  // Draws now what an image has put off (see CreateImage); nothing for other targets.
  void DrawPutOff() const {
    if (pending_) Realize();
  }
  // The pixel at (x, y), or 0 outside.
  Colour At(int x, int y) const { return Contains(x, y) ? Row(y)[x] : 0; }

 protected:
  // A guarded target (the screen, a tracked image) is told about every write through BeginWrite
  // and EndWrite; other images are not, which keeps small primitives on them free of calls.
  Target(int width, int height, std::uint8_t* pixels, bool guarded = false)
      : width_(width), height_(height), pixels_(pixels), guarded_(guarded) {}

  // Every primitive brackets its writes with these. The screen uses them to guard and mark its
  // rows, a tracked image to count its rows' changes.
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
    // A blit from a tracked image (see CreateTrackedImage) left target rows
    // firstCopied..lastCopied holding that image's rows (target row - copyY), its columns
    // copyColFrom..copyColTo at copyX + column.
    const Image* copiedFrom = nullptr;
    int firstCopied = 1 << 30;
    int lastCopied = -(1 << 30);
    int copyY = 0;
    int copyX = 0;
    int copyColFrom = 0;
    int copyColTo = -1;
  };
  virtual void BeginWrite() {}
  virtual void RowTakenForWriting(int y) { (void)y; }
  virtual void EndWrite(const WrittenRows& rows) { (void)rows; }
  // Whether row y is known to hold colour in every pixel, so that a fill need not read it.
  virtual bool KnownSolid(int y, Colour colour) const {
    (void)y;
    (void)colour;
    return false;
  }
  virtual bool KnownBlit(const Image& image, int x, int y, int colFrom, int colTo, int rowFrom,
                         int rowTo) const {
    (void)image, (void)x, (void)y, (void)colFrom, (void)colTo, (void)rowFrom, (void)rowTo;
    return false;
  }
  // Set by a target that keeps a record of its drawing.
  DrawingRecord* record_ = nullptr;
  // An image that has put off its drawing: its pixels are still only its record, to be drawn
  // by Realize when first read or written.
  mutable bool pending_ = false;
  virtual void Realize() const {}
  // How many of rows y..y + count - 1 are known to hold, at x + column, columns colFrom..colTo
  // of image's rows from imageRow on as they are now, counted from row y until one is not; a
  // blit need not read those.
  virtual int KnownCopies(int y, int count, const Image& image, int imageRow, int x, int colFrom,
                          int colTo) const {
    (void)y, (void)count, (void)image, (void)imageRow, (void)x, (void)colFrom, (void)colTo;
    return 0;
  }

 private:
  friend class WriteScope;
  // For the primitives, which report what they write through WriteScope.
  std::uint8_t* Pixels(int y) {
    if (pending_) Realize();
    return pixels_ + static_cast<std::ptrdiff_t>(y) * width_;
  }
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
  // For a blit on a guarded target: target rows firstRow..lastRow now hold image's rows
  // (target row - imageY), its columns colFrom..colTo at x + column.
  void Copied(int firstRow, int lastRow, const Image& image, int imageY, int x, int colFrom,
              int colTo) {
    rows_.copiedFrom = &image;
    rows_.firstCopied = firstRow;
    rows_.lastCopied = lastRow;
    rows_.copyY = imageY;
    rows_.copyX = x;
    rows_.copyColFrom = colFrom;
    rows_.copyColTo = colTo;
  }
  int KnownCopies(int y, int count, const Image& image, int imageRow, int x, int colFrom,
                  int colTo) const {
    return target_.KnownCopies(y, count, image, imageRow, x, colFrom, colTo);
  }
  // For a blit on a guarded target: whether the part of image it would copy is known to be there
  // already, so that nothing need be read or written.
  bool KnownBlit(const Image& image, int x, int y, int colFrom, int colTo, int rowFrom,
                 int rowTo) const {
    return target_.KnownBlit(image, x, y, colFrom, colTo, rowFrom, rowTo);
  }
  // The record the primitive adds itself to, or none (the target keeps none, or no longer knows).
  DrawingRecord* Record() {
    DrawingRecord* record = target_.record_;
    return record != nullptr && record->Known() ? record : nullptr;
  }
  // Whether the target puts off its drawing, so that a recorded primitive draws nothing now.
  bool Deferred() const { return target_.pending_; }
  // Draws what the target has put off.
  void Realize() {
    if (target_.pending_) target_.Realize();
  }
  // Row y of the target, to write; y must lie inside.
  std::uint8_t* Row(int y) { return target_.Pixels(y); }

 private:
  Target& target_;
  Target::WrittenRows rows_;
};

// An off-screen picture, all 0 when created; it frees itself.
//
// A plain image puts off its drawing: the primitives only record themselves (see
// DrawingRecord) until its pixels are first read or written, and a picture passed over unread
// (below) is never drawn at all.
//
// A tracked image (CreateTrackedImage) is one a frame loop composes anew in every frame and
// copies to the screen: it is guarded like the screen, so fills and blits onto it leave alone
// the rows that already hold their pixels, and it counts the real changes of each row. The
// screen remembers which image row it last took into each of its rows, and at which count, so
// copying the image again skips, without reading them, the rows that have not changed since.
class Image final : public Target {
 public:
  ~Image() override = default;

  // Tells images apart over the whole run (no two ever share one), or 0 for an untracked image.
  std::uint64_t Serial() const { return serial_; }
  // When row y last changed, on a clock of the image's own that moves on with every change; 0
  // for an untracked image.
  std::uint64_t RowChanges(int y) const { return changes_ ? changes_[y] : 0; }
  // For a picture drawn once and shown at once (a font's chart): from here on it draws at once
  // and keeps no record, which would only cost time.
  void DrawAtOnce() {
    DrawPutOff();
    drawn_.Forget();
  }
  // An untracked image's record of what was drawn on it (see DrawingRecord); none for a tracked
  // one.
  const DrawingRecord* Record() const { return changes_ ? nullptr : &drawn_; }

 protected:
  void EndWrite(const WrittenRows& rows) override;
  bool KnownBlit(const Image& image, int x, int y, int colFrom, int colTo, int rowFrom,
                 int rowTo) const override;
  // Counts as a change of every row, as a pointer to one row reaches them all; an untracked
  // image no longer knows what it holds.
  void RowTakenForWriting(int y) override {
    (void)y;
    if (changes_) {
      std::fill_n(changes_.get(), Height(), ++clock_);
    } else {
      if (pending_) Realize();
      drawn_.Forget();
    }
  }
  void Realize() const override;

 private:
  friend std::unique_ptr<Image> CreateImage(int width, int height);
  friend std::unique_ptr<Image> CreateTrackedImage(int width, int height);
  static std::unique_ptr<Image> Make(int width, int height, bool tracked);
  Image(int width, int height, std::unique_ptr<std::uint8_t[]> storage,
        std::unique_ptr<std::uint64_t[]> changes, std::uint64_t serial)
      : Target(width, height, storage.get(), changes != nullptr),
        storage_(std::move(storage)),
        changes_(std::move(changes)),
        serial_(serial) {
    if (!changes_) {
      record_ = &drawn_;
      pending_ = true;
    }
  }
  std::unique_ptr<std::uint8_t[]> storage_;
  std::unique_ptr<std::uint64_t[]> changes_;  // per row, when tracked
  std::uint64_t serial_;
  DrawingRecord drawn_;  // when untracked

  // Tracked: where blits of recorded images left their pixels, so that the same picture blitted
  // to the same place again, over rows that have not changed since, is known to be there. A
  // frame loop's controls draw the same pictures frame after frame.
  struct Placement {
    int x, y, colFrom, colTo, rowFrom, rowTo, width, height;
    std::uint64_t clock;  // of the image, after the blit
    DrawingRecord record;
  };
  static constexpr std::size_t kPlacements = 8;
  std::vector<Placement> placements_;
  std::uint64_t clock_ = 0;
};

// Draws record onto target (an unguarded image of the size it was recorded on, all 0, keeping
// no record): the pixels the primitives it holds drew.
void ReplayDrawing(Target& target, const DrawingRecord& record);

// A w×h image of colour 0; none when w or h ≤ 0 or memory runs out.
std::unique_ptr<Image> CreateImage(int width, int height);
// The same, tracked (see Image).
std::unique_ptr<Image> CreateTrackedImage(int width, int height);

// For tests: the next `count` images are created, every one after that fails as if memory had
// run out; a negative count (the default) lets all through.
void SetImageBudgetForTesting(long count);

}  // namespace platform
