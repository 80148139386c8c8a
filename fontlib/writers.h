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

#include "fontlib/facts.h"
#include "fontlib/font.h"
#include "text/code_pages.h"

namespace fontlib {

// 256 glyphs of 8 pixels by `height` (8, 14 or 16) rows, one byte a row, bit 0 the leftmost
// pixel, as in the program's font file, and what is known of them (facts): what each code
// shows, the page or own order, the size and baseline as read.
struct PageFont {
  std::string name;  // the input's file name less ".gz" and its last ending ("cp866-8x16")
  int height = 0;
  std::vector<std::uint8_t> glyphs;            // 256 × height bytes
  text::CodePage page = text::CodePage::k437;  // facts.page, or 437 for a font of its own order
  FontFacts facts;

  // The rows of the glyph of code.
  const std::uint8_t* Glyph(int code) const { return glyphs.data() + code * height; }
};

// "code page 866", "own order", or for a page nothing said "code page 437 (taken: nothing says
// its page; --codepage PAGE gives another)", as lines and captions say it.
std::string PageSaid(const FontFacts& facts);

struct Loaded {
  std::optional<PageFont> font;
  ReadResult refusal;  // why it was refused, when font is empty (refusal.font is empty always)
  std::string what;    // the input as named in a line: path, and a container font's page
  std::string form;    // the form it was read from ("PSF2", "font file"), when font is there
};

// Every font of the file at path (one, or each of a container's), with its facts. A font file of
// the program's own takes its facts from beside it, else from its name (the page it carries,
// else `page`, else 437, said so). A font of another form that names its characters is mapped
// to the page its name carries, else `page`, else 437; one that does not keeps its order in that
// page; a container's font keeps its own page and adds it and its size to its name
// ("EGA-437-8x16"). One refusal when the file holds no font at all, and one for each font with
// nothing to place (NothingToPlace), before any form is written of it.
// A file inside a folder (named false) is a raw table only when its name says so.
std::vector<Loaded> LoadFonts(const std::string& path, std::optional<text::CodePage> page,
                              bool named = true);

// The character glyph code shows in page, as the console and X name it: the PC's symbols at
// 1-31 and 127; 0 for code 0 and for codes the page leaves unassigned.
std::uint32_t CharacterOf(text::CodePage page, int code);

// Why font has nothing a reader could place: "" when a code that shows a character has a lit
// glyph, or (for a font that names none) any glyph is lit; else "no glyph of it has a character
// of code page PAGE" ("no glyph of it is lit"). A font of no such glyph reads back as blank from
// every form, so none is written.
std::string NothingToPlace(const PageFont& font);

// A PSF2 font of the 256 glyphs, with a Unicode table where the facts name characters: each
// glyph names what its code shows, codes that show none name none. The layout setfont loads.
std::vector<std::uint8_t> Psf2Of(const PageFont& font);

// The Unicode encoding a BDF gives code c that shows no character of its own to X: the private
// use area's U+F000 + c.
inline constexpr std::uint32_t kCodeEncodings = 0xF000;

// A BDF font with an XLFD name (-fontpeek-FAMILY-WEIGHT-SLANT-normal--H-...-c-W0-iso10646-1), of
// the width, height and baseline as read (the cell's padding taken off), the family, weight
// and slant the facts give. Each character a code shows is encoded as that character, once,
// from its first code; every code that a reading by its page would not find so (code 0, codes
// of no character, a character's later codes, the font's own glyphs, and every code of a font
// of its own order) is also encoded as U+F000 + code. FONTPEEK_CODE_PAGE (the page, or "own")
// and FONTPEEK_CELL_TOP tell the readers how to put the glyphs back in their cell.
std::string BdfOf(const PageFont& font);

// The bare glyph table of a .F08/.F14/.F16 file: 256 × height bytes, the leftmost pixel in the
// high bit.
std::vector<std::uint8_t> RawOf(const PageFont& font);

// Why bytes written in form ("psf", "bdf", "raw") do not read back as font, by the import's
// readers: "" when they do. A raw table and a PSF give back every glyph at its code, a PSF each
// glyph named as the facts say; a BDF, imported as the import takes it (its page or order as
// it says), gives back the font file.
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

// The chart's caption "NAME  WxH  code page PAGE" (or "own order"; the size as read) in code
// page 437, as its glyphs draw it: the name Shown, each character in 437's glyph of it, "?"
// where 437 has none.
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
