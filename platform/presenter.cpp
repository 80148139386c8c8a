/*
 * Places the screen picture in a window and copies its changed rows there as pixel values. Reset
 * stores the buffer and the colours and computes the layout; until it has run, Present refuses to
 * work. Present takes the changed rows from the screen, ConvertRow writes each through the colour
 * table, and the rectangles gathered on the way tell the caller which window areas to show.
 */
#include "platform/presenter.h"

#include <algorithm>
#include <cstring>

namespace platform {

Layout Layout::For(int windowWidth, int windowHeight) {
  Layout layout;
  // At 1920×1080 the scale is min(3, 2) = 2, which leaves left = 320 and top = 60. At 600×480 the
  // quotient 0 is raised to 1 and left becomes -20: a negative offset means that the window crops
  // the picture.
  layout.scale = std::max(1, std::min(windowWidth / kScreenWidth, windowHeight / kScreenHeight));
  layout.left = (windowWidth - kScreenWidth * layout.scale) / 2;
  layout.top = (windowHeight - kScreenHeight * layout.scale) / 2;
  return layout;
}

bool Layout::ToScreen(int windowX, int windowY, int& screenX, int& screenY) const {
  const int dx = windowX - left;
  const int dy = windowY - top;
  // Pixels left of or above the picture must not round into it.
  if (dx < 0 || dy < 0) return false;
  screenX = dx / scale;
  screenY = dy / scale;
  return screenX < kScreenWidth && screenY < kScreenHeight;
}

void Presenter::Reset(const WindowPixels& window, const std::array<std::uint32_t, 256>& colours) {
  window_ = window;
  colours_ = colours;
  layout_ = Layout::For(window.width, window.height);
  for (int y = 0; y < window.height; ++y) {
    auto* out =
        static_cast<std::uint8_t*>(window.pixels) + static_cast<std::ptrdiff_t>(y) * window.pitch;
    for (int x = 0; x < window.width; ++x) {
      std::memcpy(out + x * window.bytesPerPixel, &colours_[0],
                  static_cast<std::size_t>(window.bytesPerPixel));
    }
  }
  repaintAll_ = true;
  ready_ = window.pixels != nullptr;
}

template <int kBytes>
void Presenter::ConvertRow(int y, const std::uint8_t* row, int first, int last) {
  const int scale = layout_.scale;
  // Of those columns, the ones whose pixels land inside the window (a window smaller than the
  // picture crops it), and the window columns they cover.
  const int x0 = std::max(first, layout_.left < 0 ? (-layout_.left) / scale : 0);
  // Exclusive, and rounded up so that a partly covered column counts. At width 600 and left -20 a
  // full row gives x0 = 20 and x1 = 620, which fill window columns 0 to 599.
  const int x1 = std::min(last + 1, (window_.width - layout_.left + scale - 1) / scale);
  if (x0 >= x1) return;
  const int out0 = std::max(0, layout_.left + x0 * scale);
  const int out1 = std::min(window_.width, layout_.left + x1 * scale);
  auto* pixels = static_cast<std::uint8_t*>(window_.pixels);
  int firstOut = -1;
  for (int sy = 0; sy < scale; ++sy) {
    const int outY = layout_.top + y * scale + sy;
    if (outY < 0 || outY >= window_.height) continue;
    std::uint8_t* out = pixels + static_cast<std::ptrdiff_t>(outY) * window_.pitch;
    if (firstOut >= 0) {
      // Later copies of a scaled row repeat the first.
      std::memcpy(out + out0 * kBytes,
                  pixels + static_cast<std::ptrdiff_t>(firstOut) * window_.pitch + out0 * kBytes,
                  static_cast<std::size_t>(out1 - out0) * kBytes);
      continue;
    }
    firstOut = outY;
    // A negative left would put out32 before the row's start, so a cropped picture takes the
    // checked loop below.
    if (scale == 1 && kBytes == 4 && layout_.left >= 0) {
      // The common case, kept free of aliasing doubts so that it compiles to a tight loop.
      const std::uint32_t* __restrict colours = colours_.data();
      const std::uint8_t* __restrict in = row;
      std::uint32_t* __restrict out32 = reinterpret_cast<std::uint32_t*>(out) + layout_.left;
      for (int x = x0; x < x1; ++x) out32[x] = colours[in[x]];
      continue;
    }
    for (int x = x0; x < x1; ++x) {
      const std::uint32_t colour = colours_[row[x]];
      for (int sx = 0; sx < scale; ++sx) {
        const int outX = layout_.left + x * scale + sx;
        if (outX < 0 || outX >= window_.width) continue;
        std::memcpy(out + outX * kBytes, &colour, kBytes);
      }
    }
  }
}

bool Presenter::Present(Screen& screen) {
  rects_.clear();
  converted_ = 0;
  if (!ready_) return false;
  const bool all = repaintAll_;
  if (all) screen.MarkAllChanged();
  // The callback runs with the screen's mutex held, so calling a locking method of the screen from
  // inside it would deadlock.
  const int marked = screen.TakeChangedRows(
      [&](int y, const std::uint8_t* row, int first, int last) {
        switch (window_.bytesPerPixel) {
          case 4: ConvertRow<4>(y, row, first, last); break;
          case 3: ConvertRow<3>(y, row, first, last); break;
          default: ConvertRow<2>(y, row, first, last); break;
        }
        ++converted_;
        const int scale = layout_.scale;
        const PixelRect rect{layout_.left + first * scale, layout_.top + y * scale,
                             (last - first + 1) * scale, scale};
        PixelRect* run = rects_.empty() ? nullptr : &rects_.back();
        // At scale 2, rows 10 and 11 start at top + 20 and top + 22, so the second touches the
        // first and extends it; a gap between rows starts a new run.
        if (run != nullptr && run->y + run->h == rect.y) {
          // The run grows to hold this row's change as well; what else it spans holds what
          // was shown already.
          const int right = std::max(run->x + run->w, rect.x + rect.w);
          // right is computed before x moves, since it needs the old left edge.
          run->x = std::min(run->x, rect.x);
          run->w = right - run->x;
          run->h += scale;
        } else {
          rects_.push_back(rect);
        }
      },
      all);
  // No marked rows may also mean that nothing changed, which counts as success; the lock depth
  // tells the two apart.
  if (marked == 0 && screen.LockDepth() > 0) return false;
  if (all) {
    // Cleared only here, so a repaint refused by a lock stays pending. The rectangle takes in the
    // borders too, which Reset filled.
    repaintAll_ = false;
    rects_.assign(1, PixelRect{0, 0, window_.width, window_.height});
    return true;
  }
  // Clip to the window.
  std::vector<PixelRect> clipped;
  for (const auto& r : rects_) {
    const int x0 = std::max(r.x, 0), y0 = std::max(r.y, 0);
    const int x1 = std::min(r.x + r.w, window_.width), y1 = std::min(r.y + r.h, window_.height);
    if (x0 < x1 && y0 < y1) clipped.push_back(PixelRect{x0, y0, x1 - x0, y1 - y0});
  }
  rects_ = std::move(clipped);
  return true;
}

}  // namespace platform
