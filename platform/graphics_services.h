#pragma once

// The program's window on the world: the screen and off-screen images with their drawing
// primitives, the glyph table, the mouse and key polls, sleep, the seconds clock and file access.
// Backends (a real window, a headless one for tests) implement GraphicsServices.

#include <algorithm>
#include <limits>
#include <mutex>
#include <string>

#include "platform/draw.h"
#include "platform/file_system.h"
#include "platform/input.h"
#include "platform/screen.h"

namespace platform {

class GraphicsServices {
 public:
  GraphicsServices() = default;
  GraphicsServices(const GraphicsServices&) = delete;
  GraphicsServices& operator=(const GraphicsServices&) = delete;
  virtual ~GraphicsServices() = default;

  // Shows the window with a width×height screen of colour 0 and puts the built-in glyphs back.
  // Only 640×480 at 8 bits is offered. False, with the cause on stderr, when it cannot be shown.
  bool OpenScreen(int width, int height, int bitsPerPixel);

  // Sets the text grid; 30 rows (or -1, unchanged) keep the 8×16 font, the only one there is.
  // Clears the screen to colour 0.
  void SetTextGrid(int columns, int rows);

  Screen& GetScreen() { return screen_; }

  // The pointer as it is now; see MouseState. A press shorter than a frame (a touchpad tap)
  // still shows as down in every poll of one whole frame (see ButtonLatch); a frame ends at
  // Sleep.
  virtual MouseState PollMouse() = 0;

  // The oldest waiting key, or empty.
  KeyCode PollKey() { return keys_.Pop(); }

  // Ends the frame (both frame loops sleep once a frame), then pauses the calling thread for at
  // least ms milliseconds. After a frame that changed no screen row and saw no input, while no
  // timed change is due (see ChangeDueAt), the pause lasts until input comes or the change is
  // due: a frame run then would draw what is already there. So does the pause after a frame run
  // for its due change alone, which changed only what time changes.
  void Sleep(int ms);

  // Monotonic seconds from an arbitrary start, sub-millisecond resolution.
  virtual double Seconds() = 0;

  // For what changes with time alone (the caret's blink): a frame that starts at or after
  // seconds (on the Seconds clock) may draw something new without any input. Declared anew in
  // every frame that runs; the earliest of a frame counts.
  void ChangeDueAt(double seconds) { dueAt_ = std::min(dueAt_, seconds); }
  static constexpr double kNoChangeDue = std::numeric_limits<double>::infinity();

  // For work done off the frame loops whose result a frame will show (a font read on another
  // thread): ExpectWake on the loops' thread as the work is handed over, Wake from any thread,
  // once for each ExpectWake, when the result is ready. A loop waiting after an idle frame then
  // runs its next frame, as on input; without it the result would wait for the next input.
  void ExpectWake() { OnExpectWake(); }
  void Wake() { OnWake(); }
  // How long a frame may wait for such work in its own course, so that what is done at once is
  // shown at once, before it goes on without it.
  virtual double WorkPatience() const { return 0.010; }

 protected:
  // What a backend does for them; OnWake runs on whatever thread Wake is called on.
  virtual void OnExpectWake() {}
  virtual void OnWake() {}

  virtual bool ShowWindow() = 0;
  // The pause of Sleep, once the frame has ended: changed, whether it may have changed a screen
  // row; dueAt, when its next timed change is due (kNoChangeDue: none). A frame that changed
  // nothing (or that ran for its due change alone) is followed by another only once input came
  // or dueAt has come.
  virtual void Wait(int ms, bool changed, double dueAt) = 0;

  KeyQueue& Keys() { return keys_; }

  // The buttons' latch, for any thread; a backend's mouse poll reports PollButtons.
  void PressButtons(int bits);
  void ReleaseButtons(int bits);
  void ReleaseAllButtons();
  int PollButtons();
  // The wheel's latch likewise; a backend's mouse poll reports PollWheel.
  void TurnWheel(int notches);
  int PollWheel();

 private:
  Screen screen_;
  KeyQueue keys_;
  double dueAt_ = kNoChangeDue;  // the frame loops' thread only
  std::mutex latchMutex_;
  ButtonLatch buttons_;
  WheelLatch wheel_;
};

// The services the program draws and polls through; installed by a backend for its run.
GraphicsServices& Services();

// Installs services for its lifetime, putting back whatever was installed before.
class ServicesScope {
 public:
  explicit ServicesScope(GraphicsServices& services);
  ~ServicesScope();
  ServicesScope(const ServicesScope&) = delete;
  ServicesScope& operator=(const ServicesScope&) = delete;

 private:
  GraphicsServices* previous_;
};

// The window title for an executable path: its file name without the extension.
std::string TitleFromExecutable(const std::string& path);

}  // namespace platform
