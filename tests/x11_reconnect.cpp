// Opens and closes the display COUNT times, each open right after the last close, as a test's
// short X clients (xdotool) and the program it starts follow one another; says how many opens
// failed and ends with status 1 if any did.
//   x11_reconnect COUNT

#include <X11/Xlib.h>

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: x11_reconnect COUNT\n");
    return 2;
  }
  const long count = std::strtol(argv[1], nullptr, 10);
  long failed = 0;
  for (long i = 0; i < count; ++i) {
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) {
      ++failed;
      continue;
    }
    XCloseDisplay(display);
  }
  std::printf("%ld of %ld opens failed\n", failed, count);
  return failed == 0 ? 0 : 1;
}
