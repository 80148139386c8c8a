// Any bytes as a file the browser previews: a font, with a glyph table of exactly the size it
// says, drawn pixel for pixel as its rows say; or a refusal with a kind and words. The panel is
// then drawn for it, which must never reach outside its image.
#include <cstdio>
#include <cstdlib>

#include "preview/chart.h"
#include "preview/preview.h"

namespace {

void Require(bool holds, const char* what) {
  if (!holds) {
    std::fprintf(stderr, "broken: %s\n", what);
    std::abort();
  }
}

void CheckChart(const preview::Preview& p) {
  static auto image = platform::CreateImage(16 * 16 * 2, 16 * 16 * 2);
  platform::DrawFilledBox(*image, {0, 0}, {image->Width() - 1, image->Height() - 1}, 0);
  const int scale = 1 + static_cast<int>(p.glyphs.size() % 2);
  preview::DrawChart(*image, 0, 0, p, scale);
  for (int code = 0; code < 256; code += 7) {
    for (int r = 0; r < p.height; ++r) {
      for (int c = 0; c < 8 * fontlib::RowBytes(p.width); ++c) {
        const int x = (16 * (code / 16) + c) * scale, y = (p.height * (code % 16) + r) * scale;
        const bool lit = (p.Row(code, r)[c / 8] >> (c % 8) & 1) != 0;
        Require((image->At(x, y) == 15) == lit, "a chart pixel is its glyph's bit");
      }
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const preview::Preview p = preview::PreviewOf({data, data + size}, "font");
  if (p.Shows()) {
    Require(p.width >= 1 && p.width <= 16, "a width the chart holds");
    Require(p.height == 8 || p.height == 14 || p.height == 16, "a cell's height");
    Require(p.readHeight >= 1 && p.readHeight <= p.height, "rows as read within the cell");
    Require(p.glyphs.size() == 256u * static_cast<unsigned>(p.height * fontlib::RowBytes(p.width)),
            "256 glyphs of the size given");
    Require(p.fonts >= 1 && !p.refusal, "a font and no refusal");
    Require(!p.form.empty() && !preview::SizeCaption(p).empty(), "a caption");
    CheckChart(p);
  } else {
    Require(p.refusal.has_value() && !p.reason.empty(), "a refusal says why");
  }
  static auto panel = platform::CreateImage(270, 300);
  preview::DrawPanel(*panel, 0, 0, 270, 300, &p);
  return 0;
}
