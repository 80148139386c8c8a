// The screen and the key queue are shared between the program's thread and the window's; these
// tests run both sides at once so that ThreadSanitizer can watch them.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <thread>
#include <vector>

#include "platform/draw.h"
#include "platform/frame_pacer.h"
#include "platform/headless.h"
#include "platform/input.h"

namespace {

TEST(Threads, RefreshNeverSeesAHalfDrawnLockedFrame) {
  platform::Screen screen;
  std::atomic<bool> done{false};
  std::atomic<int> torn{0};
  std::thread display([&] {
    std::vector<std::uint8_t> seen(platform::kScreenWidth * platform::kScreenHeight);
    while (!done) {
      screen.TakeChangedRows([&](int y, const std::uint8_t* row) {
        std::memcpy(seen.data() + y * platform::kScreenWidth, row, platform::kScreenWidth);
      });
      // Each frame paints the whole screen one colour under the lock: rows must agree.
      for (int y = 1; y < platform::kScreenHeight; ++y) {
        if (seen[y * platform::kScreenWidth] != seen[0]) {
          // Rows come in one call, so a disagreement can only be a torn frame.
          ++torn;
          break;
        }
      }
    }
  });
  for (int frame = 0; frame < 300; ++frame) {
    platform::ScreenLock lock(screen);
    platform::DrawFilledBox(screen, {0, 0}, {639, 479}, static_cast<platform::Colour>(frame % 200));
  }
  done = true;
  display.join();
  EXPECT_EQ(torn.load(), 0);
}

TEST(Threads, KeyQueueTakesKeysFromAnotherThread) {
  platform::KeyQueue queue;
  std::atomic<bool> done{false};
  std::thread window([&] {
    while (!done) queue.Push("a");
  });
  int got = 0;
  while (got < 100) {
    if (!queue.Pop().empty()) ++got;
  }
  done = true;
  window.join();
  EXPECT_LE(queue.Size(), platform::KeyQueue::kCapacity);
}

// The display side arms the screen and sleeps; a frame that repaints the same pixels must not
// wake it, a frame that changes one must, once.
TEST(Threads, ScreenWakesItsShowerOnlyForRealChange) {
  platform::Screen screen;
  std::atomic<int> wakes{0};
  screen.SetWakeHandler([&] { ++wakes; });
  screen.TakeChangedRows([](int, const std::uint8_t*) {});
  EXPECT_FALSE(screen.WatchChanges(true));
  std::thread program([&] {
    for (int frame = 0; frame < 50; ++frame) {
      platform::DrawFilledBox(screen, {0, 20}, {639, 479}, 0);  // the same pixels again
      platform::ScreenLock lock(screen);
      platform::DrawFilledBox(screen, {0, 0}, {639, 19}, 0);
    }
  });
  program.join();
  EXPECT_EQ(wakes.load(), 0);
  EXPECT_FALSE(screen.WatchChanges(true));
  std::thread change([&] {
    for (int frame = 0; frame < 3; ++frame) {
      platform::ScreenLock lock(screen);
      platform::DrawFilledBox(screen, {5, 5}, {6, 6}, 4);
    }
  });
  change.join();
  EXPECT_EQ(wakes.load(), 1);
  EXPECT_TRUE(screen.WatchChanges(true));
  EXPECT_EQ(screen.TakeChangedRows([](int, const std::uint8_t*) {}), 480);
  EXPECT_FALSE(screen.WatchChanges(true));
  screen.SetWakeHandler(nullptr);
}

// A display thread that ticks when told and reports input; the program's sleep must end neither
// before its time nor before the tick after it, unless input came.
TEST(Threads, PacedSleepWaitsForTheTickAfterItsTimeOrForInput) {
  using namespace std::chrono_literals;
  // A long period: only the display's Tick or Input can end these sleeps.
  platform::FramePacer pacer(std::chrono::hours(1));
  std::atomic<bool> ticked{false}, typed{false};
  // Taken before the display starts its own clock, so that its 60 ms are inside the 80.
  const auto start = std::chrono::steady_clock::now();
  std::thread display([&] {
    std::this_thread::sleep_for(30ms);
    ticked = true;
    pacer.Tick();
    std::this_thread::sleep_for(30ms);
    typed = true;
    pacer.Input();
  });
  pacer.Sleep(1);
  EXPECT_TRUE(ticked.load());
  pacer.Sleep(1);
  EXPECT_TRUE(typed.load());
  display.join();
  // Input that came during the sleep's own time does not cut it short.
  pacer.Input();
  const auto before = std::chrono::steady_clock::now();
  pacer.Sleep(20);
  EXPECT_GE(std::chrono::steady_clock::now() - before, 20ms);
  EXPECT_GE(std::chrono::steady_clock::now() - start, 80ms);
  // With a key still queued the sleep is only its own time long, not an hour.
  const auto queued = std::chrono::steady_clock::now();
  pacer.Sleep(1, true);
  EXPECT_LT(std::chrono::steady_clock::now() - queued, std::chrono::minutes(1));
}

// A display with nothing to refresh does not tick: the sleep still ends, on the timetable.
TEST(Threads, PacedSleepEndsWithoutTicks) {
  platform::FramePacer pacer(std::chrono::milliseconds(5));
  for (int frame = 0; frame < 5; ++frame) {
    const auto due =
        pacer.NextTick(std::chrono::steady_clock::now() + std::chrono::milliseconds(1));
    pacer.Sleep(1);
    EXPECT_GE(std::chrono::steady_clock::now(), due);
  }
}

// After a frame that changed nothing the sleep blocks past every tick: only input or the due
// time ends it, and input seen by the frame before makes it an ordinary paced sleep.
TEST(Threads, IdleSleepWaitsForInputOrItsDueTime) {
  using namespace std::chrono_literals;
  using Clock = std::chrono::steady_clock;
  platform::FramePacer pacer(1ms);
  pacer.Sleep(1);  // no input since: the next sleep may block
  auto start = Clock::now();
  pacer.Sleep(1, false, true, start + 60ms);
  EXPECT_GE(Clock::now() - start, 60ms);  // not ended by the ticks of a 1 ms timetable

  std::atomic<bool> typed{false};
  std::thread display([&] {
    std::this_thread::sleep_for(40ms);
    for (int tick = 0; tick < 5; ++tick) pacer.Tick();  // ticks do not end it
    typed = true;
    pacer.Input();
  });
  pacer.Sleep(1, false, true);
  EXPECT_TRUE(typed.load());
  display.join();
  // The input was seen by the frame after it: that frame is followed by an ordinary sleep.
  start = Clock::now();
  pacer.Sleep(1, false, true, start + std::chrono::hours(1));
  EXPECT_LT(Clock::now() - start, std::chrono::minutes(1));
  // A key still queued likewise.
  pacer.Sleep(1);
  start = Clock::now();
  pacer.Sleep(1, true, true, start + std::chrono::hours(1));
  EXPECT_LT(Clock::now() - start, std::chrono::minutes(1));
}

// Work handed to another thread wakes the headless loop as it wakes the window's: the frame that
// handed it over ends only once it is done, and the wake counts as input, so the next frame runs
// at once instead of the idle frames being skipped to the next input. Not awaiting, the frame
// ends at once and idle frames are skipped as usual.
TEST(Threads, AWorkersWakeEndsTheHeadlessIdleWait) {
  using namespace std::chrono_literals;
  for (const bool await : {true, false}) {
    platform::HeadlessServices services;
    services.SkipIdleFrames(true);
    services.AwaitWakes(await);
    services.NextInputAt(services.Seconds() + 10.0);
    services.Sleep(1);  // a first frame, which saw no input
    services.NextInputAt(services.Seconds() + 10.0);
    const long skippedBefore = services.SkippedFrames();
    std::atomic<bool> woke{false}, frameEnded{false};
    services.ExpectWake();
    std::thread worker([&] {
      // Awaited, the work is done while the frame waits; else only after the frame has ended.
      if (await) std::this_thread::sleep_for(30ms);
      while (!await && !frameEnded) std::this_thread::yield();
      woke = true;
      services.Wake();
    });
    services.Sleep(1);
    frameEnded = true;
    EXPECT_EQ(woke.load(), await) << await;
    EXPECT_EQ(services.SkippedFrames() == skippedBefore, await) << await;
    worker.join();
  }
}

}  // namespace
