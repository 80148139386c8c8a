/*
 * Guards the pixels, row marks and lock depth with one mutex, and finds real change by comparing
 * written rows with the copy in taken_. A write takes the mutex in BeginWrite and gives it back in
 * EndWrite, which compares the rows at once or, under a lock, only widens a range that the
 * outermost Unlock compares. The wake handler is called after the mutex is released, so it may
 * call back into the screen.
 */
#include "platform/screen.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace platform {

void Screen::Lock() {
  std::lock_guard<std::mutex> guard(mutex_);
  ++lockDepth_;
}

void Screen::Unlock() {
  bool wake = false;
  {
    std::lock_guard<std::mutex> guard(mutex_);
    if (lockDepth_ == 0) return;
    if (--lockDepth_ == 0) {
      changed_.fill(true);
      anyChanged_ = true;
      // Only the rows written under the lock are compared; with none, the range is still 480 to -1
      // and the loop does nothing.
      wake = CompareLocked(lockedFirst_, lockedLast_);
      lockedFirst_ = kScreenHeight;
      lockedLast_ = -1;
    }
  }
  Wake(wake);
}

int Screen::LockDepth() const {
  std::lock_guard<std::mutex> guard(mutex_);
  return lockDepth_;
}

void Screen::Clear() {
  bool wake = false;
  {
    std::lock_guard<std::mutex> guard(mutex_);
    pixels.fill(0);
    wake = CompareLocked(0, kScreenHeight - 1);
    // MarkAllLocked stands first so that it runs even when wake is already true; the comparison
    // may have used up the arming, so its result is kept.
    wake = MarkAllLocked() || wake;
  }
  Wake(wake);
}

void Screen::MarkAllChanged() {
  bool wake = false;
  {
    std::lock_guard<std::mutex> guard(mutex_);
    wake = MarkAllLocked();
  }
  Wake(wake);
}

bool Screen::WatchChanges(bool arm) {
  std::lock_guard<std::mutex> guard(mutex_);
  if (dirty_) return true;
  if (arm) armed_ = true;
  return false;
}

bool Screen::EndFrame() {
  std::lock_guard<std::mutex> guard(mutex_);
  const bool changed = frameChanged_ || dirty_;
  frameChanged_ = false;
  return changed;
}

bool Screen::DifferingColumns(const std::uint8_t* a, const std::uint8_t* b, int& first, int& last) {
  // Eight columns at a time (the width is a multiple of eight), then the one that differs.
  static_assert(kScreenWidth % 8 == 0);
  auto word = [](const std::uint8_t* p, int x) {
    std::uint64_t w;
    std::memcpy(&w, p + x, sizeof w);
    return w;
  };
  int from = 0;
  while (from < kScreenWidth && word(a, from) == word(b, from)) from += 8;
  if (from == kScreenWidth) return false;
  int to = kScreenWidth - 8;
  while (word(a, to) == word(b, to)) to -= 8;  // stops at from at the latest
  while (a[from] == b[from]) ++from;
  // to was the start of the last differing word. With differences at columns 10 and 21, from goes
  // 8 to 10, and to goes 16, 23, 21.
  to += 7;
  while (a[to] == b[to]) --to;
  first = from;
  last = to;
  return true;
}

bool Screen::MarkAllLocked() {
  changed_.fill(true);
  anyChanged_ = true;
  return BecameDirtyLocked();
}

bool Screen::CompareLocked(int first, int last) {
  bool differs = false;
  for (int y = first; y <= last; ++y) {
    const bool was = differs_[y];
    differs_[y] = std::memcmp(std::as_const(*this).Row(y),
                              taken_.data() + std::ptrdiff_t{y} * kScreenWidth, kScreenWidth) != 0;
    // A row put back as it was taken changed too, since the frame before.
    frameChanged_ = frameChanged_ || was || differs_[y];
    differs = differs || differs_[y];
  }
  return differs && !dirty_ && BecameDirtyLocked();
}

bool Screen::BecameDirtyLocked() {
  dirty_ = true;
  frameChanged_ = true;
  // Taking the flag and clearing it gives one wake for each arming.
  const bool wake = armed_;
  armed_ = false;
  return wake;
}

// Held until EndWrite, so the writing thread must not call a locking method in between.
void Screen::BeginWrite() { mutex_.lock(); }

void Screen::EndWrite(int first, int last) {
  // A scope that touched nothing passes first above last, and clamping keeps it so.
  first = std::max(first, 0);
  last = std::min(last, kScreenHeight - 1);
  bool wake = false;
  if (first <= last) {
    if (lockDepth_ > 0) {
      lockedFirst_ = std::min(lockedFirst_, first);
      lockedLast_ = std::max(lockedLast_, last);
    } else {
      for (int y = first; y <= last; ++y) changed_[y] = true;
      anyChanged_ = true;
      wake = CompareLocked(first, last);
    }
  }
  mutex_.unlock();
  Wake(wake);
}

}  // namespace platform
