/*
 * Keeps the raw bytes of the fill files and builds from them, per cell height, one merged font.
 * Open must come first, since ForCell parses only the bytes it stored. ForCell fills the cache on
 * first request, and later calls for that height return the cached entry.
 */
#include "fontlib/fills.h"

#include <set>
#include <utility>

#include "fontlib/cell.h"

namespace fontlib {

std::optional<FillRefusal> Fills::Open(const std::vector<std::string>& paths) {
  files_.clear();
  merged_.clear();
  // A container's fonts are only checked here.
  const FontFilter none = [](int, int) { return false; };
  for (const auto& path : paths) {
    std::string error;
    auto bytes = ReadInputBytes(path, error);
    if (!bytes) return FillRefusal{path, error};
    const InputRead read = ReadInput(*bytes, none);
    if (!read.error.empty()) return FillRefusal{path, read.error};
    for (const auto& font : read.fonts) {
      if (!font.read.font) return FillRefusal{path, font.read.error};
    }
    files_.push_back(std::move(*bytes));
  }
  return std::nullopt;
}

const std::vector<SourceFont>& Fills::ForCell(int cellHeight) const {
  if (const auto found = merged_.find(cellHeight); found != merged_.end()) return found->second;
  SourceFont merged;
  merged.form = "fills";
  merged.height = merged.readHeight = cellHeight;
  // A container's font names every character of its page, so a later font of the same page
  // and cell height can give none.
  std::set<std::pair<int, int>> given;
  // The emplace stands last so that a page and height count as given only once the other tests
  // pass.
  const FontFilter take = [&](int codePage, int height) {
    return CellHeight(height) == cellHeight &&
           text::CodePageByName(std::to_string(codePage)).has_value() &&
           given.emplace(codePage, cellHeight).second;
  };
  for (const auto& file : files_) {
    for (auto& in : ReadInput(file, take).fonts) {
      // The filter governs only a container's fonts, so a plain font file's height is tested here.
      if (!in.read.font || in.read.font->height != cellHeight) continue;
      const SourceFont& font = *in.read.font;
      for (const auto& [codePoint, glyph] : font.glyphOf) {
        // The index stored is the size before the push, so glyphs grows only when the code point
        // is new.
        if (merged.glyphOf.emplace(codePoint, merged.glyphs.size()).second) {
          merged.glyphs.push_back(font.glyphs[glyph]);
        }
      }
    }
  }
  // The entry is made even when no glyph was found, so an empty result is cached too.
  auto& out = merged_[cellHeight];
  if (!merged.glyphs.empty()) out.push_back(std::move(merged));
  return out;
}

}  // namespace fontlib
