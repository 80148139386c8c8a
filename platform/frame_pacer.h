#pragma once

#include <chrono>
#include <condition_variable>
#include <mutex>

namespace platform {

// Paces a frame loop to a display's refreshes. The display refreshes only on the ticks of a
// fixed timetable (every period from the pacer's start), and only when something changed. A frame
// loop sleeps once a frame; its sleep waits at least the time asked and then, unless input came
// meanwhile, on to the next tick: the display's refresh, if it has one, else the tick's time.
// So an idle loop runs one frame per tick, drawn just after a refresh and shown by the next,
// and a loop whose user acts runs as fast as it asks.
//
// One thread sleeps (the program's), another ticks and reports input (the display's).
class FramePacer {
 public:
  using Clock = std::chrono::steady_clock;

  // period: how often the display refreshes while it has something to show.
  explicit FramePacer(Clock::duration period) : period_(period), origin_(Clock::now()) {}

  // The first tick of the timetable at or after t.
  Clock::time_point NextTick(Clock::time_point t) const;
  // The tick a display with a change to show at now refreshes on, making one refresh a tick at
  // most (none before notBefore): the tick just passed, if it is no more than a refresh's slack
  // ago (a frame drawn on it, such as a due change's), else the next.
  Clock::time_point RefreshTick(Clock::time_point now, Clock::time_point notBefore) const;

  // Never returns before ms; returns then if input came since the last sleep ended, or if
  // inputWaiting, else at the next Tick or Input, or, when the display has nothing to refresh,
  // just after the time of the tick.
  //
  // After an idle frame (one that changed nothing on the screen), unless input came since the
  // sleep before it began or inputWaiting, it waits instead, past any tick, for Input or until
  // due (Clock::time_point::max(): none), or rather the tick at or after due: no frame would
  // change anything before either. The frame after a due change (run with no input since) is
  // taken as idle too, whatever it changed: only what time changes changed.
  void Sleep(int ms, bool inputWaiting = false, bool idle = false,
             Clock::time_point due = Clock::time_point::max());

  // The display's side: input arrived (a key, a button, the pointer, the window changed).
  void Input();
  // The display refreshed on a tick.
  void Tick();

 private:
  const Clock::duration period_;
  const Clock::time_point origin_;
  std::mutex mutex_;
  std::condition_variable wake_;
  Clock::time_point lastTick_{};
  bool input_ = false;
  unsigned long inputs_ = 0;             // counts Input
  unsigned long inputsAtLastSleep_ = 0;  // inputs_ when the last sleep began
  bool awaiting_ = false;                // a sleeper waits for a tick or input
  Clock::time_point awaitingFrom_{};     // ... from then on
  bool waitingIdle_ = false;             // a sleeper waits for input or its due time
  bool afterDue_ = false;                // the last sleep ended at its due time, not on input
};

}  // namespace platform
