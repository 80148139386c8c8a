#pragma once

// The import fuzz targets' invariant: whatever a reader accepts is a font of a valid height
// whose every glyph has that many rows, converts to bytes that the program's own font file
// check accepts as a font of that height (so of 5 + 256 × height bytes), imported again gives
// the same bytes, and the same input gives the same bytes twice.

#include <cstdint>
#include <cstdlib>
#include <vector>

#include "tools/import/font_import.h"
#include "tools/import/forms/forms.h"
#include "tools/import/output.h"

namespace fuzzing {

using Reader = fontimport::InputRead (*)(const std::vector<std::uint8_t>&);

// A code page chosen by the input, so that every page is tried.
inline text::CodePage PageFor(std::size_t size) {
  return text::kCodePages[size % text::kCodePages.size()].page;
}

inline void Require(bool holds) {
  if (!holds) std::abort();
}

// The font file of font converted to page with fills, after checking it as above.
inline std::vector<std::uint8_t> CheckConverts(
    const fontimport::SourceFont& font, text::CodePage page,
    const std::vector<fontimport::SourceFont>& fills = {}) {
  const int h = font.height;
  Require(h == 8 || h == 14 || h == 16);
  for (const auto& rows : font.glyphs) Require(rows.size() == static_cast<std::size_t>(h));
  for (const auto& [codePoint, glyph] : font.glyphOf) Require(glyph < font.glyphs.size());
  const auto converted = fontimport::Convert(font, page, fills);
  Require(converted.height == h && converted.glyphTable.size() == 256u * h);
  const auto file = fontimport::FontFileOf(converted);
  Require(fontimport::CheckOutput(file, h).empty());
  // An output imported again, as any input is, is itself, whatever the page asked.
  const auto back = fontimport::ReadInput(file);
  Require(back.error.empty() && back.fonts.size() == 1 && back.fonts[0].read.font);
  const auto& again = *back.fonts[0].read.font;
  Require(again.form == "font file" && again.height == h);
  Require(fontimport::FontFileOf(fontimport::Convert(again, page)) == file);
  return file;
}

// The font files of every font read from bytes, each checked as above; fonts, or the reason
// there are none, and a reason for every font refused.
inline std::vector<std::vector<std::uint8_t>> CheckRead(const fontimport::InputRead& read,
                                                        text::CodePage page) {
  Require(read.fonts.empty() != read.error.empty());
  std::vector<std::vector<std::uint8_t>> files;
  for (const auto& contained : read.fonts) {
    if (!contained.read.font) {
      Require(!contained.read.error.empty());
      continue;
    }
    const auto& font = *contained.read.font;
    Require(font.width >= 1 && font.width <= 8 && font.readHeight >= 1 &&
            font.readHeight <= font.height);
    files.push_back(CheckConverts(font, page));
  }
  return files;
}

// Runs reader over the input twice and checks what it reads; the same bytes give the same files.
inline void CheckReader(Reader reader, const std::uint8_t* data, std::size_t size) {
  const std::vector<std::uint8_t> bytes(data, data + size);
  const auto page = PageFor(size);
  Require(CheckRead(reader(bytes), page) == CheckRead(reader(bytes), page));
}

}  // namespace fuzzing
