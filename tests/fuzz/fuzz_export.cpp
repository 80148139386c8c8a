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
  const text::CodePage page = font.page;
  font.facts = fontlib::FactsFromName("", font.height, page);
  // As the import's facts may say: a font of its own order naming what no page has, codes that
  // show nothing, glyphs read smaller than the cell and placed in it.
  if (data[1] & 0x20) {
    font.facts.page.reset();
    for (int code = 0; code < 256; ++code) {
      auto& characters = font.facts.characters[static_cast<std::size_t>(code)];
      characters.clear();
      if (code % 3 != 0) characters.push_back(0x10D0 + static_cast<std::uint32_t>(code));
    }
  }
  if (data[1] & 0x40) {
    for (int code = data[0] % 7; code < 256; code += 7) {
      font.facts.characters[static_cast<std::size_t>(code)].clear();
    }
  }
  if (data[1] & 0x80) {
    font.facts.width = 1 + data[0] % 8;
    // Of the heights the cell holds (8: 1-8, 14: 9-14, 16: 15-16), as the import pads them.
    font.facts.height = font.height - data[2] % (font.height == 16 ? 2 : font.height == 14 ? 6 : 8);
    font.facts.top = (font.height - font.facts.height) / 2;
    // The glyphs as read leave the rest of the cell blank.
    for (int code = 0; code < 256; ++code) {
      for (int r = 0; r < font.height; ++r) {
        auto& row = font.glyphs[static_cast<std::size_t>(code * font.height + r)];
        const bool in = r >= font.facts.top && r < font.facts.top + font.facts.height;
        row = in ? static_cast<std::uint8_t>(row & ((1u << font.facts.width) - 1)) : 0;
      }
    }
  }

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
  // Said without the export's own helper: a code that shows a character no other code shows
  // comes back through the PSF as it went, in a font of a page.
  const auto read = fontlib::ReadFont(psf);
  if (font.facts.page && read.font && fontlib::NamesCharacters(*read.font)) {
    const auto back = fontlib::Convert(*read.font, *font.facts.page);
    const auto h = static_cast<std::size_t>(font.height);
    for (int code = 1; code < 256; ++code) {
      const auto& characters = font.facts.characters[static_cast<std::size_t>(code)];
      if (characters.size() != 1) continue;
      Require(std::memcmp(back.glyphTable.data() + code * h, font.Glyph(code), h) == 0,
              "a PSF glyph of its own character comes back");
    }
  }
  // A chart is a picture of some 200,000 pixels: drawn and decoded for one input in four, so
  // that the fixed run of the test suite stays short.
  if ((data[1] & 0x0C) == 0) CheckChart(font, 1 + (data[1] >> 4 & 1));
  return 0;
}
