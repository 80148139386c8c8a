#pragma once

#include <vector>

#include "text/code_pages.h"
#include "tools/import/font_import.h"

namespace fontimport {

// For a font that names its characters: the supported code page it covers best, the one in
// which it shows the most codes with glyphs of its own or of the fills, then the one that leaves
// the fewest codes blank (the glyphs drawn here by hand count as not blank); ties go to 437, then
// to the page listed first in text::kCodePages. (Fewest blank alone would send a font of plain
// ASCII to a page with few characters.)
text::CodePage BestCodePage(const SourceFont& font, const std::vector<SourceFont>& fills = {});

// Names the glyphs of a font held in `page`'s code order (a container's): code c shows the
// page's character of c, for codes 1-255 that have one.
void NameByCodePage(SourceFont& font, text::CodePage page);

}  // namespace fontimport
