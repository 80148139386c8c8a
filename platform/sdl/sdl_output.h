#pragma once

#include <SDL.h>

#include <memory>

#include "platform/presenter.h"
#include "platform/screen.h"

namespace platform {

// How the changed screen rows reach a window. Runs on the display loop's thread only.
class WindowOutput {
 public:
  virtual ~WindowOutput() = default;

  // Once after opening and after every change of the window's size; false if the window
  // cannot be drawn into (then SDL_GetError says why).
  virtual bool Relayout() = 0;
  // Shows the rows that changed; false when the screen was locked mid-frame, so that nothing
  // could be taken.
  virtual bool Present(Screen& screen) = 0;
  // Shows the whole picture again at the next Present (the window was uncovered, say).
  virtual void RepaintAll() = 0;
  // Whether the next Present has something to show even if no row changes.
  virtual bool RepaintPending() const = 0;
  // What the last Present converted (for the frame trace).
  virtual const Presenter& LastPresent() const = 0;
  // Where the picture sits in the window, in the window's coordinates (the pointer's).
  virtual Layout GetLayout() const = 0;
};

// SDL's plain window surface: the cheapest, where the video driver has one of its own (X11).
std::unique_ptr<WindowOutput> MakeSurfaceOutput(SDL_Window* window);
// A renderer and a 640×480 streaming texture that it scales: for drivers whose window surface
// would itself be a renderer in disguise (Wayland).
std::unique_ptr<WindowOutput> MakeRendererOutput(SDL_Window* window);

}  // namespace platform
