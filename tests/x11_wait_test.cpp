// The display loop's own wait on X11 (platform/sdl/x11_wait.h), against a real X server: run
// under Xvfb by under_xvfb.sh.

#include "platform/sdl/x11_wait.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

// After gtest, whose names Xlib's macros (None, Bool) would rewrite.
#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xlib.h>

namespace platform {
namespace {

using Clock = std::chrono::steady_clock;

double MillisecondsSince(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

class X11WaitTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "x11");
    ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
    window_ = SDL_CreateWindow("x11 wait", 0, 0, 64, 64, 0);
    ASSERT_NE(window_, nullptr) << SDL_GetError();
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    ASSERT_TRUE(SDL_GetWindowWMInfo(window_, &info));
    display_ = info.info.x11.display;
    xwindow_ = info.info.x11.window;
    // What the window's opening sent, out of the way.
    XSync(display_, False);
    SDL_PumpEvents();
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
  }
  void TearDown() override {
    if (window_ != nullptr) SDL_DestroyWindow(window_);
    SDL_Quit();
  }

  XEvent ExposeEvent() const {
    XEvent event{};
    event.xexpose.type = Expose;
    event.xexpose.display = display_;
    event.xexpose.window = xwindow_;
    event.xexpose.width = 64;
    event.xexpose.height = 64;
    return event;
  }

  // Whether SDL's queue holds the window's expose, emptying it. SDL's queue only: a poll would
  // pump the connection itself.
  static bool ExposeQueued() {
    bool exposed = false;
    SDL_Event event;
    while (SDL_PeepEvents(&event, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) > 0) {
      exposed = exposed ||
                (event.type == SDL_WINDOWEVENT && event.window.event == SDL_WINDOWEVENT_EXPOSED);
    }
    return exposed;
  }

  SDL_Window* window_ = nullptr;
  Display* display_ = nullptr;
  ::Window xwindow_ = 0;
};

TEST_F(X11WaitTest, AttachesOnlyToAnX11WindowAndSaysWhenAWakeNeedsSdlToo) {
  X11Wait wait;
  EXPECT_FALSE(wait.Attached());
  EXPECT_FALSE(wait.Wake()) << "before Attach the caller must wake SDL_WaitEvent as well";
  ASSERT_TRUE(wait.Attach(window_));
  EXPECT_TRUE(wait.Attached());
  EXPECT_TRUE(wait.Wake());
}

// Each way the wait must end at once, well before its 5 s timeout.
TEST_F(X11WaitTest, EndsAtOnceForAWakeOrForWhatTheServerSent) {
  enum class Cause { kWakeBefore, kWakeDuring, kBeforeAttach, kServerSends, kAlreadyRead };
  const struct {
    const char* name;
    Cause cause;
    bool exposeQueued;
  } kCases[] = {
      {"a wake before the wait began", Cause::kWakeBefore, false},
      {"a wake from another thread during the wait", Cause::kWakeDuring, false},
      {"a wake sent while the display loop still waited in SDL", Cause::kBeforeAttach, false},
      {"an event the server sends during the wait", Cause::kServerSends, true},
      {"an event Xlib has read already", Cause::kAlreadyRead, true},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    X11Wait wait;
    if (c.cause == Cause::kBeforeAttach) wait.Wake();
    ASSERT_TRUE(wait.Attach(window_));
    std::thread other;
    Display* sender = nullptr;
    switch (c.cause) {
      case Cause::kWakeBefore: wait.Wake(); break;
      case Cause::kWakeDuring:
        other = std::thread([&wait] {
          std::this_thread::sleep_for(std::chrono::milliseconds(50));
          wait.Wake();
        });
        break;
      case Cause::kServerSends: {
        // Another client sends it, so that it arrives through the socket.
        sender = XOpenDisplay(nullptr);
        ASSERT_NE(sender, nullptr);
        XEvent event = ExposeEvent();
        event.xexpose.display = sender;
        other = std::thread([sender, event, this]() mutable {
          std::this_thread::sleep_for(std::chrono::milliseconds(50));
          XSendEvent(sender, xwindow_, False, NoEventMask, &event);
          XFlush(sender);
        });
        break;
      }
      case Cause::kAlreadyRead: {
        // In Xlib's queue, as an upload's wait for the server leaves what arrived meanwhile.
        XEvent event = ExposeEvent();
        XPutBackEvent(display_, &event);
        break;
      }
      case Cause::kBeforeAttach: break;
    }
    const auto start = Clock::now();
    wait.Wait(5000);
    const double ms = MillisecondsSince(start);
    if (other.joinable()) other.join();
    if (sender != nullptr) XCloseDisplay(sender);
    EXPECT_LT(ms, 2500.0);
    EXPECT_EQ(ExposeQueued(), c.exposeQueued) << "what the server sent reaches SDL's queue";
  }
}

TEST_F(X11WaitTest, WithNothingToDoWaitsItsTimeout) {
  X11Wait wait;
  ASSERT_TRUE(wait.Attach(window_));
  // A wake already taken does not end the next wait.
  wait.Wake();
  wait.Wait(5000);
  const auto start = Clock::now();
  wait.Wait(200);
  const double ms = MillisecondsSince(start);
  EXPECT_GE(ms, 195.0);
  EXPECT_LT(ms, 2500.0);
  EXPECT_FALSE(ExposeQueued());
}

int gPumps = 0;
void CountingPump() {
  ++gPumps;
  SDL_PumpEvents();
}

// What the pump serves besides the X connection (an input method's answers over D-Bus) follows
// input: wake-ups pump for a while after the server's last event, and not in an idle window.
TEST_F(X11WaitTest, WakeUpsPumpOnlyForAWhileAfterTheServersLastEvent) {
  X11Wait wait(CountingPump);
  ASSERT_TRUE(wait.Attach(window_));
  gPumps = 0;
  wait.Wake();
  wait.Wait(5000);
  EXPECT_EQ(gPumps, 0) << "a wake-up with no input before it reads nothing";

  XEvent event = ExposeEvent();
  XPutBackEvent(display_, &event);
  wait.Wait(5000);
  EXPECT_EQ(gPumps, 1) << "what the server sent is pumped";
  EXPECT_TRUE(ExposeQueued());
  for (int i = 0; i < 3; ++i) {
    wait.Wake();
    wait.Wait(5000);
  }
  EXPECT_EQ(gPumps, 4) << "wake-ups just after input pump too";
}

}  // namespace
}  // namespace platform
