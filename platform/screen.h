#pragma once

#include <array>
#include <cstdint>
#include <mutex>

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

  // Calls show(y, row) for each changed row, top to bottom, and clears the marks; does nothing
  // while a lock is held. Returns how many rows were handed over.
  template <typename Show>
  int TakeChangedRows(Show&& show) {
    std::lock_guard<std::mutex> guard(mutex_);
    if (lockDepth_ > 0) return 0;
    int handed = 0;
    for (int y = 0; y < kScreenHeight; ++y) {
      if (!changed_[y]) continue;
      changed_[y] = false;
      show(y, static_cast<const std::uint8_t*>(Row(y)));
      ++handed;
    }
    return handed;
  }

 protected:
  void BeginWrite() override;
  void EndWrite(int firstRow, int lastRow) override;

 private:
  mutable std::mutex mutex_;
  int lockDepth_ = 0;
  std::array<bool, kScreenHeight> changed_{};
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
