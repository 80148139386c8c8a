#include "platform/sdl/x11_errors.h"

#include <X11/Xlib.h>
#include <X11/Xproto.h>
#include <unistd.h>

#include <csignal>

namespace platform {
namespace {

XErrorHandler xlibErrorHandler = nullptr;

// Xlib's own handler for a lost display calls exit() from the window's thread while the
// program's thread runs on.
int OnDisplayLost(Display*) { EndOnLostDisplay(); }

int OnProtocolError(Display* display, XErrorEvent* error) {
  if (error->request_code == X_SendEvent && error->error_code == BadWindow) return 0;
  return xlibErrorHandler != nullptr ? xlibErrorHandler(display, error) : 0;
}

}  // namespace

// Ending here, at once and with one line, is defined and prompt.
void EndOnLostDisplay() {
  static const char kMessage[] = "fontpeek: lost the connection to the display\n";
  if (::write(STDERR_FILENO, kMessage, sizeof kMessage - 1) < 0) {
    // Nothing more can be said.
  }
  ::_exit(1);
}

void InstallX11ErrorHandlers() {
  // Xlib writes to the server's socket with writev, which raises SIGPIPE once the server has
  // gone: the process would die of the signal, silently, before the handler below could say so
  // (seen when the caret's wake-up was sent just after the server died). Ignored, the write
  // fails and the handler ends the program as for any other loss.
  std::signal(SIGPIPE, SIG_IGN);
  XSetIOErrorHandler(OnDisplayLost);
  XErrorHandler previous = XSetErrorHandler(OnProtocolError);
  if (previous != OnProtocolError) xlibErrorHandler = previous;
}

}  // namespace platform
