#pragma once

// Glyphs of any height from 1 to 16 rows go into the smallest cell of the font file format that
// holds them (8, 14 or 16 rows). Where the font gives a baseline, the baseline keeps its
// distance from the cell's bottom (the extra rows are blank rows on top); else the glyphs are
// centred, an odd extra row going below. Glyphs narrower than 8 stay at the cell's left.

#include "fontlib/font.h"

namespace fontlib {

// 8, 14 or 16: the cell for glyphs of `height` rows; 0 for heights outside 1-16.
int CellHeight(int height);

// The font with every glyph padded to CellHeight(font.height) rows and height set to it;
// readHeight keeps the rows as read, and width and descent stay as they are.
SourceFont FitCell(SourceFont font);

}  // namespace fontlib
