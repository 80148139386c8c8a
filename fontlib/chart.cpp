/*
 * Draws a font as a palette PNG, either as a labelled 16 by 16 chart of its codes or as lines of
 * text set in its glyphs. ChartLayout gives positions in scaled picture pixels, while Picture
 * takes unscaled ones and multiplies them itself, so the chart divides by the scale in between.
 * Both entry points return an empty string for a scale out of range or a glyph table of the wrong
 * size, before they allocate pixels.
 */
#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "fontlib/png.h"
#include "fontlib/writers.h"
#include "platform/draw.h"
#include "text/utf8.h"

namespace fontlib {

namespace {

// In units of the scale: the margin round the chart, the caption band, the column labels'
// band, the row labels' column, and a cell's pitch beyond its glyph.
constexpr int kMargin = 8;
constexpr int kCaptionBand = 24;
constexpr int kColumnLabels = 20;
constexpr int kRowLabels = 24;
constexpr int kLabelHeight = 16;  // the labels' own 8x16 glyphs
constexpr int kCellPad = 2;       // blank pixels on each side of a glyph

int CellWidth() { return 8 + 2 * kCellPad; }
// Unlike the CellHeight of cell.h, this is the pitch of a chart row. It is never less than a label
// needs: fonts of 8 and of 16 rows both get 16 + 4 = 20.
int CellHeight(int height) { return std::max(height, kLabelHeight) + 2 * kCellPad; }

// Palette indices of the chart, in the order of kChartColours.
enum Ink : std::uint8_t { kGroundInk, kGlyphInk, kLabelInk };
const std::vector<std::uint32_t> kChartColours = {kChartGround, kChartInk, kChartLabel};

// Nothing here checks bounds: pixels must hold width * pictureHeight entries, both already scaled,
// and what is drawn must lie inside them.
struct Picture {
  int width, pictureHeight, scale;
  std::vector<std::uint8_t> pixels;  // palette indices

  // The unscaled pixel (x, y) in ink, scale × scale picture pixels.
  void Put(int x, int y, Ink ink) {
    // At scale 3 the pixel (2, 1) fills columns 6 to 8 of rows 3 to 5.
    for (int dy = 0; dy < scale; ++dy) {
      std::uint8_t* row = pixels.data() + static_cast<std::size_t>(y * scale + dy) *
                                              static_cast<std::size_t>(width);
      std::fill_n(row + x * scale, scale, ink);
    }
  }
  void Glyph(int x, int y, const std::uint8_t* rows, int rowCount, Ink ink) {
    for (int r = 0; r < rowCount; ++r) {
      for (int b = 0; b < 8; ++b) {
        // Bit 0 is the leftmost pixel, so a row of 0x03 inks x and x + 1. Clear bits leave the
        // picture as it was.
        if (rows[r] & 1 << b) Put(x + b, y + r, ink);
      }
    }
  }
  void Text(int x, int y, const std::string& text) {
    // Bytes are glyph codes here, not UTF-8. The cast below keeps codes above 127 from becoming
    // negative offsets.
    for (char c : text) {
      // The labels are drawn in the program's own built-in glyphs.
      Glyph(x, y, platform::BuiltinFont().data() + static_cast<unsigned char>(c) * kLabelHeight,
            kLabelHeight, kLabelInk);
      x += 8;
    }
  }
};

}  // namespace

std::string ChartCaption(const PageFont& font) {
  const std::string said = font.facts.page
                               ? "code page " + std::string(text::NameOfCodePage(*font.facts.page))
                               : "own order";
  const std::string shown = text::Shown(font.name) + "  " + std::to_string(font.facts.width) + "x" +
                            std::to_string(font.facts.height) + "  " + said;
  std::string out;
  // DecodeUtf8 moves at past the sequence it reads. One byte comes out per character, so the
  // caption's size is also its width in glyphs.
  for (std::size_t at = 0; at < shown.size();) {
    // Shown leaves only whole UTF-8 sequences.
    const auto cp = text::DecodeUtf8(shown, at).value_or('?');
    out += static_cast<char>(text::UnicodeToCodePage(text::CodePage::k437, cp).value_or('?'));
  }
  return out;
}

ChartLayout ChartLayoutOf(const PageFont& font, int scale) {
  ChartLayout layout;
  layout.scale = scale;
  layout.height = font.height;
  // A long name widens the picture rather than being cut.
  const int captionWidth = 2 * kMargin + 8 * static_cast<int>(ChartCaption(font).size());
  // At scale 1 this is 16 + 24 + 16 * 12 = 232, which holds a caption of 27 characters (16 + 216);
  // a longer one makes the picture wider than its body.
  layout.bodyWidth = scale * (2 * kMargin + kRowLabels + 16 * CellWidth());
  layout.width = std::max(layout.bodyWidth, scale * captionWidth);
  layout.bodyTop = scale * (kMargin + kCaptionBand);
  layout.pictureHeight =
      scale * (2 * kMargin + kCaptionBand + kColumnLabels + 16 * CellHeight(font.height));
  return layout;
}

int ChartLayout::GlyphX(int code) const {
  // Code 0x41 stands in column 1, so at scale 1 its x is 8 + 24 + 12 + 2 = 46.
  return scale * (kMargin + kRowLabels + code % 16 * CellWidth() + kCellPad);
}

int ChartLayout::GlyphY(int code) const {
  // The last term centres short glyphs against their label: with 8 rows, code 0x41 in row 4 starts
  // at 8 + 24 + 20 + 80 + 2 + 4 = 138 at scale 1.
  return scale * (kMargin + kCaptionBand + kColumnLabels + code / 16 * CellHeight(height) +
                  kCellPad + (CellHeight(height) - 2 * kCellPad - height) / 2);
}

std::string PngChartOf(const PageFont& font, int scale) {
  if (scale < kMinScale || scale > kMaxScale) return {};
  // One byte per row, so 16 rows need 4096 bytes; this keeps the glyph reads below inside the
  // table.
  if (font.glyphs.size() != 256 * static_cast<std::size_t>(font.height)) return {};
  const ChartLayout layout = ChartLayoutOf(font, scale);
  const int width = layout.width;
  Picture picture{width, layout.pictureHeight, scale, {}};
  picture.pixels.assign(
      static_cast<std::size_t>(width) * static_cast<std::size_t>(layout.pictureHeight), kGroundInk);
  picture.Text(kMargin, kMargin, ChartCaption(font));
  const char* hex = "0123456789ABCDEF";
  for (int i = 0; i < 16; ++i) {
    // GlyphX is a multiple of scale, so the division is exact and Put scales back to the same
    // place.
    picture.Text(layout.GlyphX(i) / scale, kMargin + kCaptionBand, std::string(1, hex[i]));
    const int rowTop = kMargin + kCaptionBand + kColumnLabels + i * CellHeight(font.height);
    picture.Text(kMargin, rowTop + (CellHeight(font.height) - kLabelHeight) / 2,
                 std::string{hex[i], '0'});
  }
  for (int code = 0; code < 256; ++code) {
    picture.Glyph(layout.GlyphX(code) / scale, layout.GlyphY(code) / scale, font.Glyph(code),
                  font.height, kGlyphInk);
  }
  return EncodePalettePng(width, layout.pictureHeight, kChartColours, picture.pixels);
}

std::string PngTextOf(const PageFont& font, const std::vector<std::string>& lines, int scale) {
  if (scale < kMinScale || scale > kMaxScale) return {};
  if (font.glyphs.size() != 256 * static_cast<std::size_t>(font.height)) return {};
  // Starting at 1, as with the row count below, gives empty text a picture of one blank cell,
  // since a PNG cannot have a zero side.
  std::size_t longest = 1;
  for (const std::string& line : lines) longest = std::max(longest, line.size());
  const int width = scale * 8 * static_cast<int>(longest);
  const int height = scale * font.height * std::max(1, static_cast<int>(lines.size()));
  Picture picture{width, height, scale, {}};
  picture.pixels.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height),
                        kGroundInk);
  for (std::size_t row = 0; row < lines.size(); ++row) {
    for (std::size_t column = 0; column < lines[row].size(); ++column) {
      picture.Glyph(8 * static_cast<int>(column), font.height * static_cast<int>(row),
                    font.Glyph(static_cast<unsigned char>(lines[row][column])), font.height,
                    kGlyphInk);
    }
  }
  return EncodePalettePng(width, height, kChartColours, picture.pixels);
}

}  // namespace fontlib
