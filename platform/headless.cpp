#include "platform/headless.h"

#include <algorithm>
#include <chrono>

namespace platform {

MouseState HeadlessServices::PollMouse() {
  ++mousePolls_;
  MouseState state = mouse_;
  const int tapped = PollButtons();
  const int wheel = PollWheel();
  if (state.buttons >= 0) state.buttons |= tapped;
  if (state.x >= 0) state.wheel = wheel;
  return state;
}

void HeadlessServices::OnExpectWake() {
  std::lock_guard<std::mutex> guard(wakeMutex_);
  ++wakesOwed_;
}

void HeadlessServices::OnWake() {
  {
    std::lock_guard<std::mutex> guard(wakeMutex_);
    --wakesOwed_;
    wokenSinceWait_ = true;
  }
  woken_.notify_all();
}

void HeadlessServices::Wait(int ms, bool changed, double dueAt) {
  {
    std::unique_lock<std::mutex> lock(wakeMutex_);
    // A worker that never wakes is a fault the test will see; the run must not hang on it.
    if (awaitWakes_) {
      woken_.wait_for(lock, std::chrono::seconds(30), [this] { return wakesOwed_ <= 0; });
    }
    // A wake is input to the loop: its result is drawn by the next frame.
    if (wokenSinceWait_) input_ = true;
    wokenSinceWait_ = false;
  }
  const double step = ms > 0 ? ms / 1000.0 : 0.0;
  clock_ += step;
  ++sleeps_;
  if (skipIdle_) {
    // As the window's display would, so that the next frame is compared with this one.
    GetScreen().TakeChangedRows([](int, const std::uint8_t*) {});
    const double until = std::min(dueAt, nextInput_);
    // As in the window: a frame run for its due change alone changed only what time changed.
    const bool idle = (!changed || afterDue_) && !input_ && Keys().Size() == 0;
    afterDue_ = false;
    if (idle && step > 0.0 && until < kNoChangeDue) {
      // The same additions as frames would make, so that the clock reads alike either way.
      while (clock_ < until) {
        clock_ += step;
        ++skipped_;
      }
      afterDue_ = clock_ >= dueAt && clock_ < nextInput_;
    }
  }
  input_ = false;
  if (hook_) hook_(*this);
}

void HeadlessServices::SetMouse(int x, int y, int buttons) {
  mouse_ = MouseState{x, y, 0, buttons, 0};
  input_ = true;
}

void HeadlessServices::Tap(int x, int y, int buttons) {
  SetMouse(x, y);
  PressButtons(buttons);
  ReleaseButtons(buttons);
}

}  // namespace platform
