// The facts a collection keeps beside a font file, as any bytes: what ParseFacts takes is facts
// of sound sizes that FactsText writes back as the very same text, and that no other font file
// (one byte changed) takes; FactsFromName gives a page of every name.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "fontfile/font_file.h"
#include "fontlib/facts.h"

namespace {

void Require(bool holds, const char* what) {
  if (!holds) {
    std::fprintf(stderr, "broken: %s\n", what);
    std::abort();
  }
}

// The font the seeds were written for: every glyph's top-left and bottom-right pixels lit.
const std::vector<std::uint8_t>& Font() {
  static const std::vector<std::uint8_t> font = [] {
    std::vector<std::uint8_t> glyphs(256 * 16, 0);
    for (std::size_t n = 0; n < 256; ++n) {
      glyphs[n * 16] = 0x01;
      glyphs[n * 16 + 15] = 0x80;
    }
    return fontfile::FontFileBytes(16, glyphs);
  }();
  return font;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::span<const std::uint8_t> text(data, size);
  const auto facts = fontlib::ParseFacts(text, Font());
  const std::string name(reinterpret_cast<const char*>(data), std::min<std::size_t>(size, 64));
  Require(fontlib::FactsFromName(name, 16).page.has_value(), "a page of any name");
  if (!facts) return 0;
  Require(facts->width >= 1 && facts->width <= 16 && facts->height >= 1 &&
              facts->top + facts->height <= 16,
          "sound sizes");
  for (const auto& characters : facts->characters) {
    Require(characters.size() <= 16, "a few characters a code");
    for (const std::uint32_t cp : characters) Require(cp <= 0x10FFFF, "characters of Unicode");
  }
  const std::string again = fontlib::FactsText(*facts, Font());
  Require(std::string(text.begin(), text.end()) == again, "written back as the same text");
  Require(fontlib::ParseFacts(
              std::span(reinterpret_cast<const std::uint8_t*>(again.data()), again.size()),
              Font()) == facts,
          "read again as the same facts");
  std::vector<std::uint8_t> other = Font();
  other[5 + size % (other.size() - 5)] ^= 0x10;
  Require(!fontlib::ParseFacts(text, other), "facts of other bytes are none");
  return 0;
}
