#include "tools/import/page_choice.h"

#include <utility>

namespace fontimport {

text::CodePage BestCodePage(const SourceFont& font, const std::vector<SourceFont>& fills) {
  // Ranked by the codes the fonts show, then by the fewest left blank; 437 comes first, so it
  // wins ties.
  auto rank = [&](text::CodePage page) {
    const Coverage coverage = CoverageOf(font, page, fills);
    return std::pair{coverage.shown, -coverage.missing};
  };
  text::CodePage best = text::CodePage::k437;
  auto bestRank = rank(best);
  for (const auto& page : text::kCodePages) {
    const auto pageRank = rank(page.page);
    if (pageRank > bestRank) {
      best = page.page;
      bestRank = pageRank;
    }
  }
  return best;
}

void NameByCodePage(SourceFont& font, text::CodePage page) {
  for (std::size_t code = 1; code < font.glyphs.size() && code < 256; ++code) {
    const std::uint32_t codePoint = text::CodePageToUnicode(page, static_cast<std::uint8_t>(code));
    // emplace leaves an existing name on its glyph, so the page adds names but moves none; a
    // character the page has at two codes goes to the lower.
    if (codePoint != 0) font.glyphOf.emplace(codePoint, code);
  }
}

}  // namespace fontimport
