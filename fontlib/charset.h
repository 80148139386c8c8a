#pragma once

// How a BDF or PCF font's encodings name its characters, from its CHARSET_REGISTRY and
// CHARSET_ENCODING: Unicode for ISO10646; the codes of a supported code page for a charset that
// names one (ISO8859-5, KOI8-R, microsoft-cp1251, ...); plain positions for any other.

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "fontlib/font.h"

namespace fontlib {

// Adds the glyphs, each under its encoding, to font (whose height is the glyphs' row count):
// - Unicode: each glyph names its encoding (up to U+10FFFF; higher ones are dropped);
// - a code page: codes 32-255 but 127 name the page's characters, and the page is the font's
//   charsetPage; codes 0-31 and 127, which in such fonts hold other things than the PC's symbols
//   (the line pieces of a terminal), are the font's own glyphs at those codes (ownGlyphAt); codes
//   the page leaves without a character are dropped;
// - positions: the glyphs of 0-255 are kept in order, blank where the font has none.
// Whether a BDF or PCF property is one TakeProperty keeps.
bool IsKeptProperty(std::string_view name);

// Keeps what a property says of the font: FAMILY_NAME, WEIGHT_NAME and SLANT as they are, and
// the declaration of fontlib's own BDF (FONTPEEK_CODE_PAGE: a page or "own"; FONTPEEK_CELL_TOP).
// A value out of its rules is passed over.
void TakeProperty(SourceFont& font, std::string_view name, std::string_view value);

void AddEncodedGlyphs(SourceFont& font, const std::string& registry, const std::string& encoding,
                      std::map<std::uint32_t, std::vector<std::uint8_t>> byEncoding);

}  // namespace fontlib
