// The pacer's idle rule across a due change: the frame run for a due change alone (no input
// since) changed only what time changes, so the sleep after it blocks again until the next due
// time, whatever that frame drew; a frame after input sleeps as usual. An idle dialog thus wakes
// once a caret flip, not twice.

#include "platform/frame_pacer.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

TEST(Threads, TheFrameOfADueChangeIsFollowedByAnotherIdleWait) {
  // A short period: a sleep that is not blocked ends on the next tick's time, a millisecond on.
  platform::FramePacer pacer(1ms);
  pacer.Sleep(1);  // no input since: the next sleep may block
  auto start = Clock::now();
  pacer.Sleep(1, false, true, start + 30ms);  // idle: blocked until due
  EXPECT_GE(Clock::now() - start, 30ms);
  // The frame of the due change drew the caret: a change, but of time alone. Blocked again.
  for (int flip = 0; flip < 3; ++flip) {
    start = Clock::now();
    pacer.Sleep(1, false, false, start + 40ms);
    EXPECT_GE(Clock::now() - start, 40ms) << "flip " << flip;
  }
  // Input ends the blocked sleep; the frame after it sleeps as usual, not to its due time.
  std::thread display([&] {
    std::this_thread::sleep_for(20ms);
    pacer.Input();
  });
  start = Clock::now();
  pacer.Sleep(1, false, false, start + 5s);
  display.join();
  EXPECT_LT(Clock::now() - start, 4s);
  start = Clock::now();
  pacer.Sleep(1, false, false, start + 5s);
  EXPECT_LT(Clock::now() - start, 4s);
}

// Input that comes during a blocked sleep's own time ends it only once that time has passed.
TEST(Threads, InputEndsAnIdleSleepNeverBeforeItsTime) {
  platform::FramePacer pacer(1ms);
  pacer.Sleep(1);  // no input since: the next sleep may block
  std::thread display([&] {
    std::this_thread::sleep_for(5ms);
    pacer.Input();
  });
  const auto start = Clock::now();
  pacer.Sleep(30, false, true, start + 5s);
  display.join();
  EXPECT_GE(Clock::now() - start, 30ms);
  EXPECT_LT(Clock::now() - start, 4s);
}

// A blocked sleep ends on the display's tick at or after its due time, not between two ticks, so
// that the change it is due for is drawn just before a refresh shows it.
TEST(Threads, AnIdleSleepEndsOnTheTickAfterItsDueTime) {
  platform::FramePacer pacer(10ms);
  pacer.Sleep(1);  // no input since: the next sleep may block
  for (int round = 0; round < 3; ++round) {
    const auto due = pacer.NextTick(Clock::now() + 20ms) + 3ms;  // 7 ms before a tick
    pacer.Sleep(1, false, true, due);
    EXPECT_GE(Clock::now(), pacer.NextTick(due)) << "round " << round;
  }
}

}  // namespace
