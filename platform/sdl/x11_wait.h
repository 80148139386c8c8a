#pragma once

#include <SDL.h>

#include <atomic>
#include <chrono>

namespace platform {

// The display loop's wait on X11, in place of SDL_WaitEvent, which the program's thread could
// only wake through the server (an event sent to the window and sent back: a request, and the
// server woken for it) and which read the socket a dozen times a wake-up. Here the loop sleeps
// in one poll of the connection and of an eventfd that the program's thread writes, and pumps
// SDL after a wait the server ended and for a while after: a caret's blink in an idle window
// costs the program's thread one write and the display no read.
class X11Wait {
 public:
  // pump: how SDL's events are pumped (another function only for tests that count pumps).
  explicit X11Wait(void (*pump)() = SDL_PumpEvents);
  X11Wait(const X11Wait&) = delete;
  X11Wait& operator=(const X11Wait&) = delete;
  ~X11Wait();

  // Display thread, once the window is open: waits this way from now on, where the window is
  // X11's. False (and SDL_WaitEvent stays the way to wait) where it is not.
  bool Attach(SDL_Window* window);
  bool Attached() const { return attached_; }

  // Any thread: ends the current or the next Wait. True when that is all it takes; false before
  // Attach, when the caller must also wake SDL_WaitEvent.
  bool Wake();

  // Display thread, after Attach: returns when the server has sent something, on Wake, or after
  // timeoutMs (-1: no timeout), with what the server sent pumped into SDL's queue.
  void Wait(int timeoutMs);

 private:
  // How long after the server's last event every wake-up still pumps SDL.
  static constexpr std::chrono::seconds kPumpAfterInput{2};

  void (*pump_)();
  int wake_ = -1;
  std::chrono::steady_clock::time_point lastFromServer_{};
  void* display_ = nullptr;  // Xlib's Display, kept out of this header with Xlib's macros
  std::atomic<bool> attached_{false};
};

}  // namespace platform
