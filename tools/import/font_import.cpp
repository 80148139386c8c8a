/*
 * Builds the 256-glyph table of a code page from a font's glyphs. Convert takes each code's
 * character through the same search CoverageOf uses to count what a font could show: the font,
 * then the fills of its height, then a look-alike code point. Convert falls back to the hand-drawn
 * shapes and finally to blank rows, so each code adds its rows in code order. Both leave their
 * inputs unchanged.
 */
#include "tools/import/font_import.h"

#include <array>

#include "fontfile/font_file.h"

namespace fontimport {
namespace {

// Characters the console fonts lack under their own code point draw as one they carry.
const std::map<std::uint32_t, std::uint32_t> kAliases = {
    {0x25BA, 0x25B6},  // black right-pointing pointer: triangle
    {0x25C4, 0x25C0},  // black left-pointing pointer: triangle
};

// Drawn by hand, 8 rows high, centred in taller cells; '#' is a foreground pixel.
const std::map<std::uint32_t, std::array<const char*, 8>> kHandDrawn = {
    {0x20A7,
     {"###.....", "#..#....", "#..#.#..", "###.###.", "#....#..", "#....#..", "#....##.",
      "........"}},  // peseta
    {0x2310,
     {"........", "........", "#######.", "#.......", "#.......", "........", "........",
      "........"}},  // reversed not
    {0x221E,
     {"........", "........", ".##.##..", "#..#..#.", ".##.##..", "........", "........",
      "........"}},  // infinity
    {0x2229,
     {"........", "..###...", ".#...#..", ".#...#..", ".#...#..", ".#...#..", "........",
      "........"}},  // intersection
    {0x2261,
     {"........", "#######.", "........", "#######.", "........", "#######.", "........",
      "........"}},  // identical to
    {0x2017,
     {"........", "........", "........", "........", "########", "........", "########",
      "........"}},  // double low line
};

// The pointer leads into font.glyphs, so it holds only while that font lives unchanged. Indices in
// glyphOf must be below glyphs.size(), as they are not checked here.
const std::vector<std::uint8_t>* Lookup(const SourceFont& font, std::uint32_t cp) {
  auto found = font.glyphOf.find(cp);
  return found == font.glyphOf.end() ? nullptr : &font.glyphs[found->second];
}

// The glyph that shows cp: the font's or a fill's (same height), under cp or its alias.
const std::vector<std::uint8_t>* FindGlyph(const SourceFont& font,
                                           const std::vector<SourceFont>& fills, std::uint32_t cp) {
  const auto alias = kAliases.find(cp);
  // The exact character is tried in the font and all fills before its alias: for 0x25BA, a fill's
  // own 0x25BA beats the font's 0x25B6. Without an alias the second pass repeats the first and
  // finds nothing new.
  for (std::uint32_t want : {cp, alias != kAliases.end() ? alias->second : cp}) {
    if (const auto* rows = Lookup(font, want)) return rows;
    for (const auto& fill : fills) {
      // A glyph with another number of rows would shift every later code in the table.
      if (fill.height != font.height) continue;
      if (const auto* rows = Lookup(fill, want)) return rows;
    }
  }
  return nullptr;
}

}  // namespace

Converted Convert(const SourceFont& font, text::CodePage page,
                  const std::vector<SourceFont>& fills) {
  Converted out;
  out.height = font.height;
  out.remapped = !font.glyphOf.empty();
  const auto blank = std::vector<std::uint8_t>(static_cast<std::size_t>(font.height), 0);
  for (int code = 0; code < 256; ++code) {
    // A font that names no characters is copied by index, without page or fills; codes past its
    // last glyph get blank rows.
    if (!out.remapped) {
      const auto& rows =
          static_cast<std::size_t>(code) < font.glyphs.size() ? font.glyphs[code] : blank;
      out.glyphTable.insert(out.glyphTable.end(), rows.begin(), rows.end());
      continue;
    }
    const std::uint32_t cp = text::CodePageToUnicode(page, static_cast<std::uint8_t>(code));
    // Code 0 and the codes a page leaves unassigned stay blank.
    const auto* rows = cp == 0 ? &blank : FindGlyph(font, fills, cp);
    // Declared outside the branch because rows may point at it until the insert below.
    std::vector<std::uint8_t> drawnRows;
    if (rows == nullptr) {
      if (auto drawn = kHandDrawn.find(cp); drawn != kHandDrawn.end()) {
        ++out.drawn;
        drawnRows = blank;
        // For height 16, top is 4, so the shape fills rows 4 to 11. Column b sets bit b, bit 0
        // being leftmost: "###....." becomes 0x07.
        const int top = (font.height - 8) / 2;
        for (int r = 0; r < 8; ++r) {
          for (int b = 0; b < 8; ++b) {
            if (drawn->second[r][b] == '#') {
              drawnRows[top + r] = static_cast<std::uint8_t>(drawnRows[top + r] | 1 << b);
            }
          }
        }
        rows = &drawnRows;
      }
    }
    if (rows == nullptr) {
      ++out.missing;
      rows = &blank;
    }
    out.glyphTable.insert(out.glyphTable.end(), rows->begin(), rows->end());
  }
  return out;
}

// Characters available only as hand-drawn shapes count as neither shown nor missing. A font with
// an empty glyphOf adds nothing here, though Convert would copy its glyphs.
Coverage CoverageOf(const SourceFont& font, text::CodePage page,
                    const std::vector<SourceFont>& fills) {
  Coverage out;
  for (int code = 1; code < 256; ++code) {
    const std::uint32_t cp = text::CodePageToUnicode(page, static_cast<std::uint8_t>(code));
    if (cp == 0) continue;
    if (FindGlyph(font, fills, cp) != nullptr) {
      ++out.shown;
    } else if (!kHandDrawn.count(cp)) {
      ++out.missing;
    }
  }
  return out;
}

std::vector<std::uint8_t> FontFileOf(const Converted& converted) {
  return fontfile::FontFileBytes(converted.height, converted.glyphTable);
}

}  // namespace fontimport
