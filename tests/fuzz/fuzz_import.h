#pragma once

// The import fuzz targets' invariant: whatever a reader accepts is a font of a valid height
// whose every glyph has that many rows, with a lit glyph it can place (one it names, or without
// names one of its first 256); it converts to bytes that the program's own font file check
// accepts as a font of that height (so of 5 + 256 × height bytes), with a lit glyph wherever
// one of the font's lit glyphs shows a character of the page; imported again (unless blank) it
// gives the same bytes, and the same input gives the same bytes twice; a font in the page's
// order comes out byte for byte, every glyph a font names lies within it, and --codepage auto
// has an answer.

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "fontlib/font.h"
#include "fontlib/forms/forms.h"
#include "fontlib/page_choice.h"

namespace fuzzing {

using Reader = fontlib::InputRead (*)(const std::vector<std::uint8_t>&);

// A code page chosen by the input, so that every page is tried.
inline text::CodePage PageFor(std::size_t size) {
  return text::kCodePages[size % text::kCodePages.size()].page;
}

inline void Require(bool holds) {
  if (!holds) std::abort();
}

inline bool Lit(const std::vector<std::uint8_t>& rows) {
  return std::any_of(rows.begin(), rows.end(), [](std::uint8_t row) { return row != 0; });
}

// Whether the font's conversion to page must show a lit glyph: it keeps its order and one of
// its first 256 glyphs is lit, or one of its lit glyphs names a character of page.
inline bool MustShowALitGlyph(const fontlib::SourceFont& font, text::CodePage page) {
  if (!fontlib::NamesCharacters(font)) {
    for (std::size_t g = 0; g < font.glyphs.size() && g < 256; ++g) {
      if (Lit(font.glyphs[g])) return true;
    }
    return false;
  }
  for (const auto& [code, glyph] : font.ownGlyphAt) {
    if (Lit(font.glyphs[glyph])) return true;
  }
  // The glyph a code takes: in the page's order the one at the code, else the one at the code
  // when it names the code's character too, else the first that does.
  const bool inOrder = fontlib::InPageOrder(font, page);
  for (int code = 1; code < 256; ++code) {
    const auto at = static_cast<std::size_t>(code);
    if (inOrder && at < font.glyphs.size()) {
      if (Lit(font.glyphs[at])) return true;
      continue;
    }
    if (font.ownGlyphAt.count(code) != 0) continue;
    const std::uint32_t cp = text::CodePageToUnicode(page, static_cast<std::uint8_t>(code));
    const auto found = font.glyphOf.find(cp);
    if (cp == 0 || found == font.glyphOf.end()) continue;
    std::size_t glyph = found->second;
    const auto [from, to] = font.laterGlyphsOf.equal_range(cp);
    for (auto later = from; font.positional && later != to; ++later) {
      if (later->second == at) glyph = at;
    }
    if (Lit(font.glyphs[glyph])) return true;
  }
  return false;
}

// The font file of font converted to page with fills, after checking it as above; the tool's
// readers (ReadInput, not a form's own) refuse fonts without a lit glyph to place.
inline std::vector<std::uint8_t> CheckConverts(const fontlib::SourceFont& font, text::CodePage page,
                                               const std::vector<fontlib::SourceFont>& fills = {},
                                               bool readByTheTool = true) {
  const int h = font.height;
  Require(h == 8 || h == 14 || h == 16);
  for (const auto& rows : font.glyphs) Require(rows.size() == static_cast<std::size_t>(h));
  for (const auto& [codePoint, glyph] : font.glyphOf) Require(glyph < font.glyphs.size());
  for (const auto& [codePoint, glyph] : font.laterGlyphsOf) Require(glyph < font.glyphs.size());
  for (const auto& [code, glyph] : font.ownGlyphAt) Require(glyph < font.glyphs.size());
  bool placesALitGlyph = false;
  for (const auto& [codePoint, glyph] : font.glyphOf) {
    placesALitGlyph = placesALitGlyph || Lit(font.glyphs[glyph]);
  }
  for (const auto& [code, glyph] : font.ownGlyphAt) {
    placesALitGlyph = placesALitGlyph || Lit(font.glyphs[glyph]);
  }
  Require(!readByTheTool || placesALitGlyph || MustShowALitGlyph(font, page));
  const auto converted = fontlib::Convert(font, page, fills);
  Require(converted.height == h && converted.glyphTable.size() == 256u * h);
  Require(!MustShowALitGlyph(font, page) || Lit(converted.glyphTable));
  // A font in the page's order comes out byte for byte, but where a code's glyph names nothing
  // and the code takes the font's glyph of its character from another code.
  for (std::size_t g = 0; converted.inPageOrder && g < 256 && g < font.glyphs.size(); ++g) {
    if (converted.movedAt[g]) {
      const auto cp = text::CodePageToUnicode(page, static_cast<std::uint8_t>(g));
      Require(cp != 0 && font.glyphOf.count(cp) != 0);
      continue;
    }
    Require(std::equal(font.glyphs[g].begin(), font.glyphs[g].end(),
                       converted.glyphTable.begin() + g * h));
  }
  // Under auto a font that names its characters gets a page, or a reason to keep its order.
  if (fontlib::NamesCharacters(font)) {
    const auto choice = fontlib::ChooseCodePage(font, fills);
    Require(choice.page.has_value() != !choice.why.empty());
  }
  const auto file = fontlib::FontFileOf(converted);
  Require(fontlib::CheckOutput(file, h).empty());
  // An output imported again, as any input is, is itself, whatever the page asked. (A blank one
  // is not a font to import: the tool refuses to write it.)
  if (!Lit(converted.glyphTable)) return file;
  const auto back = fontlib::ReadInput(file);
  Require(back.error.empty() && back.fonts.size() == 1 && back.fonts[0].read.font);
  const auto& again = *back.fonts[0].read.font;
  Require(again.form == "font file" && again.height == h);
  Require(fontlib::FontFileOf(fontlib::Convert(again, page)) == file);
  return file;
}

// The font files of every font read from bytes, each checked as above; fonts, or the reason
// there are none, and a reason for every font refused.
inline std::vector<std::vector<std::uint8_t>> CheckRead(const fontlib::InputRead& read,
                                                        text::CodePage page, bool readByTheTool) {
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
    files.push_back(CheckConverts(font, page, {}, readByTheTool));
  }
  return files;
}

using PreviewReader = fontlib::InputRead (*)(const std::vector<std::uint8_t>&,
                                             const fontlib::ReadOptions&);

// What a preview reads (glyphs up to 16 wide): fonts of 1-16 columns in a cell of 8, 14 or 16
// rows, each row RowBytes wide with no pixel right of the width, converting to 256 such glyphs;
// and a font of 8 columns or fewer reads exactly as the import reads it.
inline void CheckPreviewRead(const fontlib::InputRead& preview, const fontlib::InputRead& cell,
                             text::CodePage page) {
  Require(preview.fonts.empty() != preview.error.empty());
  for (std::size_t i = 0; i < preview.fonts.size(); ++i) {
    const auto& font = preview.fonts[i].read.font;
    if (!font) continue;
    const int h = font->height, bytesPerRow = font->RowBytes();
    Require(font->width >= 1 && font->width <= fontlib::kMaxWidth);
    Require(h == 8 || h == 14 || h == 16);
    const unsigned outside = ~((1u << font->width) - 1) & 0xFFFFu;
    for (const auto& rows : font->glyphs) {
      Require(rows.size() == static_cast<std::size_t>(h * bytesPerRow));
      for (std::size_t r = 0; r < rows.size(); r += static_cast<std::size_t>(bytesPerRow)) {
        const unsigned row = rows[r] | (bytesPerRow > 1 ? rows[r + 1] << 8 : 0u);
        Require((row & outside) == 0);
      }
    }
    const auto converted = fontlib::Convert(*font, page);
    Require(converted.glyphTable.size() == 256u * static_cast<std::size_t>(h * bytesPerRow));
    if (font->width > fontlib::kCellWidth) continue;
    // Narrow, it is the font the import reads, glyph for glyph.
    Require(i < cell.fonts.size() && cell.fonts[i].read.font.has_value());
    Require(cell.fonts[i].read.font->glyphs == font->glyphs);
  }
}

// Runs reader (a form's own, or the tool's ReadInput) over the input twice and checks what it
// reads; the same bytes give the same files. The tool's ReadInput is checked too, and what a
// preview reads of the bytes (preview, the same reader with glyphs up to 16 wide).
inline void CheckReader(Reader reader, PreviewReader preview, const std::uint8_t* data,
                        std::size_t size) {
  const std::vector<std::uint8_t> bytes(data, data + size);
  const auto page = PageFor(size);
  const bool tool = reader == static_cast<Reader>(fontlib::ReadInput);
  const auto read = reader(bytes);
  Require(CheckRead(read, page, tool) == CheckRead(reader(bytes), page, tool));
  if (!tool) CheckRead(fontlib::ReadInput(bytes), page, true);
  CheckPreviewRead(preview(bytes, fontlib::ReadOptions{{}, fontlib::kMaxWidth}), read, page);
}

}  // namespace fuzzing
