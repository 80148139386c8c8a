#pragma once

#include <vector>

#include "platform/code_pages.h"
#include "tools/import/font_import.h"

namespace fontimport {

// For a font that names its characters: the supported code page it covers best, the one that
// leaves the fewest codes without a glyph (fills and the hand-drawn glyphs counted in); ties go
// to 437, then to the page listed first in platform::kCodePages.
platform::CodePage BestCodePage(const SourceFont& font, const std::vector<SourceFont>& fills = {});

// Names the glyphs of a font held in `page`'s code order (a container's): code c shows the
// page's character of c, for codes 1-255 that have one.
void NameByCodePage(SourceFont& font, platform::CodePage page);

}  // namespace fontimport
