/*
 * Picks the cell that a glyph's rows go into and pads the glyphs to it with blank rows, recording
 * how many went on top.
 */
#include "fontlib/cell.h"

#include <utility>

namespace fontlib {

int CellHeight(int height) {
  if (height < 1 || height > 16) return 0;
  if (height <= 8) return 8;
  return height <= 14 ? 14 : 16;
}

SourceFont FitCell(SourceFont font) {
  if (font.readHeight == 0) font.readHeight = font.height;
  const int cell = CellHeight(font.height);
  if (cell == 0 || cell == font.height) return font;
  const int extra = cell - font.height;
  // A declared top counts only when it fits the extra rows: 12 rows go into a cell of 14, so a
  // declared 3 is passed over for 2 with a descent, or 1 without.
  const int top = font.cellTop && *font.cellTop >= 0 && *font.cellTop <= extra ? *font.cellTop
                  : font.descent                                               ? extra
                                                                               : extra / 2;
  const auto rowBytes = static_cast<std::size_t>(font.RowBytes());
  for (auto& rows : font.glyphs) {
    rows.insert(rows.begin(), static_cast<std::size_t>(top) * rowBytes, 0);
    rows.resize(static_cast<std::size_t>(cell) * rowBytes, 0);
  }
  font.height = cell;
  font.top = top;
  return font;
}

}  // namespace fontlib
