#pragma once

// The work area of the browser after "Открыть": the font opened, read off the frame loop, with
// its name, its size and page, its file length, a line of sample text in its page's script
// drawn with its own glyphs, and its chart at the largest whole scale that fits.

#include <memory>
#include <string>

#include "platform/graphics_services.h"
#include "preview/loader.h"

namespace app {

// Screen rows 20-479, below the menu bar.
constexpr int kWorkAreaTop = 20;
constexpr int kWorkAreaWidth = 640;
constexpr int kWorkAreaHeight = 460;

// The largest whole scale (at least 1) at which the chart of preview, with the three caption
// lines and the sample above it, fits a width×height area.
int ChartScale(const preview::Preview& preview, int width, int height);

// Draws the work area for name into area (kWorkAreaWidth × kWorkAreaHeight, from its top-left):
// with a preview, its font or why there is none; without one, that it is being read.
void DrawFontScreen(platform::Target& area, const std::string& name,
                    const preview::Preview* preview);

// The font the work area shows, kept by the main loop.
class FontScreen {
 public:
  // Shows the file root + name from now on, read through loader.
  void Open(const std::string& root, const std::string& name, preview::PreviewLoader& loader);
  // Clears the work area and draws what it shows, under one screen lock.
  void Draw(platform::Screen& screen, preview::PreviewLoader& loader);

 private:
  std::string name_;  // "" while nothing was opened
  std::string path_;
  std::unique_ptr<platform::Image> picture_;  // drawn once its preview is read
};

}  // namespace app
