#pragma once

// Helpers shared by the readers; not part of the import library's interface.

#include <string>

#include "tools/import/font_import.h"

namespace fontimport::detail {

inline ReadResult Refuse(std::string why) { return {std::nullopt, std::move(why)}; }

// Why glyphs of width x height do not fit a cell of the font file format; "" when they do
// (1-8 columns, 1-16 rows).
inline std::string SizeError(long long width, long long height) {
  const std::string size = "glyphs of " + std::to_string(width) + "x" + std::to_string(height);
  if (width > 8) return size + ": wider than 8 pixels";
  if (height > 16) return size + ": taller than 16 rows";
  if (width < 1 || height < 1) return size;
  return {};
}

}  // namespace fontimport::detail
