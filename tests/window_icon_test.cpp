// The window's icon as the window system is given it: the program's picture scaled by whole
// pixels to 64x64, its letters white on the cyan of a highlighted menu entry, each pixel in the
// ARGB order X11's _NET_WM_ICON takes.

#include <gtest/gtest.h>

#include <set>

#include "app/icon.h"
#include "app/startup_font.h"
#include "platform/sdl/sdl_icon.h"

namespace {

TEST(WindowIcon, ThePictureScaledToSixtyFourInArgb) {
  platform::GlyphTable glyphs = platform::BuiltinFont();
  app::LoadStartupFont(std::string(FONTPEEK_SOURCE) + "/font16rus", glyphs);
  ASSERT_NE(glyphs, platform::BuiltinFont()) << "font16rus was not loaded";
  const auto picture = app::IconPicture(glyphs);
  ASSERT_TRUE(picture);
  platform::SetWindowIcon(*picture);
  const auto& pixels = platform::WindowIconPixels();
  ASSERT_EQ(pixels.size(), 64u * 64u);
  constexpr std::uint32_t kCyan = 0xFF00AAAA, kWhite = 0xFFFFFFFF;
  EXPECT_EQ(pixels[0], kCyan);
  EXPECT_EQ(std::set<std::uint32_t>(pixels.begin(), pixels.end()),
            (std::set<std::uint32_t>{kCyan, kWhite}));
  for (int y = 0; y < 64; ++y) {
    for (int x = 0; x < 64; ++x) {
      const bool letter = picture->At(x / 4, y / 4) == platform::kWhite;
      ASSERT_EQ(pixels[static_cast<std::size_t>(y * 64 + x)], letter ? kWhite : kCyan)
          << x << "," << y;
    }
  }
}

}  // namespace
