#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <functional>
#include <mutex>
#include <type_traits>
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
  // while a lock is held. Returns how many rows were marked. The screen keeps a copy of what it
  // hands over, the one place that remembers what the display was given: a show that takes
  // show(y, row, first, last) is called only for the rows that differ from that copy, with the
  // columns first..last that hold every difference, or, with all, for every row with all its
  // columns, whatever they hold (a new window to fill).
  template <typename Show>
  int TakeChangedRows(Show&& show, bool all = false) {
    std::lock_guard<std::mutex> guard(mutex_);
    if (lockDepth_ > 0) return 0;
    armed_ = false;
    dirty_ = false;
    if (!anyChanged_) return 0;
    anyChanged_ = false;
    int marked = 0;
    for (int y = 0; y < kScreenHeight; ++y) {
      if (!changed_[y]) continue;
      changed_[y] = false;
      ++marked;
      const std::uint8_t* row = std::as_const(*this).Row(y);
      // Compared when it was written; only the rows that differ are copied, and of them only
      // the columns from the first difference to the last (a caret's, a letter's).
      bool differs = differs_[y];
      int first = 0, last = kScreenWidth - 1;
      if (differs) {
        std::uint8_t* kept = taken_.data() + std::ptrdiff_t{y} * kScreenWidth;
        differs = DifferingColumns(row, kept, first, last);
        if (differs) {
          std::memcpy(kept + first, row + first, static_cast<std::size_t>(last - first + 1));
        }
        differs_[y] = false;
      }
      if constexpr (std::is_invocable_v<Show, int, const std::uint8_t*, int, int>) {
        if (all) {
          show(y, row, 0, kScreenWidth - 1);
        } else if (differs) {
          show(y, row, first, last);
        }
      } else {
        show(y, row);
      }
    }
    return marked;
  }

 protected:
  void BeginWrite() override;
  void EndWrite(int first, int last) override;

 private:
  // The columns first..last of two screen rows that hold every difference between them; false
  // when there is none.
  static bool DifferingColumns(const std::uint8_t* a, const std::uint8_t* b, int& first, int& last);

  // The caller holds mutex_ for these. Each returns whether the wake handler is due (to be
  // called once mutex_ is released).
  // Rows first..last (on the screen) were written: each is compared, once, with what was last
  // taken, and remembered as differing or not until the next write or take.
  bool CompareLocked(int first, int last);
  // Every row is marked, and counts as changed.
  bool MarkAllLocked();
  bool BecameDirtyLocked();
  void Wake(bool due) {
    if (due && wake_) wake_();
  }

  mutable std::mutex mutex_;
  int lockDepth_ = 0;
  int lockedFirst_ = kScreenHeight;  // rows written while locked
  int lockedLast_ = -1;
  std::array<bool, kScreenHeight> changed_{};
  std::array<bool, kScreenHeight> differs_{};  // the row differs from taken_
  bool anyChanged_ = false;
  bool dirty_ = false;         // some row differs from taken_
  bool frameChanged_ = false;  // since EndFrame
  bool armed_ = false;
  std::vector<std::uint8_t> taken_ = std::vector<std::uint8_t>(kScreenWidth * kScreenHeight, 0);
  std::function<void()> wake_;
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
