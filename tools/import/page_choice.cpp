#include "tools/import/page_choice.h"

namespace fontimport {

platform::CodePage BestCodePage(const SourceFont& font, const std::vector<SourceFont>& fills) {
  platform::CodePage best = platform::CodePage::k437;
  int fewest = Convert(font, best, fills).missing;
  for (const auto& page : platform::kCodePages) {
    if (fewest == 0) break;
    const int missing = Convert(font, page.page, fills).missing;
    if (missing < fewest) {
      best = page.page;
      fewest = missing;
    }
  }
  return best;
}

void NameByCodePage(SourceFont& font, platform::CodePage page) {
  for (std::size_t code = 1; code < font.glyphs.size() && code < 256; ++code) {
    const std::uint32_t codePoint =
        platform::CodePageToUnicode(page, static_cast<std::uint8_t>(code));
    if (codePoint != 0) font.glyphOf.emplace(codePoint, code);
  }
}

}  // namespace fontimport
