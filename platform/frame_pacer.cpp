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

FramePacer::Clock::time_point FramePacer::RefreshTick(Clock::time_point now,
                                                      Clock::time_point notBefore) const {
  if (now > origin_) {
    const auto passed = origin_ + ((now - origin_) / period_) * period_;
    if (passed >= notBefore && now - passed <= kRefreshSlack) return passed;
  }
  return NextTick(std::max(now, notBefore));
}

void FramePacer::Sleep(int ms, bool inputWaiting, bool idle, Clock::time_point due) {
  const auto until = Clock::now() + std::chrono::milliseconds(std::max(ms, 0));
  const auto latest = NextTick(until) + kRefreshSlack;
  std::unique_lock<std::mutex> lock(mutex_);
  const bool sawInput = inputs_ != inputsAtLastSleep_ || inputWaiting;
  inputsAtLastSleep_ = inputs_;
  // A frame run for its due change alone changed only what time changed.
  const bool afterDue = afterDue_;
  afterDue_ = false;
  if ((idle || afterDue) && !sawInput) {
    // Blocked: the one wake-up is the input or the due change that makes the next frame differ.
    // The change is drawn on a tick, so that the display shows it at once (RefreshTick).
    const auto end = due == Clock::time_point::max() ? due : NextTick(due);
    waitingIdle_ = true;
    input_ = false;
    for (;;) {
      const auto now = Clock::now();
      if (now >= until && (input_ || now >= end)) break;
      if (input_) {
        wake_.wait_until(lock, until);
      } else if (end == Clock::time_point::max()) {
        wake_.wait(lock);
      } else {
        wake_.wait_until(lock, std::max(until, end));
      }
    }
    waitingIdle_ = false;
    afterDue_ = !input_;
    input_ = false;
    return;
  }
  // One wait for the whole sleep where nothing happens: a wake-up costs more than a frame.
  awaiting_ = true;
  awaitingFrom_ = until;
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
    // A tick before the sleep's time is waited past anyway.
    notify = awaiting_ && lastTick_ >= awaitingFrom_;
  }
  if (notify) wake_.notify_one();
}

}  // namespace platform
