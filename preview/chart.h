#pragma once

// Drawing a preview: its glyphs at any whole scale, its chart, its captions and the browser's
// preview panel. Only the preview's own glyphs draw its glyphs and its sample text; captions are
// in code page 1251 with the screen's font, as all captions are.

#include <string>
#include <string_view>
#include <vector>

#include "platform/graphics_services.h"
#include "preview/preview.h"

namespace preview {

// Columns of one glyph cell of the chart and of text in the font: 8, or 16 for glyphs wider.
int CellWidth(const Preview& preview);

// Glyph code with its top-left at (x, y), each pixel a scale×scale square; clear pixels leave
// the target untouched; clipped.
void DrawGlyph(platform::Target& target, int x, int y, const Preview& preview, int code, int scale,
               platform::Colour colour = platform::kDefaultColour);

// The 16×16 chart: glyph n at (x + 16·scale·(n div 16), y + height·scale·(n mod 16)), codes
// running down the columns, as the preview panel of the program's own files draws them; a glyph
// wider than 8 fills its 16-pixel column.
void DrawChart(platform::Target& target, int x, int y, const Preview& preview, int scale);

// bytes in the font's own glyphs, byte i's at (x + CellWidth·scale·i, y).
void DrawInFont(platform::Target& target, int x, int y, const Preview& preview,
                std::string_view bytes, int scale);

// "PSF2 8x16, 866": the form, the size as read and the page; a container adds how many fonts
// it holds ("CPI 8x16, 850; шрифтов: 6"). Code page 1251.
std::string SizeCaption(const Preview& preview);

// Why a file shows no font: a line in Russian for its kind, then the library's own words (ASCII)
// in lines of at most columns characters.
std::vector<std::string> ReasonLines(const Preview& preview, int columns);

// A caption cut to columns characters, ending in "…" where it was cut.
std::string Fitted(const std::string& caption, int columns);

// The browser's preview panel, drawn like the program's own (a w×h outline in colour 7, the
// chart at (10, 6), captions at (2, 266) and (2, 282)) and copied opaquely onto target at
// (x, y): the font of preview with its size caption and file length, or why it shows none;
// without a preview, the lines of note (a folder, a file being read) from its top.
void DrawPanel(platform::Target& target, int x, int y, int w, int h, const Preview* preview,
               const std::vector<std::string>& note = {});

// Captions of the browser's panel and screen (code page 1251).
inline const std::string kFolderCaption = "\xCF\xE0\xEF\xEA\xE0";  // "Папка"
inline const std::string kParentCaption =
    "\xCD\xE0 \xF3\xF0\xEE\xE2\xE5\xED\xFC \xE2\xFB\xF8\xE5";  // "На уровень выше"
inline const std::string kReadingCaption = "\xD7\xE8\xF2\xE0\xE5\xF2\xF1\xFF\x85";  // "Читается…"
inline constexpr char kEllipsis = '\x85';                                           // "…"

}  // namespace preview
