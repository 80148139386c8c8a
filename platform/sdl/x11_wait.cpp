#include "platform/sdl/x11_wait.h"

#include <SDL_syswm.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>

namespace platform {

X11Wait::X11Wait(void (*pump)()) : pump_(pump), wake_(eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) {}

X11Wait::~X11Wait() {
  if (wake_ >= 0) close(wake_);
}

bool X11Wait::Attach(SDL_Window* window) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (wake_ < 0 || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) {
    return false;
  }
  display_ = info.info.x11.display;
  attached_ = true;
  return true;
}

bool X11Wait::Wake() {
  // Written before attached_ is read: a Wait that begins after an Attach the caller did not see
  // still finds the count.
  if (wake_ >= 0) {
    const std::uint64_t one = 1;
    [[maybe_unused]] const auto n = write(wake_, &one, sizeof one);
  }
  return attached_;
}

void X11Wait::Wait(int timeoutMs) {
  auto* display = static_cast<Display*>(display_);
  // Events Xlib has read already (during an upload's XSync, say) would not wake the poll; nor
  // would those SDL queued itself (a window's first events).
  bool fromServer = SDL_HasEvents(SDL_FIRSTEVENT, SDL_LASTEVENT) == SDL_TRUE ||
                    XEventsQueued(display, QueuedAfterFlush) > 0;
  if (!fromServer) {
    pollfd fds[2] = {{ConnectionNumber(display), POLLIN, 0}, {wake_, POLLIN, 0}};
    const int ready = poll(fds, 2, timeoutMs);
    if (ready > 0 && (fds[1].revents & POLLIN) != 0) {
      std::uint64_t count = 0;
      [[maybe_unused]] const auto n = read(wake_, &count, sizeof count);
    }
    fromServer = ready > 0 && fds[0].revents != 0;
  }
  // SDL's pump also serves what follows input but does not come through the X connection: an
  // input method's answer over D-Bus (an IBus or Fcitx commit after the key). So for a while
  // after the server's last word every wake-up pumps, as SDL's own wait did; an idle window's
  // wake-ups (a caret's blink) read nothing.
  const auto now = std::chrono::steady_clock::now();
  if (fromServer) lastFromServer_ = now;
  if (fromServer || now - lastFromServer_ < kPumpAfterInput) pump_();
}

}  // namespace platform
