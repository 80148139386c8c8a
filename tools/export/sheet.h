#pragma once

// The HTML of a sheet of a folder of fonts, as fontpeek-export --sheet writes it: the sheet's
// page, a grid of cards, and a page for each font.

#include <array>
#include <bitset>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "fontlib/writers.h"
#include "text/code_pages.h"

namespace sheet {

// What the sheet says of a font beyond its glyphs: as the collection remembers it, or as read.
struct FontFacts {
  std::optional<text::CodePage> page;  // none: the font keeps its own order
  bool pageTaken = false;              // 437 taken, nothing having said the page
  std::string pageSaid;                // fontlib::PageSaid: how lines say the page
  std::string size;                    // "6x13", as read
  std::string cell;                    // "8x14", the glyphs' cell in the font's 256
  std::string form;                    // "PSF2", "font file"
  std::array<std::vector<std::uint32_t>, 256> characters;  // what each code shows
  std::bitset<256> own;  // codes holding the font's own glyph rather than a character's
};

// A picture of a font at one scale: its path, and its size in pixels.
struct Picture {
  std::string path;  // relative to the page that shows it, not yet a URL
  int width = 0, height = 0;
};

struct SheetEntry {
  std::string name;  // the font's name as listed, Shown
  FontFacts facts;
  std::string fontPage;  // the font's page, relative to the sheet's
  Picture chart;         // the chart with its caption, at 1x
  int bodyTop = 0;       // the chart's labels and glyphs: from this row down,
  int bodyWidth = 0;     // this wide (fontlib::ChartLayout)
  Picture sample;        // the sample text, a line each `lineHeight` rows, at 1x
  int lineHeight = 0;
  std::string sampleText;  // UTF-8; empty for a font in its own order
};

// A file of the folder that the sheet does not show, and why.
struct NotShown {
  std::string name;  // Shown
  std::string why;
};

// The sheet's page, titled after its folder: a card for each entry, in the order given, each
// with its name, size, page (or "own order") and form, its chart without its caption and the
// first line of its sample text, both at `scale`, loaded as they come into view; a box that
// keeps the cards matching every word typed in their name, page ("866", "cp866", "koi8-r"),
// size ("8x14") or form, case aside; choosers of a page and a size, with the count of fonts of
// each; and the list of what is not shown, with the reasons.
std::string SheetHtml(const std::string& title, const std::vector<SheetEntry>& entries,
                      const std::vector<NotShown>& notShown, int scale);

// The table of a font's codes: a row each, with the code, its glyph cut from the chart of
// `layout` (at 1x) shown at 2x, and what it shows as U+XXXX with the character and its Unicode
// name; and the style that cuts the glyphs. The same for every font of the same facts and
// height, so that a run makes each once.
struct CodeTable {
  std::string style, rows;
};
CodeTable CodeTableOf(const FontFacts& facts, const fontlib::ChartLayout& layout);

// The page of one font, in the charts' folder beside the sheet: its name, facts, chart at 3x
// with the codes along its edges, the sample text at 1x and 2x, and the table of its codes;
// entry's pictures are relative to this page, sheetPath is the sheet's page from here.
std::string FontPageHtml(const std::string& title, const std::string& sheetPath,
                         const SheetEntry& entry, const CodeTable& codes);

// The words of a page as the cards and the filter name it: "code page 866", "own order".
std::string PageWords(const std::optional<text::CodePage>& page);

}  // namespace sheet
