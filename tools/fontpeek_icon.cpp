// fontpeek-icon: draws the program's icon (app/icon.h) with its own renderer and its own
// start-up glyphs as PNG files for the hicolor theme.
//
//   fontpeek-icon FONT16RUS DIR SIZE...
//
// Writes DIR/SIZExSIZE/apps/fontpeek.png for each SIZE (16 to 1024). The 16×16 picture is
// scaled by whole pixels, centred on the cyan ground; exit status 0, or 1 with a line on
// standard error.

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "app/icon.h"
#include "fontfile/font_file.h"
#include "fontlib/png.h"
#include "platform/file_system.h"
#include "platform/palette.h"

namespace {

constexpr int kPicture = app::kIconSize;

int Fail(const std::string& why) {
  std::fprintf(stderr, "fontpeek-icon: %s\n", why.c_str());
  return 1;
}

// An 8-bit PNG of size×size: the picture scaled by size / 16, centred on the ground.
std::string Png(const platform::Image& picture, int size) {
  const int scale = std::max(1, size / kPicture);
  const int margin = (size - kPicture * scale) / 2;
  const auto& palette = platform::DefaultPalette();
  std::vector<std::uint8_t> rgb;
  rgb.reserve(static_cast<std::size_t>(size) * static_cast<std::size_t>(size) * 3);
  for (int y = 0; y < size; ++y) {
    for (int x = 0; x < size; ++x) {
      const int px = (x - margin) >= 0 ? (x - margin) / scale : -1;
      const int py = (y - margin) >= 0 ? (y - margin) / scale : -1;
      const bool inside = px >= 0 && py >= 0 && px < kPicture && py < kPicture;
      const platform::Rgb colour = palette[inside ? picture.At(px, py) : app::kIconGround];
      rgb.insert(rgb.end(), {colour.r, colour.g, colour.b});
    }
  }
  return fontlib::EncodePng(size, size, rgb);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 4) return Fail("usage: fontpeek-icon FONT16RUS DIR SIZE...");
  const auto font = platform::ReadWholeFile(
      argv[1], [](std::uint64_t length) { return length == fontfile::kHeaderSize + 4096; });
  if (!font || fontfile::CheckFontFile(font->data(), font->size()) != fontfile::FontKind::k8x16) {
    return Fail(std::string(argv[1]) + " is not an 8x16 font file");
  }
  platform::GlyphTable glyphs{};
  std::copy(font->begin() + fontfile::kHeaderSize, font->end(), glyphs.begin());
  const auto picture = app::IconPicture(glyphs);
  if (!picture) return Fail("out of memory");

  for (int i = 3; i < argc; ++i) {
    const std::string arg = argv[i];
    const int size = arg.find_first_not_of("0123456789") == std::string::npos && arg.size() <= 4
                         ? std::stoi(arg)
                         : 0;
    if (size < kPicture || size > 1024) return Fail("size " + arg + " is not 16 to 1024");
    const std::string side = std::to_string(size);
    const std::filesystem::path dir = std::filesystem::path(argv[2]) / (side + "x" + side) / "apps";
    std::error_code error;
    std::filesystem::create_directories(dir, error);
    std::ofstream out(dir / "fontpeek.png", std::ios::binary | std::ios::trunc);
    const std::string png = Png(*picture, size);
    if (png.empty()) return Fail("the " + side + "x" + side + " icon cannot be encoded");
    out.write(png.data(), static_cast<std::streamsize>(png.size()));
    out.close();
    if (!out) return Fail((dir / "fontpeek.png").string() + ": cannot be written");
  }
  return 0;
}
