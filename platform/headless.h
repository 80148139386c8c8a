#pragma once

#include <condition_variable>
#include <functional>
#include <mutex>

#include "platform/graphics_services.h"

namespace platform {

// Services without a window, for tests: the pointer and the keys are set by the test, the screen
// is read directly, and time is virtual: Sleep only advances the clock, then runs the test's
// per-sleep hook. The program's frame loops sleep once a frame, so the hook sees every frame.
class HeadlessServices final : public GraphicsServices {
 public:
  using SleepHook = std::function<void(HeadlessServices&)>;

  MouseState PollMouse() override;
  double Seconds() override { return clock_; }

  // The pointer at screen (x, y) with these button bits, until changed.
  void SetMouse(int x, int y, int buttons = 0);
  // The pointer at screen (x, y) and a press of these buttons released at once, as a touchpad
  // tap: it reaches the polls as the window's does, through the buttons' latch.
  void Tap(int x, int y, int buttons);
  // No pointer position: the poll reports -1 everywhere.
  void SetNoPointer() {
    mouse_ = kNoPointer;
    input_ = true;
  }
  // The wheel turned by notches (positive: away from the user), seen by the next frame's polls
  // while the pointer is there.
  void Wheel(int notches) {
    TurnWheel(notches);
    input_ = true;
  }
  void PressKey(KeyCode key) {
    Keys().Push(std::move(key));
    input_ = true;
  }
  std::size_t WaitingKeys() { return Keys().Size(); }

  void AdvanceClock(double seconds) { clock_ += seconds; }
  void OnSleep(SleepHook hook) { hook_ = std::move(hook); }

  // Idle frames skipped as the window skips them: after a frame that changed no screen row and
  // saw no input (nothing set or pressed since the sleep before it), the clock moves on, a
  // sleep's time at a time as if frames ran, until the next input the test announced
  // (NextInputAt) or the frame's due change (GraphicsServices::ChangeDueAt); only then is the
  // hook run and the next frame started. A frame run for its due change alone is followed by
  // the same skip, whatever it changed. With neither ahead nothing is skipped. Off by default:
  // the hook then sees every frame.
  void SkipIdleFrames(bool skip) { skipIdle_ = skip; }
  // The clock reading at which the test gives its next input, for SkipIdleFrames; kept until
  // changed.
  void NextInputAt(double seconds) { nextInput_ = seconds; }
  // Work handed off the frame loop (ExpectWake) is awaited, in real time, at the end of the
  // frame that handed it over, so that its result reaches the very next frame, as in a window
  // whose loop a fast worker wakes before the next refresh: runs stay alike however the threads
  // are scheduled. Off, a frame ends at once and the result comes when it comes (for tests that
  // hold a worker back). On by default.
  void AwaitWakes(bool await) { awaitWakes_ = await; }
  // Awaiting wakes, a frame waits as long as the work takes, likewise; else not at all.
  double WorkPatience() const override { return awaitWakes_ ? 30.0 : 0.0; }

  // Frames not run because they would have changed nothing.
  long SkippedFrames() const { return skipped_; }

  long SleepCount() const { return sleeps_; }
  long MousePolls() const { return mousePolls_; }
  bool WindowShown() const { return shown_; }

 protected:
  bool ShowWindow() override {
    shown_ = true;
    return true;
  }
  void Wait(int ms, bool changed, double dueAt) override;
  void OnExpectWake() override;
  void OnWake() override;

 private:
  MouseState mouse_ = kNoPointer;
  double clock_ = 1000.0;
  long sleeps_ = 0;
  bool skipIdle_ = false;
  bool input_ = false;  // since the last sleep
  double nextInput_ = kNoChangeDue;
  bool afterDue_ = false;  // the next frame runs for its due change alone
  long skipped_ = 0;
  long mousePolls_ = 0;
  bool shown_ = false;
  SleepHook hook_;
  bool awaitWakes_ = true;
  std::mutex wakeMutex_;
  std::condition_variable woken_;
  // Under wakeMutex_: wakes expected and not yet given, and whether one came since the last Wait.
  int wakesOwed_ = 0;
  bool wokenSinceWait_ = false;
};

}  // namespace platform
