// The export's writers over any font: the first bytes choose the code page, the height and the
// name, the rest are the glyphs. Whatever is written reads back through the import's readers as
// the same glyphs (each code with a character of its own exactly, for PSF and BDF; all of them
// for a raw table), and the PNG chart, decoded by libpng, shows every glyph's bits in its cell.
#include <png.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "fontlib/font.h"
#include "fontlib/writers.h"

namespace {

void Require(bool holds, const char* what) {
  if (!holds) {
    std::fprintf(stderr, "broken: %s\n", what);
    std::abort();
  }
}

void CheckChart(const fontlib::PageFont& font, int scale) {
  const std::string png = fontlib::PngChartOf(font, scale);
  Require(!png.empty(), "a chart at a scale in range");
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  Require(png_image_begin_read_from_memory(&image, png.data(), png.size()) != 0,
          "libpng reads the chart");
  image.format = PNG_FORMAT_GRAY;
  std::vector<std::uint8_t> pixels(PNG_IMAGE_SIZE(image));
  Require(png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr) != 0,
          "libpng decodes it");
  const auto layout = fontlib::ChartLayoutOf(font, scale);
  Require(static_cast<int>(image.width) == layout.width &&
              static_cast<int>(image.height) == layout.pictureHeight,
          "the chart's size");
  for (int code = 0; code < 256; ++code) {
    for (int r = 0; r < font.height; ++r) {
      for (int b = 0; b < 8; ++b) {
        const int x = layout.GlyphX(code) + b * scale + scale - 1;
        const int y = layout.GlyphY(code) + r * scale + scale - 1;
        const bool lit = pixels[static_cast<std::size_t>(y) * image.width + x] == 255;
        Require(lit == ((font.Glyph(code)[r] >> b & 1) != 0), "a chart pixel is the glyph's bit");
      }
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 3) return 0;
  fontlib::PageFont font;
  font.page = text::kCodePages[data[0] % text::kCodePages.size()].page;
  font.height = (data[1] & 3) == 0 ? 8 : (data[1] & 3) == 1 ? 14 : 16;
  const std::size_t nameLength = std::min<std::size_t>(data[2] % 24, size - 3);
  font.name.assign(reinterpret_cast<const char*>(data + 3), nameLength);
  const std::size_t at = 3 + nameLength;
  font.glyphs.assign(256 * static_cast<std::size_t>(font.height), 0);
  for (std::size_t i = 0; at + i < size && i < font.glyphs.size(); ++i)
    font.glyphs[i] = data[at + i];

  // The export refuses exactly the fonts whose PSF the readers find blank, and writes no form
  // of them.
  const std::vector<std::uint8_t> psf = fontlib::Psf2Of(font);
  const bool refused = !fontlib::NothingToPlace(font).empty();
  Require(refused != fontlib::ReadFont(psf).font.has_value(),
          "the export's blank rule is the readers'");
  if (refused) return 0;

  const std::string bdfText = fontlib::BdfOf(font);
  const std::vector<std::uint8_t> bdf(bdfText.begin(), bdfText.end());
  const std::vector<std::uint8_t> raw = fontlib::RawOf(font);
  for (const auto& [form, bytes] : {std::pair{"psf", &psf}, {"bdf", &bdf}, {"raw", &raw}}) {
    Require(fontlib::CheckReadsBack(font, form, *bytes).empty(), form);
  }
  // Said without the export's own helper: a code whose character no other code shows comes back
  // as it went.
  const auto back = fontlib::Convert(*fontlib::ReadFont(psf).font, font.page);
  std::set<std::uint32_t> seen, twice;
  for (int code = 1; code < 256; ++code) {
    const std::uint32_t cp = fontlib::CharacterOf(font.page, code);
    if (cp != 0 && !seen.insert(cp).second) twice.insert(cp);
  }
  const auto h = static_cast<std::size_t>(font.height);
  for (int code = 1; code < 256; ++code) {
    const std::uint32_t cp = fontlib::CharacterOf(font.page, code);
    if (cp == 0 || twice.count(cp)) continue;
    Require(std::memcmp(back.glyphTable.data() + code * h, font.Glyph(code), h) == 0,
            "a PSF glyph of its own character comes back");
  }
  // A chart is a picture of some 200,000 pixels: drawn and decoded for one input in four, so
  // that the fixed run of the test suite stays short.
  if ((data[1] & 0x0C) == 0) CheckChart(font, 1 + (data[1] >> 4 & 1));
  return 0;
}
