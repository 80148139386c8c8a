#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <functional>
#include <mutex>
#include <utility>
#include <vector>

#include "platform/image.h"

namespace platform {

constexpr int kScreenWidth = 640;
constexpr int kScreenHeight = 480;

// The 640×480 screen. The display side reads it from its own thread, so every write and every
// refresh goes through one mutex. Rows drawn outside a lock are marked changed; while any lock
// is held nothing is refreshed, and the outermost unlock marks every row changed.
namespace detail {
// Comes first among the screen's bases so that its pixels exist before Target points at them.
struct ScreenPixels {
  std::array<std::uint8_t, kScreenWidth * kScreenHeight> pixels{};
};
}  // namespace detail

class Screen final : private detail::ScreenPixels, public Target {
 public:
  Screen() : ScreenPixels(), Target(kScreenWidth, kScreenHeight, pixels.data(), true) {}

  void Lock();
  void Unlock();
  int LockDepth() const;

  // Fills the whole screen with colour 0 and marks every row changed.
  void Clear();
  void MarkAllChanged();

  // For the side that shows the screen, so that it can sleep while nothing changes: a frame
  // loop redraws and marks its rows in every frame, but most frames leave every pixel as it
  // was. The screen compares the rows each write touched with what was last taken, and tells
  // the shower only of real change. wake is called, on the drawing thread and outside the
  // screen's mutex, when a row comes to differ after WatchChanges armed it; set it before
  // drawing starts and keep it until drawing has ended.
  void SetWakeHandler(std::function<void()> wake) { wake_ = std::move(wake); }
  // Whether a row differs from what was last taken (MarkAllChanged and Clear count as such
  // change). When none does and arm is true, the next change calls the wake handler once.
  bool WatchChanges(bool arm);

  // For the frame loops' sleep: whether a row may have changed since the last call, that is a
  // write made a row differ from what was last taken, or some row still differs (not yet
  // taken). A frame that changed nothing and saw no input need not be followed by another.
  bool EndFrame();

  // Calls show(y, row) for each changed row, top to bottom, and clears the marks; does nothing
  // while a lock is held. Returns how many rows were handed over.
  template <typename Show>
  int TakeChangedRows(Show&& show) {
    std::lock_guard<std::mutex> guard(mutex_);
    if (lockDepth_ > 0) return 0;
    armed_ = false;
    dirty_ = false;
    if (!anyChanged_) return 0;
    anyChanged_ = false;
    int handed = 0;
    for (int y = 0; y < kScreenHeight; ++y) {
      if (!changed_[y]) continue;
      changed_[y] = false;
      const std::uint8_t* row = std::as_const(*this).Row(y);
      std::copy_n(row, kScreenWidth, taken_.begin() + std::ptrdiff_t{y} * kScreenWidth);
      show(y, row);
      ++handed;
    }
    return handed;
  }

 protected:
  void BeginWrite() override;
  void EndWrite(const WrittenRows& rows) override;
  // Taking a row for writing makes the screen forget what it knew of every row's contents (see
  // KnownSolid and KnownCopies): a pointer to one row reaches them all.
  void RowTakenForWriting(int y) override {
    (void)y;
    ForgetRowContents();
  }
  // The drawing thread's own knowledge (it alone writes the pixels): true only while no write
  // since a fill of the whole row with colour can have changed it.
  bool KnownSolid(int y, Colour colour) const override { return solid_[y] == colour; }
  // Likewise: true only while no write since a blit of that tracked image's row, unchanged
  // since, can have changed row y.
  int KnownCopies(int y, int count, const Image& image, int imageRow, int x, int colFrom,
                  int colTo) const override {
    const std::uint64_t serial = image.Serial();
    if (serial == 0) return 0;
    int known = 0;
    for (; known < count; ++known) {
      const CopiedRow& copy = copied_[y + known];
      if (copy.serial != serial || copy.imageRow != imageRow + known || copy.x != x ||
          copy.colFrom != colFrom || copy.colTo != colTo ||
          copy.changes != image.RowChanges(imageRow + known)) {
        break;
      }
    }
    return known;
  }

 private:
  // The caller holds mutex_ for these. Each returns whether the wake handler is due (to be
  // called once mutex_ is released).
  // Rows first..last (on the screen) were written: do they differ from what was last taken?
  bool CompareLocked(int first, int last);
  // Every row is marked, and counts as changed.
  bool MarkAllLocked();
  bool BecameDirtyLocked();
  void Wake(bool due) {
    if (due && wake_) wake_();
  }
  void ForgetRowContents() {
    if (!knowsRows_) return;  // writing a row at a time stays cheap
    solid_.fill(kNotSolid);
    copied_.fill(CopiedRow{});
    knowsRows_ = false;
  }

  mutable std::mutex mutex_;
  int lockDepth_ = 0;
  int lockedFirst_ = kScreenHeight;  // rows written while locked
  int lockedLast_ = -1;
  std::array<bool, kScreenHeight> changed_{};
  bool anyChanged_ = false;
  bool dirty_ = false;         // some row differs from taken_
  bool frameChanged_ = false;  // since EndFrame
  bool armed_ = false;
  std::vector<std::uint8_t> taken_ = std::vector<std::uint8_t>(kScreenWidth * kScreenHeight, 0);
  std::function<void()> wake_;
  // Per row, the colour a fill left in all of it and nothing has written over since, or
  // kNotSolid. The main loop clears its work area in every frame: this spares it reading the
  // rows to see that they are already clear.
  static constexpr int kNotSolid = -1;
  std::array<int, kScreenHeight> solid_ = [] {
    std::array<int, kScreenHeight> rows{};
    rows.fill(kNotSolid);
    return rows;
  }();
  // Per row, the tracked image row a blit last left there and nothing has written over since
  // (serial 0: none). The file dialog copies its picture to the screen in every frame: this
  // spares it comparing the rows of it that did not change.
  struct CopiedRow {
    std::uint64_t serial = 0;
    int imageRow = 0;
    int x = 0;
    int colFrom = 0;
    int colTo = -1;
    std::uint64_t changes = 0;
  };
  std::array<CopiedRow, kScreenHeight> copied_{};
  bool knowsRows_ = false;  // some row of solid_ or copied_ is set
};

// Holds the screen lock for its lifetime.
class ScreenLock {
 public:
  explicit ScreenLock(Screen& screen) : screen_(screen) { screen_.Lock(); }
  ~ScreenLock() { screen_.Unlock(); }
  ScreenLock(const ScreenLock&) = delete;
  ScreenLock& operator=(const ScreenLock&) = delete;

 private:
  Screen& screen_;
};

}  // namespace platform
