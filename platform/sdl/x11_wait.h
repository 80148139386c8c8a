#pragma once

#include <SDL.h>

#include <atomic>

namespace platform {

// The display loop's wait on X11, in place of SDL_WaitEvent, which the program's thread could
// only wake through the server (an event sent to the window and sent back: a request, and the
// server woken for it) and which read the socket a dozen times a wake-up. Here the loop sleeps
// in one poll of the connection and of an eventfd that the program's thread writes, and pumps
// SDL once after each wait: a caret's blink costs the program's thread one write.
class X11Wait {
 public:
  X11Wait();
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
  // timeoutMs (-1: no timeout), with SDL's events pumped into its queue.
  void Wait(int timeoutMs);

 private:
  int wake_ = -1;
  void* display_ = nullptr;  // Xlib's Display, kept out of this header with Xlib's macros
  std::atomic<bool> attached_{false};
};

}  // namespace platform
