#pragma once

#include <functional>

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
  void SetNoPointer() { mouse_ = kNoPointer; }
  void PressKey(KeyCode key) { Keys().Push(std::move(key)); }
  std::size_t WaitingKeys() { return Keys().Size(); }

  void AdvanceClock(double seconds) { clock_ += seconds; }
  void OnSleep(SleepHook hook) { hook_ = std::move(hook); }

  long SleepCount() const { return sleeps_; }
  long MousePolls() const { return mousePolls_; }
  bool WindowShown() const { return shown_; }

 protected:
  bool ShowWindow() override {
    shown_ = true;
    return true;
  }
  void Wait(int ms) override;

 private:
  MouseState mouse_ = kNoPointer;
  double clock_ = 1000.0;
  long sleeps_ = 0;
  long mousePolls_ = 0;
  bool shown_ = false;
  SleepHook hook_;
};

}  // namespace platform
