#pragma once

// Helpers shared by the readers; not part of the import library's interface.

#include <string>

#include "tools/import/font_import.h"

namespace fontimport::detail {

inline bool ValidHeight(long long height) { return height == 8 || height == 14 || height == 16; }

inline ReadResult Refuse(std::string why) { return {std::nullopt, std::move(why)}; }

inline std::string HeightError(long long height) {
  return "glyphs are " + std::to_string(height) + " rows high, not 8, 14 or 16";
}

}  // namespace fontimport::detail
