// Draws every code of a code page with an X server's font (by its character, or by U+F000 + code
// where the font has that) and compares each with the bits of a font file: the server, not
// fontpeek, reads the font, and XGetImage gives back its pixels.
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
  // Whether the font has a glyph of cp (XLoadQueryFont gives every glyph's metrics, zero for a
  // glyph it lacks).
  auto has = [&](std::uint32_t cp) {
    const unsigned row = cp >> 8, column = cp & 0xFF;
    if (font->per_char == nullptr || row < font->min_byte1 || row > font->max_byte1 ||
        column < font->min_char_or_byte2 || column > font->max_char_or_byte2) {
      return false;
    }
    const XCharStruct& c = font->per_char[(row - font->min_byte1) * (font->max_char_or_byte2 -
                                                                     font->min_char_or_byte2 + 1) +
                                          column - font->min_char_or_byte2];
    return c.width != 0;
  };
  int bad = 0, drawn = 0;
  std::set<std::uint32_t> seen;
  for (int code = 0; code < 256; ++code) {
    // A code is drawn by its character where that is its first code, else (and where the font
    // gives it) by U+F000 + code, as the export encodes what a reading by the page would not find.
    std::uint32_t cp = text::CodePageToUnicode(*page, static_cast<std::uint8_t>(code));
    if (code > 0 && code < 32) cp = text::kPcSymbols[static_cast<std::size_t>(code)];
    if (code == 127) cp = text::kPcSymbol127;
    if (has(0xF000 + static_cast<std::uint32_t>(code))) {
      cp = 0xF000 + static_cast<std::uint32_t>(code);
    } else if (cp == 0 || !seen.insert(cp).second) {
      continue;
    }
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
