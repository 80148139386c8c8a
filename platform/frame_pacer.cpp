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

void FramePacer::Sleep(int ms, bool inputWaiting, bool idle, Clock::time_point due) {
  const auto until = Clock::now() + std::chrono::milliseconds(std::max(ms, 0));
  const auto latest = NextTick(until) + kRefreshSlack;
  std::unique_lock<std::mutex> lock(mutex_);
  const bool sawInput = inputs_ != inputsAtLastSleep_ || inputWaiting;
  inputsAtLastSleep_ = inputs_;
  if (idle && !sawInput) {
    // Blocked: the one wake-up is the input or the due change that makes the next frame differ.
    waitingIdle_ = true;
    input_ = false;
    for (;;) {
      const auto now = Clock::now();
      if (now >= until && (input_ || now >= due)) break;
      if (now < until) {
        wake_.wait_until(lock, until);
      } else if (due == Clock::time_point::max()) {
        wake_.wait(lock);
      } else {
        wake_.wait_until(lock, due);
      }
    }
    waitingIdle_ = false;
    input_ = false;
    return;
  }
  // One wait for the whole sleep where nothing happens: a wake-up costs more than a frame.
  awaiting_ = true;
  for (;;) {
    const auto now = Clock::now();
    const bool input = input_ || inputWaiting;
    if (now >= until && (input || lastTick_ >= until)) break;
    if (now >= latest) break;
    // Never before ms; once they have passed, input ends the sleep at once.
    wake_.wait_until(lock, input && now < until ? until : latest);
  }
  awaiting_ = false;
  input_ = false;
}

void FramePacer::Input() {
  bool notify = false;
  {
    std::lock_guard<std::mutex> guard(mutex_);
    input_ = true;
    ++inputs_;
    notify = awaiting_ || waitingIdle_;
  }
  if (notify) wake_.notify_one();
}

void FramePacer::Tick() {
  bool notify = false;
  {
    std::lock_guard<std::mutex> guard(mutex_);
    lastTick_ = Clock::now();
    notify = awaiting_;
  }
  if (notify) wake_.notify_one();
}

}  // namespace platform
