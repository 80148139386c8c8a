#pragma once

// The writers: PSF2 with a Unicode table (the Linux console), BDF (X11, through bdftopcf), the
// bare glyph table of .F08/.F14/.F16 files, and a PNG chart of the 256 glyphs.
//
// Every input is read by the readers (fontlib/font.h) and turned into the program's table of
// 256 glyphs of one code page, a PageFont; each writer takes that table, so one code path reads
// a font whatever the direction, and CheckReadsBack reads what was written with the readers.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "fontlib/font.h"
#include "text/code_pages.h"

namespace fontlib {

// 256 glyphs of 8 pixels by `height` (8, 14 or 16) rows, one byte a row, bit 0 the leftmost
// pixel, as in the program's font file; code n shows the character of `page` at n.
struct PageFont {
  std::string name;  // the input's file name less ".gz" and its last ending ("cp866-8x16")
  int height = 0;
  std::vector<std::uint8_t> glyphs;  // 256 × height bytes
  text::CodePage page = text::CodePage::k437;

  // The rows of the glyph of code.
  const std::uint8_t* Glyph(int code) const { return glyphs.data() + code * height; }
};

struct Loaded {
  std::optional<PageFont> font;
  ReadResult refusal;  // why it was refused, when font is empty (refusal.font is empty always)
  std::string what;    // the input as named in a line: path, and a container font's page
  std::string form;    // the form it was read from ("PSF2", "font file"), when font is there
};

// Every font of the file at path (one, or each of a container's), in the code page its name
// carries, else `page`: a font that names its characters is mapped to that page, one that does
// not keeps its order. A container's font keeps its own page and adds it and its size to its
// name ("EGA-437-8x16"). One refusal when the file holds no font at all, and one for each font
// with nothing to place on its page (NothingToPlace), before any form is written of it.
std::vector<Loaded> LoadFonts(const std::string& path, text::CodePage page);

// The character glyph code shows in page, as the console and X name it: the PC's symbols at
// 1-31 and 127; 0 for code 0 and for codes the page leaves unassigned.
std::uint32_t CharacterOf(text::CodePage page, int code);

// Why font has nothing a reader could place: "" when some code 1-255 with a character of its
// page has a lit glyph, else "no glyph of it has a character of code page PAGE". A font of no
// such glyph reads back as blank from every form that names characters, so none is written.
std::string NothingToPlace(const PageFont& font);

// A PSF2 font of the 256 glyphs with a Unicode table: each glyph names its character, codes
// without one name none. The layout setfont loads.
std::vector<std::uint8_t> Psf2Of(const PageFont& font);

// A BDF font with an XLFD name (family fontpeek-NAME, charset ISO10646-1), each glyph encoded
// as its character; code 0, unassigned codes and a character's later codes are left out, so
// no encoding is given twice.
std::string BdfOf(const PageFont& font);

// The bare glyph table of a .F08/.F14/.F16 file: 256 × height bytes, the leftmost pixel in the
// high bit.
std::vector<std::uint8_t> RawOf(const PageFont& font);

// The glyph table a font written in form ("psf", "bdf", "raw") gives back when read: a raw
// table all of it, and so a PSF, whose every glyph is named by its own code's character (the
// import keeps a font in its page's order byte for byte); a BDF, which names each character
// once, gives code 0 and the codes without a character blank, and a character's later codes
// the glyph of its first.
std::vector<std::uint8_t> GlyphsAsCarried(const PageFont& font, const std::string& form);

// Why bytes written in form are not font as that form carries it, read back by the import's
// readers: "" when they are.
std::string CheckReadsBack(const PageFont& font, const std::string& form,
                           const std::vector<std::uint8_t>& bytes);

// ".psf", ".bdf", ".png", or ".f08"/".f14"/".f16" by height, for form psf, bdf, png, raw.
std::string EndingOf(const std::string& form, int height);

// The chart of font at a scale, in picture pixels: width × pictureHeight, the caption band on
// top, the column labels under it, the row labels on the left; glyph code c sits in column
// c % 16 and row c / 16 with its top-left pixel at (GlyphX(c), GlyphY(c)), each of its pixels
// scale × scale.
struct ChartLayout {
  int scale = 1, height = 8;
  int width = 0, pictureHeight = 0;
  // The labels and glyphs without the caption: from bodyTop down, bodyWidth wide (a long
  // caption widens the picture, never the body).
  int bodyTop = 0, bodyWidth = 0;
  int GlyphX(int code) const;
  int GlyphY(int code) const;
};
constexpr int kMinScale = 1;
constexpr int kMaxScale = 8;
ChartLayout ChartLayoutOf(const PageFont& font, int scale);

// The chart's caption "NAME  8xH  code page PAGE" in code page 437, as its glyphs draw it: the
// name Shown, each character in 437's glyph of it, "?" where 437 has none.
std::string ChartCaption(const PageFont& font);

// Colours of the chart, RGB.
constexpr std::uint32_t kChartGround = 0x000000;
constexpr std::uint32_t kChartInk = 0xFFFFFF;
constexpr std::uint32_t kChartLabel = 0xAAAAAA;

// The PNG chart: the 16×16 glyphs in white on black, hex row and column labels, and the
// caption "NAME  8xH  code page PAGE", all at a scale of kMinScale to kMaxScale; empty when
// the scale is out of range.
std::string PngChartOf(const PageFont& font, int scale);

// A PNG of lines of text in font's glyphs, white on black: each line a row of codes, glyph by
// glyph 8 pixels apart, the lines `height` rows apart, each pixel scale × scale; as wide as the
// longest line (at least one glyph). Empty when the scale is out of range.
std::string PngTextOf(const PageFont& font, const std::vector<std::string>& lines, int scale);

}  // namespace fontlib
