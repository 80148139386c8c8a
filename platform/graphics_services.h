#pragma once

// The program's window on the world: the screen and off-screen images with their drawing
// primitives, the glyph table, the mouse and key polls, sleep, the seconds clock and file access.
// Backends (a real window, a headless one for tests) implement GraphicsServices.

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
  // least ms milliseconds.
  void Sleep(int ms);

  // Monotonic seconds from an arbitrary start, sub-millisecond resolution.
  virtual double Seconds() = 0;

 protected:
  virtual bool ShowWindow() = 0;
  // The pause of Sleep, once the frame has ended.
  virtual void Wait(int ms) = 0;

  KeyQueue& Keys() { return keys_; }

  // The buttons' latch, for any thread; a backend's mouse poll reports PollButtons.
  void PressButtons(int bits);
  void ReleaseButtons(int bits);
  void ReleaseAllButtons();
  int PollButtons();

 private:
  Screen screen_;
  KeyQueue keys_;
  std::mutex latchMutex_;
  ButtonLatch buttons_;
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
