#include "fontlib/charset.h"

#include <optional>

namespace fontlib {
namespace {

std::optional<text::CodePage> PageOfCharset(const std::string& registry,
                                            const std::string& encoding) {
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

}  // namespace

void AddEncodedGlyphs(SourceFont& font, const std::string& registry, const std::string& encoding,
                      std::map<std::uint32_t, std::vector<std::uint8_t>> byEncoding) {
  auto add = [&](std::uint32_t codePoint, std::vector<std::uint8_t>& rows) {
    if (font.glyphOf.emplace(codePoint, font.glyphs.size()).second) {
      font.glyphs.push_back(std::move(rows));
    }
  };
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
