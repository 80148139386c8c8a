#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "platform/screen.h"

namespace platform {

// Where the 640×480 picture sits in a window of any size: scaled by the largest whole number
// that fits (at least 1), centred, the rest black.
struct Layout {
  int scale = 1;
  int left = 0;
  int top = 0;

  static Layout For(int windowWidth, int windowHeight);
  // The screen pixel under window pixel (windowX, windowY); false outside the picture.
  bool ToScreen(int windowX, int windowY, int& screenX, int& screenY) const;
};

// A window's pixel buffer: 2, 3 or 4 bytes a pixel, little-endian values.
struct WindowPixels {
  void* pixels = nullptr;
  int width = 0;
  int height = 0;
  int pitch = 0;
  int bytesPerPixel = 4;
};

struct PixelRect {
  int x, y, w, h;
};

// Copies changed screen rows into a window's pixels through the palette. Rows are marked changed
// far more often than they change (every outermost unlock marks them all), so only the rows that
// differ from what the screen last handed over are converted, and of each only the columns from
// its first difference to its last: a caret's blink is a few pixels to convert and send, not
// sixteen whole rows.
class Presenter {
 public:
  // A new pixel buffer (the first, or one after a resize): clears it to colour 0 and draws the
  // whole picture anew at the next Present. colours maps palette indices to pixel values.
  void Reset(const WindowPixels& window, const std::array<std::uint32_t, 256>& colours);

  // Draws the whole picture again at the next Present (the window was uncovered, say).
  void RepaintAll() { repaintAll_ = true; }
  // Whether the next Present has the whole picture to draw.
  bool RepaintPending() const { return ready_ && repaintAll_; }

  // Converts what changed; false, doing nothing, while the screen is locked or before Reset.
  bool Present(Screen& screen);

  // Window rectangles the last Present changed, clipped to the window, top to bottom. A run of
  // rows goes as one rectangle, as wide as all of its rows' changes together.
  const std::vector<PixelRect>& ChangedRects() const { return rects_; }
  // Rows converted by the last Present.
  int ConvertedRows() const { return converted_; }
  const Layout& GetLayout() const { return layout_; }

 private:
  // Converts columns first..last of screen row y.
  template <int kBytes>
  void ConvertRow(int y, const std::uint8_t* row, int first, int last);

  WindowPixels window_;
  std::array<std::uint32_t, 256> colours_{};
  Layout layout_;
  bool repaintAll_ = false;
  bool ready_ = false;
  int converted_ = 0;
  std::vector<PixelRect> rects_;
};

}  // namespace platform
