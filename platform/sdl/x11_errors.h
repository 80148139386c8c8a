#pragma once

namespace platform {

// Installs the program's handlers for Xlib's errors. Must run before SDL opens the display:
// SDL chains its own error handler to whichever one it finds installed.
//  - A lost display ends the process at once with one line and status 1.
//  - A wake-up that SDL sends to its window from the program's thread (where the display loop
//    waits in SDL, not in X11Wait) may reach the server after the window is gone, at the end
//    of a run (BadWindow on SendEvent); it is harmless and ignored. Every other protocol
//    error goes to Xlib's own handler, as before.
void InstallX11ErrorHandlers();

// Ends the process with that one line and status 1, from any thread: the display (the X server
// or the Wayland compositor) is gone, and the program's thread cannot be stopped cleanly.
[[noreturn]] void EndOnLostDisplay();

}  // namespace platform
