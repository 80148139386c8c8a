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

// Reads a PCF font whose cell is at most 8 pixels wide and 16 high, fitted to a cell of the
// font file format (cell.h); the cell's left edge is bit 0 of each row.
ReadResult ReadPcf(const std::vector<std::uint8_t>& bytes);

}  // namespace fontimport
