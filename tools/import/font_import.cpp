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

std::optional<std::vector<std::uint8_t>> Lookup(const SourceFont& font, std::uint32_t cp) {
  auto found = font.glyphOf.find(cp);
  if (found == font.glyphOf.end()) return std::nullopt;
  return font.glyphs[found->second];
}

}  // namespace

Converted Convert(const SourceFont& font, platform::CodePage page,
                  const std::vector<SourceFont>& fills) {
  Converted out;
  out.height = font.height;
  out.remapped = !font.glyphOf.empty();
  const auto blank = std::vector<std::uint8_t>(static_cast<std::size_t>(font.height), 0);
  for (int code = 0; code < 256; ++code) {
    if (!out.remapped) {
      const auto& rows =
          static_cast<std::size_t>(code) < font.glyphs.size() ? font.glyphs[code] : blank;
      out.glyphTable.insert(out.glyphTable.end(), rows.begin(), rows.end());
      continue;
    }
    const std::uint32_t cp = platform::CodePageToUnicode(page, static_cast<std::uint8_t>(code));
    std::optional<std::vector<std::uint8_t>> rows;
    if (cp == 0) rows = blank;  // code 0 and the codes a page leaves unassigned stay blank
    for (std::uint32_t want : {cp, kAliases.count(cp) ? kAliases.at(cp) : cp}) {
      if (rows) break;
      rows = Lookup(font, want);
      for (const auto& fill : fills) {
        if (rows) break;
        if (fill.height == font.height) rows = Lookup(fill, want);
      }
    }
    if (!rows) {
      if (auto drawn = kHandDrawn.find(cp); drawn != kHandDrawn.end()) {
        ++out.drawn;
        rows = blank;
        const int top = (font.height - 8) / 2;
        for (int r = 0; r < 8; ++r) {
          for (int b = 0; b < 8; ++b) {
            if (drawn->second[r][b] == '#') {
              (*rows)[top + r] = static_cast<std::uint8_t>((*rows)[top + r] | 1 << b);
            }
          }
        }
      }
    }
    if (!rows) {
      ++out.missing;
      rows = blank;
    }
    out.glyphTable.insert(out.glyphTable.end(), rows->begin(), rows->end());
  }
  return out;
}

std::vector<std::uint8_t> FontFileOf(const Converted& converted) {
  return fontfile::FontFileBytes(converted.height, converted.glyphTable);
}

}  // namespace fontimport
