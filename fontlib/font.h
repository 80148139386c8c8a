#pragma once

// Turns PC screen fonts of other forms into the program's font file: raw glyph tables, PSF
// (versions 1 and 2), BDF, X11 PCF, and the containers of DOS code page fonts (.cpi, kbd's
// .cp), each gzip-compressed or not. Fonts that name their characters (a PSF Unicode table,
// BDF and PCF encodings, a container's code page) can be remapped to a code page; others keep
// their first 256 glyphs in order.
//
// Reading (read_input.cpp, and one file per form in forms/) is kept apart from converting
// (font_import.cpp), naming (naming.h) and writing (output.h): a reader either refuses its
// bytes with a reason or returns a SourceFont fitted to a cell of the font file format
// (cell.h), whose every glyph has exactly `height` rows.

#include <bitset>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "text/code_pages.h"

namespace fontlib {

// Inputs larger than this, compressed or not, are refused: no screen font comes near it.
constexpr std::size_t kMaxInputBytes = 16 << 20;

// A row of a glyph with its bits in the other order. PC fonts (PSF, BDF, raw tables and most
// others) keep the leftmost pixel in the high bit; the program's font file and SourceFont in
// bit 0. Reading and writing both go through this one function.
inline std::uint8_t Reverse(std::uint8_t row) {
  std::uint8_t out = 0;
  for (int i = 0; i < 8; ++i) out = static_cast<std::uint8_t>(out | ((row >> i) & 1) << (7 - i));
  return out;
}

// The bytes of one row of glyphs `width` pixels wide: 1 up to 8 pixels, 2 up to 16.
inline int RowBytes(int width) { return width > 8 ? 2 : 1; }

// A font as read: glyphs of `height` rows of RowBytes(width) bytes each, bit 0 of a row's first
// byte its leftmost pixel (the second byte holds pixels 8-15). Fonts of the import are never
// wider than 8 pixels, so their rows are a byte each, as in the program's font file.
struct SourceFont {
  std::string form;    // "raw", "PSF1", "PSF2", "BDF", "PCF", "CPI", "CP", "font file"
  int height = 0;      // rows of every glyph: 8, 14 or 16 once fitted to the cell
  int width = 8;       // columns the glyphs use as read, from the left; the rest is blank
  int readHeight = 0;  // rows as read, before the cell's blank rows were added
  // Rows of the cell below the baseline (negative when the baseline lies below the cell);
  // none when the form gives no baseline.
  std::optional<int> descent;
  std::vector<std::vector<std::uint8_t>> glyphs;  // height × RowBytes() bytes each
  // Code point -> index of the first glyph that shows it; empty when the font names none.
  std::map<std::uint32_t, std::size_t> glyphOf;
  // Code point -> the later glyphs that show it too, in order: a Unicode table may name one
  // character on several glyphs.
  std::multimap<std::uint32_t, std::size_t> laterGlyphsOf;
  // Whether glyph i is the font's glyph at code i (PSF, raw tables, containers); false where the
  // glyphs are kept in encoding order without gaps (BDF, PCF).
  bool positional = true;
  // Code (0-31, 127) -> the glyph the font itself holds there, for forms whose glyphs at those
  // codes are not the PC's symbols (the line pieces of X11 fonts of a code page's charset).
  std::map<int, std::size_t> ownGlyphAt;
  // The code page the font's charset declares (a BDF or PCF font's), if it is one known here.
  std::optional<text::CodePage> charsetPage;
  // What the reader passed over and the user should hear of ("2 duplicate encodings ...").
  std::vector<std::string> notes;
  int top = 0;  // blank rows FitCell put above the glyphs as read
  // The font says which page its glyphs are in, or (declaredPage none) that they are in its own
  // order, and where they sit in the cell: as fontlib's own BDF writes it (FONTPEEK_CODE_PAGE,
  // FONTPEEK_CELL_TOP); then U+F000 + c encodes its glyph of code c.
  bool declared = false;
  std::optional<text::CodePage> declaredPage;
  std::optional<int> cellTop;
  // The page the font's file name says (fontlib::PageOfName), set by whoever knows the name: of
  // the pages that hold the font in its own order, that one is taken.
  std::optional<text::CodePage> namedPage;
  // As the source names them (BDF and PCF properties, a Windows font's header); empty: not given.
  std::string family, weight, slant;

  int RowBytes() const { return fontlib::RowBytes(width); }
};

// What a refusal is. The kind, never the wording, decides what the tools do with it: a file
// inside a folder that is empty or no font is passed over, the rest are refused.
enum class Refusal {
  kDamaged,      // looks like a form, and is broken or cut short (the most common kind)
  kEmpty,        // a file of no bytes
  kNotAFont,     // bytes of no form known here: text, an index, a program
  kUnreadable,   // missing, not a regular file, too large to take, or failing to read
  kTooLarge,     // glyphs wider or taller than a cell of the font file format holds
  kUnsupported,  // a variant of a form not read (vector fonts, DR-DOS's DRFONT, ...)
  kBlank,        // nothing lit to place
};

// Whether a refusal of this kind says the bytes are no font at all.
inline bool IsNoFont(Refusal kind) { return kind == Refusal::kEmpty || kind == Refusal::kNotAFont; }

struct ReadResult {
  std::optional<SourceFont> font;
  std::string error;  // why it was refused, when font is empty
  Refusal kind = Refusal::kDamaged;
  // How a summary counts the refusal when not by error itself: without the sizes and names that
  // differ from font to font ("glyphs wider than 8 pixels").
  std::string summary;
};

// The words a summary counts a refusal under.
inline const std::string& SummaryOf(const ReadResult& read) {
  return read.summary.empty() ? read.error : read.summary;
}

// Every form the readers read, as each list of forms a user reads gives them: "PSF 1, PSF 2,
// BDF, ..., and raw glyph tables", in the order they are tried.
std::string FormList();

// Decompresses gzip data (bytes starting 1F 8B), every member of it; other bytes come back as
// they are. None, with the reason in error, for damaged data, bytes after the last member or
// more than kMaxInputBytes.
std::optional<std::vector<std::uint8_t>> Decompress(const std::vector<std::uint8_t>& bytes,
                                                    std::string& error);

// Reads a font of any supported form, gzip-compressed or not. Bytes are a raw table only when
// nothing else says what they are: no form they look like reads a font from them, they are
// not gzip data, and they are not plainly text.
ReadResult ReadFont(const std::vector<std::uint8_t>& bytes);

// The bytes of the regular file at path, at most kMaxInputBytes; none, with the reason in
// error, for anything else.
std::optional<std::vector<std::uint8_t>> ReadInputBytes(const std::string& path,
                                                        std::string& error);

// Reads the regular file at path with ReadFont.
ReadResult ReadFontFile(const std::string& path);

struct InputFont {
  std::optional<int> containerPage;  // the code page a container holds the font in
  ReadResult read;
};

struct InputRead {
  std::vector<InputFont> fonts;      // one for a font file, every font for a container
  std::string error;                 // why nothing at all could be read; then fonts is empty
  std::size_t skipped = 0;           // fonts of a container that a FontFilter left out
  Refusal kind = Refusal::kDamaged;  // of error
};

// Which fonts of a container to read whole, by the code page the container holds each in and
// its rows as read.
using FontFilter = std::function<bool(int codePage, int height)>;

// The widest glyphs a cell of the font file format holds, and the widest the readers read at all
// (for a preview, which draws them as they are).
inline constexpr int kCellWidth = 8;
inline constexpr int kMaxWidth = 16;

struct ReadOptions {
  FontFilter take;            // which fonts of a container to read whole; empty: all
  int maxWidth = kCellWidth;  // glyphs wider are refused: kCellWidth, or up to kMaxWidth
  // Whether bytes of a raw table's size that nothing else reads are one. A file found in a
  // folder is taken as a raw table only when its name says so (HasRawEnding): a program of 2560
  // bytes is no 8x10 font.
  bool rawBySize = true;
};

// Reads as ReadInput(bytes, take), glyphs up to options.maxWidth wide.
InputRead ReadInput(const std::vector<std::uint8_t>& bytes, const ReadOptions& options);

// Reads the font, or the fonts of a container, in bytes (gzip-compressed or not). A container
// font of a supported code page names its characters by that page.
InputRead ReadInput(const std::vector<std::uint8_t>& bytes);

// ReadInput, reading whole only the fonts of a container that take accepts; the others are
// checked, and left out unless refused.
InputRead ReadInput(const std::vector<std::uint8_t>& bytes, const FontFilter& take);

// Reads the regular file at path with ReadInput.
InputRead ReadInputFile(const std::string& path, const ReadOptions& options = {});

struct Converted {
  std::vector<std::uint8_t> glyphTable;  // 256 × height rows of RowBytes(width) bytes
  int height = 0;
  int width = 8;      // the glyphs' columns as read: wider than 8 only for a preview
  int missing = 0;    // codes of the page with a character no font had a glyph for (left blank)
  int landed = 0;     // codes given a glyph of the font itself (not of a fill)
  int borrowed = 0;   // codes given the glyph of a look-alike character of the font (► from ▶)
  int ownAtCode = 0;  // codes given the glyph the font holds there (ownGlyphAt)
  bool inPageOrder = false;  // the font's first glyphs were kept byte for byte (InPageOrder)
  bool remapped = false;     // false: the first 256 glyphs were kept in order
  std::bitset<256> shown;  // codes given a glyph: the font's, its own there, a fill's, a look-alike
  std::bitset<256> ownAt;  // codes given the glyph the font holds there (ownGlyphAt)
  std::bitset<256> borrowedAt;  // codes given a look-alike's glyph
  // Codes of a font in the page's order given its glyph of their character from another code,
  // their own glyph naming nothing.
  std::bitset<256> movedAt;
};

// Whether a font holds its glyphs in page's own order: positional, and every glyph of codes
// 1-255 that names a character other than a control character names page's character of its
// code (codes the page leaves without a character aside), at least one of them.
bool InPageOrder(const SourceFont& font, text::CodePage page);

// The 256 glyphs of `page` from font. A font in the page's order keeps its glyphs byte for byte,
// but a code whose glyph names nothing takes the font's glyph of its character where the font
// has one;
// otherwise codes the font holds glyphs of its own at (ownGlyphAt) keep them, and each other code
// takes the glyph of its character: the font's glyph at that code when it names the character,
// else the font's first that does, else the first fill's (same height) that has it, else the
// font's glyph of a look-alike character (► from ▶, ◄ from ◀), else blank. Nothing is drawn here.
// A font that names no characters keeps its first 256 glyphs in order.
Converted Convert(const SourceFont& font, text::CodePage page,
                  const std::vector<SourceFont>& fills = {});

struct Coverage {
  int shown = 0;    // codes 1-255 that Convert gives a glyph of font or fills
  int missing = 0;  // codes with a character that Convert would leave blank
  int landed = 0;   // codes given a glyph of the font itself
  bool inPageOrder = false;
};

// What Convert(font, page, fills) would show and leave blank, without converting.
Coverage CoverageOf(const SourceFont& font, text::CodePage page,
                    const std::vector<SourceFont>& fills = {});

// Whether a font names what its glyphs show (a Unicode table, a charset, a container's page);
// else it keeps its order.
bool NamesCharacters(const SourceFont& font);

// The program's font file of a conversion (fontfile::FontFileBytes); empty when the table does
// not hold 256 glyphs of a valid height.
std::vector<std::uint8_t> FontFileOf(const Converted& converted);

// Why the font file for a table of `height` rows must not be written: "" when the program's
// own check takes file as a font of that height, else an "internal error: ..., nothing written"
// line. A converter fault thus becomes a refusal, never a broken file.
std::string CheckOutput(const std::vector<std::uint8_t>& file, int height);

}  // namespace fontlib
