#pragma once

// The font preview panel of the file dialog.

#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/graphics_services.h"

namespace fontfile {

// The chart's two captions, followed by the glyph height and the file length: '"Стандартный"
// шрифт 8x' and 'Размер файла: ' in code page 1251.
inline const std::string kSizeCaption =
    "\"\xD1\xF2\xE0\xED\xE4\xE0\xF0\xF2\xED\xFB\xE9\" \xF8\xF0\xE8\xF4\xF2 8x";
inline const std::string kLengthCaption = "\xD0\xE0\xE7\xEC\xE5\xF0 \xF4\xE0\xE9\xEB\xE0: ";

// Draws the 16×16 glyph chart of a valid font file into image (glyph n at
// (10 + 16·(n div 16), 6 + H·(n mod 16)), codes running down the columns) and its two captions:
// the glyph size at (2, 266) and the file length at (2, 282), in code page 1251.
void DrawFontGlyphs(platform::Target& image, const std::uint8_t* data, std::size_t size);

// The preview panel: a w×h outline in colour 7 and, when directory + name is a valid font file,
// its chart and captions; copied opaquely onto target at (x, y). Anything else (an empty name,
// a missing, unreadable, special or invalid file) leaves the panel empty. Only files of a valid
// length are read at all, and only regular files are opened.
void FontPreview(platform::Target& target, int x, int y, int w, int h, int originX, int originY,
                 const std::string& directory, const std::string& name);

}  // namespace fontfile
