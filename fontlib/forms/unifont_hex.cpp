// GNU Unifont's .hex files: text, a glyph a line, "CODEPOINT:BITMAP" in hex digits. A bitmap
// of 32 digits is an 8x16 glyph, two digits a row, the leftmost pixel in the high bit; one of
// 64 is a full-width 16x16 glyph, which no cell here holds: those are passed over and counted.
// The glyphs name their code points, so they are mapped to a code page like any named font.

#include <map>

#include "fontlib/cell.h"
#include "fontlib/forms/forms.h"

namespace fontlib::forms {
namespace {

constexpr int kHexRows = 16;
constexpr std::size_t kHalfWidthDigits = 32;
constexpr std::size_t kFullWidthDigits = 64;
constexpr std::size_t kMaxCodePointDigits = 8;
constexpr std::uint32_t kLastCodePoint = 0x10FFFF;

int DigitValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

bool AllDigits(std::string_view text) {
  for (char c : text) {
    if (DigitValue(c) < 0) return false;
  }
  return !text.empty();
}

struct HexLine {
  std::uint32_t codePoint = 0;
  std::string_view bitmap;
};

// A line "CODEPOINT:BITMAP" (without its line end), or none.
std::optional<HexLine> ParseLine(std::string_view line) {
  if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  const std::size_t colon = line.find(':');
  if (colon == std::string_view::npos || colon > kMaxCodePointDigits) return std::nullopt;
  const std::string_view code = line.substr(0, colon);
  HexLine out;
  out.bitmap = line.substr(colon + 1);
  if (!AllDigits(code) || !AllDigits(out.bitmap)) return std::nullopt;
  for (char c : code)
    out.codePoint = out.codePoint << 4 | static_cast<std::uint32_t>(DigitValue(c));
  if (out.codePoint > kLastCodePoint) return std::nullopt;
  return out;
}

bool LooksLikeHex(ByteReader in) {
  std::uint64_t at = 0;
  const auto first = in.Line(at);
  if (!first) return false;
  const auto line = ParseLine(*first);
  return line &&
         (line->bitmap.size() == kHalfWidthDigits || line->bitmap.size() == kFullWidthDigits);
}

// The font with its glyphs in code point order, U+0000-U+00FF at 0-255 (blank where the file
// has none), so that a .hex font's own order puts U+n at code n.
SourceFont ByCodePoint(SourceFont font) {
  std::vector<std::vector<std::uint8_t>> glyphs(256, std::vector<std::uint8_t>(kHexRows, 0));
  std::map<std::uint32_t, std::size_t> glyphOf;
  for (const auto& [cp, glyph] : font.glyphOf) {
    if (cp < 256) {
      glyphs[cp] = std::move(font.glyphs[glyph]);
      glyphOf.emplace(cp, cp);
    } else {
      glyphOf.emplace(cp, glyphs.size());
      glyphs.push_back(std::move(font.glyphs[glyph]));
    }
  }
  font.glyphs = std::move(glyphs);
  font.glyphOf = std::move(glyphOf);
  // Its glyphs are named by code point, not held at a page's codes.
  font.positional = false;
  return font;
}

InputRead ReadHex(ByteReader in, const ReadOptions&) {
  if (!LooksLikeHex(in)) return One(Refuse("not a Unifont .hex font", Refusal::kNotAFont));
  SourceFont font;
  font.form = "hex";
  font.height = kHexRows;
  std::size_t fullWidth = 0, duplicates = 0, number = 0;
  std::uint64_t at = 0;
  while (const auto text = in.Line(at)) {
    ++number;
    if (text->empty() || *text == "\r") continue;
    const auto line = ParseLine(*text);
    if (!line ||
        (line->bitmap.size() != kHalfWidthDigits && line->bitmap.size() != kFullWidthDigits)) {
      return One(Refuse("line " + std::to_string(number) + " is not CODEPOINT:BITMAP of 32 or 64 " +
                        "hex digits"));
    }
    if (line->bitmap.size() == kFullWidthDigits) {
      ++fullWidth;
      continue;
    }
    if (!font.glyphOf.emplace(line->codePoint, font.glyphs.size()).second) {
      ++duplicates;
      continue;
    }
    std::vector<std::uint8_t> rows(kHexRows);
    for (int r = 0; r < kHexRows; ++r) {
      const int high = DigitValue(line->bitmap[2 * r]), low = DigitValue(line->bitmap[2 * r + 1]);
      rows[r] = Reverse(static_cast<std::uint8_t>(high << 4 | low));
    }
    font.glyphs.push_back(std::move(rows));
  }
  if (font.glyphs.empty()) {
    return One(Refuse(
        "no 8x16 glyphs (" + std::to_string(fullWidth) + " full-width glyphs, 16 pixels wide)",
        Refusal::kTooLarge));
  }
  if (fullWidth > 0) {
    font.notes.push_back(std::to_string(fullWidth) + " full-width glyph" +
                         (fullWidth > 1 ? "s" : "") + " (16x16) passed over");
  }
  if (duplicates > 0) {
    font.notes.push_back(std::to_string(duplicates) + " duplicate code point" +
                         (duplicates > 1 ? "s" : "") + " (the first glyph of each kept)");
  }
  return One(Read(FitCell(ByCodePoint(std::move(font)))));
}

}  // namespace

const Form kUnifontHex = {"hex", "GNU Unifont .hex", LooksLikeHex, ReadHex};

}  // namespace fontlib::forms
