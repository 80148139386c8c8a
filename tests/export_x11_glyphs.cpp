// Draws every character of a code page with an X server's font and compares each with the bits of
// a font file: the server, not fontpeek, reads the font, and XGetImage gives back its pixels.
//   export_x11_glyphs XLFD FONT-FILE PAGE
// Exit status 0 when the font has the file's cell and every glyph matches pixel for pixel; 1 with
// the first differences on stderr.

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <memory>
#include <set>
#include <vector>

#include "text/code_pages.h"

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: export_x11_glyphs XLFD FONT-FILE PAGE\n");
    return 2;
  }
  std::ifstream in(argv[2], std::ios::binary);
  const std::vector<unsigned char> file((std::istreambuf_iterator<char>(in)), {});
  const auto page = text::CodePageByName(argv[3]);
  if (file.size() < 5 || !page) {
    std::fprintf(stderr, "no font file or page\n");
    return 2;
  }
  const int height = file[2];
  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr) return std::fprintf(stderr, "no display\n"), 1;
  XFontStruct* font = XLoadQueryFont(display, argv[1]);
  if (font == nullptr) return std::fprintf(stderr, "the server has no font %s\n", argv[1]), 1;
  if (font->ascent + font->descent != height || font->max_bounds.width != 8 ||
      font->min_bounds.width != 8) {
    std::fprintf(stderr, "cell %dx%d+%d, not 8x%d\n", font->max_bounds.width, font->ascent,
                 font->descent, height);
    return 1;
  }
  const int screen = DefaultScreen(display);
  const Pixmap pixmap =
      XCreatePixmap(display, RootWindow(display, screen), 8, static_cast<unsigned>(height),
                    static_cast<unsigned>(DefaultDepth(display, screen)));
  const GC gc = XCreateGC(display, pixmap, 0, nullptr);
  XSetFont(display, gc, font->fid);
  XSetForeground(display, gc, WhitePixel(display, screen));
  XSetBackground(display, gc, BlackPixel(display, screen));
  int bad = 0, drawn = 0;
  std::set<std::uint32_t> seen;
  for (int code = 1; code < 256; ++code) {
    std::uint32_t cp = text::CodePageToUnicode(*page, static_cast<std::uint8_t>(code));
    if (code < 32) cp = text::kPcSymbols[static_cast<std::size_t>(code)];
    if (code == 127) cp = text::kPcSymbol127;
    if (cp == 0 || !seen.insert(cp).second) continue;  // a character's first code names it
    XChar2b ch{static_cast<unsigned char>(cp >> 8), static_cast<unsigned char>(cp & 0xFF)};
    XDrawImageString16(display, pixmap, gc, 0, font->ascent, &ch, 1);
    XImage* image =
        XGetImage(display, pixmap, 0, 0, 8, static_cast<unsigned>(height), AllPlanes, ZPixmap);
    ++drawn;
    for (int y = 0; y < height; ++y) {
      for (int x = 0; x < 8; ++x) {
        const bool lit = XGetPixel(image, x, y) != BlackPixel(display, screen);
        const bool want = (file[5 + static_cast<std::size_t>(code * height + y)] >> x & 1) != 0;
        if (lit != want && bad++ < 5) {
          std::fprintf(stderr, "code %d (U+%04X) pixel %d,%d: server %d, file %d\n", code, cp, x, y,
                       lit, want);
        }
      }
    }
    XDestroyImage(image);
  }
  XFreeGC(display, gc);
  XFreePixmap(display, pixmap);
  XFreeFont(display, font);
  XCloseDisplay(display);
  std::printf("%d glyphs drawn, %d pixels differ\n", drawn, bad);
  return bad == 0 && drawn > 0 ? 0 : 1;
}
