// The screen and the key queue are shared between the program's thread and the window's; these
// tests run both sides at once so that ThreadSanitizer can watch them.

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <thread>
#include <vector>

#include "platform/draw.h"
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

}  // namespace
