// Provokes one X protocol error with the program's X error handlers installed.
//   x11_errors_probe stale-wakeup   a SendEvent to a window already destroyed, as SDL's
//                                   wake-up can be at the end of a run: ignored, status 0
//   x11_errors_probe bad-pixmap     any other error: Xlib's own report, status 1

#include <X11/Xlib.h>

#include <cstdio>
#include <cstring>

#include "platform/sdl/x11_errors.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: x11_errors_probe stale-wakeup|bad-pixmap\n");
    return 2;
  }
  platform::InstallX11ErrorHandlers();
  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr) {
    std::fprintf(stderr, "x11_errors_probe: no display\n");
    return 2;
  }
  if (std::strcmp(argv[1], "stale-wakeup") == 0) {
    const Window window =
        XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 1, 1, 0, 0, 0);
    XDestroyWindow(display, window);
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.format = 32;
    XSendEvent(display, window, False, NoEventMask, &event);
  } else {
    XFreePixmap(display, 1);  // no such pixmap
  }
  XSync(display, False);
  XCloseDisplay(display);
  return 0;
}
