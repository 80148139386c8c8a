#pragma once

// The import fuzz targets' invariant: whatever a reader accepts is a font of a valid height
// whose every glyph has that many rows, converts to bytes that the program's own font file
// check accepts as a font of that height (so of 5 + 256 × height bytes), reads back as the
// same glyphs, keeps a font in the page's order byte for byte, and the same input gives the same
// bytes twice; every glyph a font names lies within it, and --codepage auto has an answer.

#include <cstdint>
#include <cstdlib>
#include <vector>

#include "tools/import/font_import.h"
#include "tools/import/output.h"
#include "tools/import/page_choice.h"

namespace fuzzing {

using Reader = fontimport::ReadResult (*)(const std::vector<std::uint8_t>&);

// A code page chosen by the input, so that every page is tried.
inline platform::CodePage PageFor(std::size_t size) {
  return platform::kCodePages[size % platform::kCodePages.size()].page;
}

inline void Require(bool holds) {
  if (!holds) std::abort();
}

// The font file of font converted to page with fills, after checking it as above.
inline std::vector<std::uint8_t> CheckConverts(
    const fontimport::SourceFont& font, platform::CodePage page,
    const std::vector<fontimport::SourceFont>& fills = {}) {
  const int h = font.height;
  Require(h == 8 || h == 14 || h == 16);
  for (const auto& rows : font.glyphs) Require(rows.size() == static_cast<std::size_t>(h));
  for (const auto& [codePoint, glyph] : font.glyphOf) Require(glyph < font.glyphs.size());
  for (const auto& [codePoint, glyph] : font.laterGlyphsOf) Require(glyph < font.glyphs.size());
  for (const auto& [code, glyph] : font.ownGlyphAt) Require(glyph < font.glyphs.size());
  const auto converted = fontimport::Convert(font, page, fills);
  Require(converted.height == h && converted.glyphTable.size() == 256u * h);
  // A font in the page's order comes out byte for byte.
  for (std::size_t g = 0; converted.inPageOrder && g < 256 && g < font.glyphs.size(); ++g) {
    Require(std::equal(font.glyphs[g].begin(), font.glyphs[g].end(),
                       converted.glyphTable.begin() + g * h));
  }
  // Under auto a font that names its characters gets a page, or a reason to keep its order.
  if (fontimport::NamesCharacters(font)) {
    const auto choice = fontimport::ChooseCodePage(font, fills);
    Require(choice.page.has_value() != !choice.why.empty());
  }
  const auto file = fontimport::FontFileOf(converted);
  Require(fontimport::CheckOutput(file, h).empty());
  const auto back = fontimport::ReadOwnFormat(file);
  Require(back.font && back.font->height == h);
  for (std::size_t g = 0; g < 256; ++g) {
    Require(std::equal(back.font->glyphs[g].begin(), back.font->glyphs[g].end(),
                       converted.glyphTable.begin() + g * h));
  }
  return file;
}

// Runs reader over the input twice and checks what it accepts; a refusal must give a reason.
inline void CheckReader(Reader reader, const std::uint8_t* data, std::size_t size) {
  const std::vector<std::uint8_t> bytes(data, data + size);
  const auto first = reader(bytes);
  if (!first.font) {
    Require(!first.error.empty());
    return;
  }
  const auto page = PageFor(size);
  const auto file = CheckConverts(*first.font, page);
  const auto second = reader(bytes);
  Require(second.font && CheckConverts(*second.font, page) == file);
}

}  // namespace fuzzing
