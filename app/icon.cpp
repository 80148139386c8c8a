/*
 * Draws the caption twice: first on a probe image to measure which pixels the glyphs light, then
 * on the filled picture, shifted so that this box sits in the middle.
 */
#include "app/icon.h"

#include <algorithm>
#include <string_view>

namespace app {
namespace {

constexpr platform::Colour kLetters = platform::kWhite;
constexpr std::string_view kCaption = "\xC0\xE1";  // "Аб" in code page 1251

void DrawCaption(platform::Image& image, int x, int y, const platform::GlyphTable& glyphs) {
  for (std::size_t i = 0; i < kCaption.size(); ++i) {
    // As a signed char 0xC0 would be negative and index before the table.
    const auto code = static_cast<unsigned char>(kCaption[i]);
    platform::DrawBitmap8(image, x + 8 * static_cast<int>(i), y,
                          glyphs.data() + platform::kGlyphHeight * code, platform::kGlyphHeight,
                          kLetters);
  }
}

}  // namespace

std::unique_ptr<platform::Image> IconPicture(const platform::GlyphTable& glyphs) {
  auto probe = platform::CreateImage(kIconSize, kIconSize);
  auto picture = platform::CreateImage(kIconSize, kIconSize);
  if (!probe || !picture) return nullptr;
  DrawCaption(*probe, 0, 0, glyphs);
  // The limits start inside out, so the first lit pixel sets all four and right stays -1 when
  // there is none.
  int left = kIconSize, right = -1, top = kIconSize, bottom = -1;
  for (int y = 0; y < kIconSize; ++y) {
    for (int x = 0; x < kIconSize; ++x) {
      if (probe->At(x, y) == 0) continue;
      left = std::min(left, x), right = std::max(right, x);
      top = std::min(top, y), bottom = std::max(bottom, y);
    }
  }
  platform::DrawFilledBox(*picture, {0, 0}, {kIconSize - 1, kIconSize - 1}, kIconGround);
  if (right < 0) return picture;
  // Lit rows 3 to 13 are 11 high: (16 - 11) / 2 - 3 = -1, so the caption moves up one row.
  DrawCaption(*picture, (kIconSize - (right - left + 1)) / 2 - left,
              (kIconSize - (bottom - top + 1)) / 2 - top, glyphs);
  return picture;
}

}  // namespace app
