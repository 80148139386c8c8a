#include <algorithm>

#include "fontfile/font_file.h"
#include "fontlib/font.h"

namespace fontlib {
namespace {

// Characters console fonts often lack under their own code point, and the look-alike of the same
// font that stands in for them; the written line counts each one borrowed.
const std::map<std::uint32_t, std::uint32_t> kLookAlikes = {
    {0x25BA, 0x25B6},  // black right-pointing pointer: triangle
    {0x25C4, 0x25C0},  // black left-pointing pointer: triangle
};

bool IsControl(std::uint32_t cp) { return cp < 0x20 || (cp >= 0x7F && cp < 0xA0); }

// The font's glyph of cp for `code`: the glyph at that code when it names cp, else the first.
const std::vector<std::uint8_t>* FontGlyph(const SourceFont& font, std::uint32_t cp, int code) {
  const auto first = font.glyphOf.find(cp);
  if (first == font.glyphOf.end()) return nullptr;
  const auto at = static_cast<std::size_t>(code);
  if (font.positional && first->second != at && at < font.glyphs.size()) {
    const auto [from, to] = font.laterGlyphsOf.equal_range(cp);
    for (auto later = from; later != to; ++later) {
      if (later->second == at) return &font.glyphs[at];
    }
  }
  return &font.glyphs[first->second];
}

enum class From { kBlank, kFont, kOwn, kFill, kLookAlike, kMissing };

struct Pick {
  const std::vector<std::uint8_t>* rows = nullptr;  // none for kBlank and kMissing
  From from = From::kBlank;
  bool moved = false;  // a font in the page's order: another of its glyphs than the one there
};

// What a conversion picks from.
struct Picking {
  const SourceFont& font;
  const std::vector<SourceFont>& fills;
  text::CodePage page;
  bool inOrder;             // InPageOrder(font, page)
  std::vector<bool> named;  // of each glyph: whether it names a character
};

Picking PickingOf(const SourceFont& font, const std::vector<SourceFont>& fills, text::CodePage page,
                  bool inOrder) {
  Picking picking{font, fills, page, inOrder, std::vector<bool>(font.glyphs.size())};
  for (const auto& [cp, glyph] : font.glyphOf) picking.named[glyph] = true;
  for (const auto& [cp, glyph] : font.laterGlyphsOf) picking.named[glyph] = true;
  return picking;
}

// The one rule of Convert and CoverageOf: where the glyph of `code` comes from.
Pick PickGlyph(const Picking& p, int code) {
  const SourceFont& font = p.font;
  const auto at = static_cast<std::size_t>(code);
  const std::uint32_t cp = text::CodePageToUnicode(p.page, static_cast<std::uint8_t>(code));
  if (p.inOrder && at < font.glyphs.size()) {
    // In the page's order each code keeps its glyph, but where that names nothing and the font
    // names the code's character on another (iso01's bullet at 7, not at 0x95).
    const auto* elsewhere = !p.named[at] && cp != 0 ? FontGlyph(font, cp, code) : nullptr;
    if (elsewhere == nullptr) return {&font.glyphs[at], From::kFont};
    return {elsewhere, From::kFont, true};
  }
  if (auto own = font.ownGlyphAt.find(code); own != font.ownGlyphAt.end()) {
    return {&font.glyphs[own->second], From::kOwn};
  }
  // Code 0 and the codes a page leaves without a character stay blank.
  if (cp == 0) return {};
  if (const auto* rows = FontGlyph(font, cp, code)) return {rows, From::kFont};
  const auto& fills = p.fills;
  for (const auto& fill : fills) {
    if (fill.height != font.height) continue;
    if (auto found = fill.glyphOf.find(cp); found != fill.glyphOf.end()) {
      return {&fill.glyphs[found->second], From::kFill};
    }
  }
  if (auto alike = kLookAlikes.find(cp); alike != kLookAlikes.end()) {
    if (const auto* rows = FontGlyph(font, alike->second, code)) return {rows, From::kLookAlike};
  }
  return {nullptr, From::kMissing};
}

}  // namespace

bool NamesCharacters(const SourceFont& font) {
  return !font.glyphOf.empty() || !font.ownGlyphAt.empty();
}

bool InPageOrder(const SourceFont& font, text::CodePage page) {
  if (!font.positional || !font.ownGlyphAt.empty()) return false;
  // Whether glyph names cp, as its first glyph or a later one.
  auto names = [&](std::size_t glyph, std::uint32_t cp) {
    if (auto first = font.glyphOf.find(cp); first != font.glyphOf.end() && first->second == glyph) {
      return true;
    }
    const auto [from, to] = font.laterGlyphsOf.equal_range(cp);
    return std::any_of(from, to, [&](const auto& later) { return later.second == glyph; });
  };
  bool any = false;
  // False at the first glyph that names a character and not its code's; most pages stop early.
  auto agrees = [&](std::uint32_t cp, std::size_t glyph) {
    if (glyph == 0 || glyph >= 256 || IsControl(cp)) return true;
    const std::uint32_t want = text::CodePageToUnicode(page, static_cast<std::uint8_t>(glyph));
    if (want == 0) return true;
    any = any || cp == want;
    return cp == want || names(glyph, want);
  };
  for (const auto& [cp, glyph] : font.glyphOf) {
    if (!agrees(cp, glyph)) return false;
  }
  for (const auto& [cp, glyph] : font.laterGlyphsOf) {
    if (!agrees(cp, glyph)) return false;
  }
  return any;
}

Converted Convert(const SourceFont& font, text::CodePage page,
                  const std::vector<SourceFont>& fills) {
  Converted out;
  out.height = font.height;
  out.width = font.width;
  out.remapped = NamesCharacters(font);
  out.inPageOrder = out.remapped && InPageOrder(font, page);
  const auto blank =
      std::vector<std::uint8_t>(static_cast<std::size_t>(font.height * font.RowBytes()), 0);
  const Picking picking = PickingOf(font, fills, page, out.inPageOrder);
  for (int code = 0; code < 256; ++code) {
    const auto at = static_cast<std::size_t>(code);
    if (!out.remapped) {
      const auto& rows = at < font.glyphs.size() ? font.glyphs[at] : blank;
      out.landed += at < font.glyphs.size() ? 1 : 0;
      out.shown[at] = at < font.glyphs.size();
      out.glyphTable.insert(out.glyphTable.end(), rows.begin(), rows.end());
      continue;
    }
    const Pick pick = PickGlyph(picking, code);
    out.movedAt[at] = pick.moved;
    out.landed +=
        pick.from == From::kFont || pick.from == From::kOwn || pick.from == From::kLookAlike;
    out.ownAtCode += pick.from == From::kOwn;
    out.borrowed += pick.from == From::kLookAlike;
    out.missing += pick.from == From::kMissing;
    out.shown[at] = pick.rows != nullptr;
    out.ownAt[at] = pick.from == From::kOwn;
    out.borrowedAt[at] = pick.from == From::kLookAlike;
    const auto& rows = pick.rows != nullptr ? *pick.rows : blank;
    out.glyphTable.insert(out.glyphTable.end(), rows.begin(), rows.end());
  }
  return out;
}

Coverage CoverageOf(const SourceFont& font, text::CodePage page,
                    const std::vector<SourceFont>& fills) {
  Coverage out;
  out.inPageOrder = InPageOrder(font, page);
  const Picking picking = PickingOf(font, fills, page, out.inPageOrder);
  for (int code = 1; code < 256; ++code) {
    const From from = PickGlyph(picking, code).from;
    out.shown += from != From::kBlank && from != From::kMissing;
    out.landed += from == From::kFont || from == From::kOwn || from == From::kLookAlike;
    out.missing += from == From::kMissing;
  }
  return out;
}

std::vector<std::uint8_t> FontFileOf(const Converted& converted) {
  return fontfile::FontFileBytes(converted.height, converted.glyphTable);
}

std::string CheckOutput(const std::vector<std::uint8_t>& file, int height) {
  const auto kind = fontfile::CheckFontFile(file.data(), file.size());
  if (kind != fontfile::FontKind::kInvalid && fontfile::GlyphHeight(kind) == height) return {};
  return "internal error: the converted font (" + std::to_string(file.size()) +
         " bytes) fails the font file check, nothing written";
}

}  // namespace fontlib
