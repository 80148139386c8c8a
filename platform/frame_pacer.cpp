#include "platform/frame_pacer.h"

#include <algorithm>

namespace platform {

// A display's refresh comes a little after its tick (its timer's granularity): this long the
// sleep waits for it before it stops waiting.
constexpr auto kRefreshSlack = std::chrono::milliseconds(2);

FramePacer::Clock::time_point FramePacer::NextTick(Clock::time_point t) const {
  if (t <= origin_) return origin_;
  const auto ticks = (t - origin_ + period_ - Clock::duration(1)) / period_;
  return origin_ + ticks * period_;
}

void FramePacer::Sleep(int ms, bool inputWaiting) {
  const auto until = Clock::now() + std::chrono::milliseconds(std::max(ms, 0));
  std::unique_lock<std::mutex> lock(mutex_);
  // Nothing wakes this part early: the display notifies only a sleeper that awaits a tick.
  while (Clock::now() < until) wake_.wait_until(lock, until);
  if (input_ || inputWaiting) {
    input_ = false;
    return;
  }
  const std::uint64_t seen = ticks_;
  const auto latest = NextTick(until) + kRefreshSlack;
  awaiting_ = true;
  wake_.wait_until(lock, latest, [&] { return input_ || ticks_ != seen; });
  awaiting_ = false;
  input_ = false;
}

void FramePacer::Input() {
  bool notify = false;
  {
    std::lock_guard<std::mutex> guard(mutex_);
    input_ = true;
    notify = awaiting_;
  }
  if (notify) wake_.notify_one();
}

void FramePacer::Tick() {
  bool notify = false;
  {
    std::lock_guard<std::mutex> guard(mutex_);
    ++ticks_;
    notify = awaiting_;
  }
  if (notify) wake_.notify_one();
}

}  // namespace platform
