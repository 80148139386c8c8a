#pragma once

// The fonts of --fill. Each file is read and checked once at the start; its fonts of a cell
// height are read whole only when an input of that height first asks, and merged into one
// font, so that a fill costs what it can give: a container's fonts of other heights, of pages
// not known here (which name no characters) and of a page and height already given (whose
// characters are all taken) are never read whole.

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "fontlib/font.h"

namespace fontlib {

struct FillRefusal {
  std::string path;
  std::string error;
};

class Fills {
 public:
  // Reads and checks the fill files; the first that is not wholly fonts, or none.
  std::optional<FillRefusal> Open(const std::vector<std::string>& paths);

  // What fills give glyphs of cellHeight rows (8, 14 or 16), as one font in which each
  // character has the glyph of the first fill, in the order given, that has it; no font when
  // none does. The fills' files are read for a height on its first call only.
  const std::vector<SourceFont>& ForCell(int cellHeight) const;

 private:
  std::vector<std::vector<std::uint8_t>> files_;
  mutable std::map<int, std::vector<SourceFont>> merged_;  // by cell height
};

}  // namespace fontlib
