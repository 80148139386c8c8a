#pragma once

// X11 PCF fonts (as bdftopcf writes them): bitmaps, metrics, encodings and the charset
// properties. The cell is the bounding box of all glyphs' metrics, as a BDF font's
// FONTBOUNDINGBOX gives it; each glyph sits in it by its metrics.

#include <cstdint>
#include <vector>

#include "tools/import/font_import.h"

namespace fontimport {

// Whether bytes start like a PCF font.
bool IsPcf(const std::vector<std::uint8_t>& bytes);

// Reads a PCF font whose cell is at most 8 pixels wide and 16 high; glyph rows hold bit 0 as
// the leftmost pixel, the cell's left edge at bit 0.
ReadResult ReadPcf(const std::vector<std::uint8_t>& bytes);

}  // namespace fontimport
