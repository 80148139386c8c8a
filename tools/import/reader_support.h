#pragma once

// Helpers shared by the readers; not part of the import library's interface.

#include <cstdint>
#include <string>
#include <vector>

#include "tools/import/font_import.h"

namespace fontimport::detail {

inline ReadResult Refuse(std::string why) { return {std::nullopt, std::move(why)}; }

// PC fonts keep the leftmost pixel in the high bit; ours in bit 0.
inline std::uint8_t Reverse(std::uint8_t b) {
  std::uint8_t r = 0;
  for (int i = 0; i < 8; ++i) r = static_cast<std::uint8_t>(r | ((b >> i) & 1) << (7 - i));
  return r;
}

// count glyphs of height rows from d[offset], a byte a row, each row reversed; pixels right of
// width (the padding of a narrow font's rows) are left out.
std::vector<std::vector<std::uint8_t>> PcGlyphs(const std::vector<std::uint8_t>& d,
                                                std::size_t offset, std::size_t count, int height,
                                                int width = 8);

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
