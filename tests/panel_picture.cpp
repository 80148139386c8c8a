// The browser's preview panel of a file as the program draws it, for a real-window test to
// compare with what the window shows: a binary PPM of the panel's 270×300 pixels in the VGA's
// colours, its captions drawn with the glyphs of a start-up font.
//   panel_picture FONT16RUS FILE > panel.ppm

#include <cstdio>

#include "app/startup_font.h"
#include "platform/palette.h"
#include "preview/chart.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: panel_picture FONT16RUS FILE\n");
    return 2;
  }
  app::LoadStartupFont(argv[1], platform::ScreenFont());
  const preview::Preview shown = preview::ReadPreview(argv[2]);
  auto panel = platform::CreateImage(270, 300);
  if (!panel) return 1;
  preview::DrawPanel(*panel, 0, 0, 270, 300, &shown);
  std::printf("P6\n270 300\n255\n");
  for (int y = 0; y < 300; ++y) {
    for (int x = 0; x < 270; ++x) {
      const platform::Rgb rgb = platform::DefaultPalette()[panel->At(x, y)];
      std::putchar(rgb.r);
      std::putchar(rgb.g);
      std::putchar(rgb.b);
    }
  }
  return 0;
}
