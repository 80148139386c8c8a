/*
 * Sorts glyphs keyed by encoding into the font's tables along one of four paths: fontlib's own
 * declared BDF, Unicode, a known code page, or plain positions. TakeProperty has to run before
 * AddEncodedGlyphs, because the declaration it stores selects the first path. The font's height
 * and width must be set by then too, since blank glyphs are sized from them. The name tables hold
 * indices into font.glyphs, so a glyph's index is taken from the size just before the glyph is
 * pushed.
 */
#include "fontlib/charset.h"

#include <algorithm>
#include <optional>

namespace fontlib {
namespace {

std::optional<text::CodePage> PageOfCharset(const std::string& registry,
                                            const std::string& encoding) {
  // The joined name goes first: ISO8859 with 5 is looked up as "ISO8859-5", then as "5".
  for (const std::string& name : {registry + "-" + encoding, encoding}) {
    if (auto page = text::CodePageByName(name)) return page;
  }
  return std::nullopt;
}

std::string Upper(std::string text) {
  for (auto& c : text) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return text;
}

// A font of fontlib's own BDF: U+F000 + c is its glyph of code c. In its own order the glyphs
// go back to their codes, each named by the characters encoded with the same rows where only
// one code has those rows; in a page the codes' glyphs are its own there (ownGlyphAt), the
// characters named as encoded.
void AddDeclaredGlyphs(SourceFont& font,
                       std::map<std::uint32_t, std::vector<std::uint8_t>> byEncoding) {
  constexpr std::uint32_t kCodes = 0xF000;
  const std::size_t rowBytes = static_cast<std::size_t>(font.height * font.RowBytes());
  if (!font.declaredPage) {
    font.positional = true;
    // Codes without a glyph get a blank one, so that a glyph's index equals its code; this needs
    // font.glyphs to be empty on entry.
    for (std::uint32_t code = 0; code < 256; ++code) {
      auto found = byEncoding.find(kCodes + code);
      font.glyphs.push_back(found != byEncoding.end() ? found->second
                                                      : std::vector<std::uint8_t>(rowBytes));
    }
    // Counts the codes that share the same rows. If codes 0 and 32 are both blank, those rows
    // count 2, and a character drawn with them cannot be tied to one code.
    std::map<std::vector<std::uint8_t>, int> codesOf;
    for (const auto& rows : font.glyphs) ++codesOf[rows];
    for (const auto& [cp, rows] : byEncoding) {
      if (cp >= kCodes && cp <= kCodes + 0xFF) continue;
      const auto glyph = std::find(font.glyphs.begin(), font.glyphs.end(), rows);
      // The test for a found glyph comes first, so codesOf is indexed only with rows it already
      // holds.
      if (glyph == font.glyphs.end() || codesOf[rows] != 1) continue;
      font.glyphOf.emplace(cp, static_cast<std::size_t>(glyph - font.glyphs.begin()));
    }
    return;
  }
  font.positional = false;
  for (auto& [cp, rows] : byEncoding) {
    if (cp >= kCodes && cp <= kCodes + 0xFF) {
      // U+F041, for example, becomes the font's own glyph at code 0x41.
      font.ownGlyphAt.emplace(static_cast<int>(cp - kCodes), font.glyphs.size());
      font.glyphs.push_back(std::move(rows));
    } else if (cp <= 0x10FFFF && font.glyphOf.emplace(cp, font.glyphs.size()).second) {
      font.glyphs.push_back(std::move(rows));
    }
  }
}

}  // namespace

bool IsKeptProperty(std::string_view name) {
  return name == "FAMILY_NAME" || name == "WEIGHT_NAME" || name == "SLANT" ||
         name == "FONTPEEK_CODE_PAGE" || name == "FONTPEEK_CELL_TOP";
}

void TakeProperty(SourceFont& font, std::string_view name, std::string_view value) {
  // What the readers take of a name is short; a longer one is damage or hostility.
  if (value.size() > 256) return;
  if (name == "FAMILY_NAME") font.family = value;
  if (name == "WEIGHT_NAME") font.weight = value;
  if (name == "SLANT") font.slant = value;
  if (name == "FONTPEEK_CODE_PAGE") {
    const auto page = text::CodePageByName(value);
    // "own" names no page, so declaredPage stays empty, which AddDeclaredGlyphs takes as the
    // font's own order.
    if (page || value == "own") {
      font.declared = true;
      font.declaredPage = page;
    }
  }
  // One or two digits, so stoi can neither throw nor overflow. A value up to 99 gets through;
  // FitCell passes over one larger than the extra rows.
  if (name == "FONTPEEK_CELL_TOP" && value.size() <= 2 && !value.empty() &&
      value.find_first_not_of("0123456789") == std::string_view::npos) {
    font.cellTop = std::stoi(std::string(value));
  }
}

void AddEncodedGlyphs(SourceFont& font, const std::string& registry, const std::string& encoding,
                      std::map<std::uint32_t, std::vector<std::uint8_t>> byEncoding) {
  auto add = [&](std::uint32_t codePoint, std::vector<std::uint8_t>& rows) {
    // The map yields encodings in ascending order, so when two give the same code point the lower
    // one keeps it and the other's rows are dropped.
    if (font.glyphOf.emplace(codePoint, font.glyphs.size()).second) {
      font.glyphs.push_back(std::move(rows));
    }
  };
  // Tested before plain Unicode, which would name U+F000 to U+F0FF as ordinary characters.
  if (Upper(registry) == "ISO10646" && font.declared) {
    AddDeclaredGlyphs(font, std::move(byEncoding));
    return;
  }
  if (Upper(registry) == "ISO10646") {
    font.positional = false;
    for (auto& [code, rows] : byEncoding) {
      if (code <= 0x10FFFF) add(code, rows);
    }
    return;
  }
  if (const auto page = PageOfCharset(registry, encoding)) {
    font.positional = false;
    font.charsetPage = page;
    for (auto& [code, rows] : byEncoding) {
      if (code > 255) continue;
      if (code < 32 || code == 127) {
        font.ownGlyphAt.emplace(static_cast<int>(code), font.glyphs.size());
        font.glyphs.push_back(std::move(rows));
        continue;
      }
      const std::uint32_t codePoint =
          text::CodePageToUnicode(*page, static_cast<std::uint8_t>(code));
      if (codePoint != 0) add(codePoint, rows);
    }
    return;
  }
  for (std::uint32_t code = 0; code < 256; ++code) {
    auto found = byEncoding.find(code);
    font.glyphs.push_back(
        found != byEncoding.end()
            ? std::move(found->second)
            : std::vector<std::uint8_t>(static_cast<std::size_t>(font.height * font.RowBytes())));
  }
}

}  // namespace fontlib
