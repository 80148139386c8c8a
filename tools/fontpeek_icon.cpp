// fontpeek-icon: draws the program's icon with its own renderer and its own start-up glyphs,
// "Аб" in white on the cyan of a highlighted menu entry, as PNG files for the hicolor theme.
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

#include "fontfile/font_file.h"
#include "platform/draw.h"
#include "platform/file_system.h"
#include "platform/palette.h"
#include "tools/export/png.h"

namespace {

constexpr int kPicture = 16;
constexpr platform::Colour kGround = platform::kCyan;  // the highlighted menu entry
constexpr platform::Colour kLetters = platform::kWhite;
const char kCaption[] = "\xC0\xE1";  // "Аб" in code page 1251

int Fail(const std::string& why) {
  std::fprintf(stderr, "fontpeek-icon: %s\n", why.c_str());
  return 1;
}

// The two letters centred on the ground by the box of their lit pixels.
std::unique_ptr<platform::Image> Picture() {
  auto probe = platform::CreateImage(kPicture, kPicture);
  platform::DrawText(*probe, 0, 0, kCaption, kLetters);
  int left = kPicture, right = -1, top = kPicture, bottom = -1;
  for (int y = 0; y < kPicture; ++y) {
    for (int x = 0; x < kPicture; ++x) {
      if (probe->At(x, y) == 0) continue;
      left = std::min(left, x), right = std::max(right, x);
      top = std::min(top, y), bottom = std::max(bottom, y);
    }
  }
  auto picture = platform::CreateImage(kPicture, kPicture);
  platform::DrawFilledBox(*picture, {0, 0}, {kPicture - 1, kPicture - 1}, kGround);
  if (right < 0) return picture;
  platform::DrawText(*picture, (kPicture - (right - left + 1)) / 2 - left,
                     (kPicture - (bottom - top + 1)) / 2 - top, kCaption, kLetters);
  return picture;
}

// An 8-bit RGB PNG of size×size: the picture scaled by size / 16, centred on the ground.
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
      const platform::Rgb colour = palette[inside ? picture.At(px, py) : kGround];
      rgb.insert(rgb.end(), {colour.r, colour.g, colour.b});
    }
  }
  return fontexport::EncodePng(size, size, rgb);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 4) return Fail("usage: fontpeek-icon FONT16RUS DIR SIZE...");
  const auto font = platform::ReadWholeFile(
      argv[1], [](std::uint64_t length) { return length == fontfile::kHeaderSize + 4096; });
  if (!font || fontfile::CheckFontFile(font->data(), font->size()) != fontfile::FontKind::k8x16) {
    return Fail(std::string(argv[1]) + " is not an 8x16 font file");
  }
  std::copy(font->begin() + fontfile::kHeaderSize, font->end(), platform::ScreenFont().begin());
  const auto picture = Picture();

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
