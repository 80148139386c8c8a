/*
 * Draws a loaded font preview as pixels and builds the captions that go with it. DrawPanel ties
 * the parts together: it composes a chart, or the reasons for a refusal, in an off-screen image
 * and blits that to the target in one step. The chart and the sample text both reach the pixels
 * through DrawGlyph, and caption text is cut to a column count by Fitted, which counts one byte as
 * one column.
 */
#include "preview/chart.h"

#include <array>

#include "fontfile/font_preview.h"

namespace preview {
namespace {

// The page caption of a font kept in its own order.
const std::string kOwnOrder = "\xF1\xE2\xEE\xE9 \xEF\xEE\xF0\xFF\xE4\xEE\xEA";  // "свой порядок"
const std::string kFontsCaption = "\xF8\xF0\xE8\xF4\xF2\xEE\xE2: ";  // "шрифтов: "

const char* KindCaption(fontlib::Refusal kind) {
  using fontlib::Refusal;
  switch (kind) {
    case Refusal::kDamaged: return "\xD4\xE0\xE9\xEB \xEF\xEE\xE2\xF0\xE5\xE6\xE4\xB8\xED";
    case Refusal::kEmpty: return "\xCF\xF3\xF1\xF2\xEE\xE9 \xF4\xE0\xE9\xEB";
    case Refusal::kNotAFont: return "\xDD\xF2\xEE \xED\xE5 \xF8\xF0\xE8\xF4\xF2";
    case Refusal::kUnreadable: return "\xD4\xE0\xE9\xEB \xED\xE5 \xF7\xE8\xF2\xE0\xE5\xF2\xF1\xFF";
    case Refusal::kTooLarge: return "\xC3\xEB\xE8\xF4\xFB \xE1\xEE\xEB\xFC\xF8\xE5 16x16";
    case Refusal::kUnsupported:
      return "\xC2\xE8\xE4 \xF8\xF0\xE8\xF4\xF2\xE0 \xED\xE5 "
             "\xEF\xEE\xE4\xE4\xE5\xF0\xE6\xE8\xE2\xE0\xE5\xF2\xF1\xFF";
    case Refusal::kBlank: return "\xC2\xF1\xE5 \xE3\xEB\xE8\xF4\xFB \xEF\xF3\xF1\xF2\xFB";
  }
  // Reached only by a value that matches no case above.
  return "";
}

// The form as a caption: the library's name, but for the program's own files.
std::string FormName(const std::string& form) { return form == "font file" ? "fontpeek" : form; }

}  // namespace

int CellWidth(const Preview& preview) { return preview.width > 8 ? 16 : 8; }

// At scale 1 whole row bytes go to the bitmap primitive; at larger scales each set pixel becomes a
// filled box. Clear pixels are left untouched, so the background shows through.
void DrawGlyph(platform::Target& target, int x, int y, const Preview& preview, int code, int scale,
               platform::Colour colour) {
  const int rowBytes = fontlib::RowBytes(preview.width);
  if (scale == 1) {
    // Each 8-pixel half as a column of row bytes, the form the bitmap primitive draws.
    std::array<std::uint8_t, 16> column{};
    for (int half = 0; half < rowBytes; ++half) {
      // The column holds 16 rows, so the preview's height must not exceed 16.
      for (int r = 0; r < preview.height; ++r) column[r] = preview.Row(code, r)[half];
      platform::DrawBitmap8(target, x + 8 * half, y, column.data(), preview.height, colour);
    }
    return;
  }
  for (int r = 0; r < preview.height; ++r) {
    const std::uint8_t* row = preview.Row(code, r);
    for (int c = 0; c < 8 * rowBytes; ++c) {
      // The lowest bit is the leftmost pixel: c = 10 tests bit 2 of row[1].
      if ((row[c / 8] >> (c % 8) & 1) == 0) continue;
      const platform::Point from{x + c * scale, y + r * scale};
      // The box's corners are inclusive, hence the - 1: at scale 3 a pixel at x covers x to x + 2.
      platform::DrawFilledBox(target, from, {from.x + scale - 1, from.y + scale - 1}, colour);
    }
  }
}

void DrawChart(platform::Target& target, int x, int y, const Preview& preview, int scale) {
  if (!preview.Shows()) return;
  for (int n = 0; n < 256; ++n) {
    // Codes run down the columns: 65 lands in column 4, row 1. The column pitch is 16 pixels times
    // the scale even for narrow glyphs.
    DrawGlyph(target, x + 16 * scale * (n / 16), y + preview.height * scale * (n % 16), preview, n,
              scale);
  }
}

void DrawInFont(platform::Target& target, int x, int y, const Preview& preview,
                std::string_view bytes, int scale) {
  if (!preview.Shows()) return;
  const int step = CellWidth(preview) * scale;
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    const int at = x + step * static_cast<int>(i);
    // Later glyphs would start still further right, so the loop can stop here.
    if (at >= target.Width()) break;
    // Without the cast, bytes from 0x80 up could become negative codes where char is signed.
    DrawGlyph(target, at, y, preview, static_cast<unsigned char>(bytes[i]), scale);
  }
}

std::string SizeCaption(const Preview& preview) {
  std::string caption = FormName(preview.form) + " " + std::to_string(preview.readWidth) + "x" +
                        std::to_string(preview.readHeight) + ", " +
                        (preview.pageName.empty() ? kOwnOrder : preview.pageName);
  if (preview.fonts > 1) caption += "; " + kFontsCaption + std::to_string(preview.fonts);
  return caption;
}

// Wraps greedily at spaces, after a first line naming the kind of refusal if there is one. With no
// columns, only that line is returned.
std::vector<std::string> ReasonLines(const Preview& preview, int columns) {
  std::vector<std::string> lines;
  if (preview.refusal) lines.emplace_back(KindCaption(*preview.refusal));
  std::string line;
  std::size_t at = 0;
  const std::string& words = preview.reason;
  while (at < words.size() && columns > 0) {
    std::size_t end = words.find(' ', at);
    if (end == std::string::npos) end = words.size();
    std::string word = words.substr(at, end - at);
    // The library speaks ASCII; anything else would show as letters of code page 1251.
    for (char& c : word) c = static_cast<unsigned char>(c) < 0x80 ? c : '?';
    // The 1 is the joining space: at 10 columns, two five-letter words need 11 and so go on
    // separate lines.
    if (!line.empty() && line.size() + 1 + word.size() > static_cast<std::size_t>(columns)) {
      lines.push_back(line);
      line.clear();
    }
    // A word wider than the whole line is cut by Fitted rather than split across lines.
    line += (line.empty() ? "" : " ") + Fitted(word, columns);
    at = end + 1;
  }
  if (!line.empty()) lines.push_back(line);
  return lines;
}

std::string Fitted(const std::string& caption, int columns) {
  if (columns <= 0) return {};
  if (caption.size() <= static_cast<std::size_t>(columns)) return caption;
  // One column is given up to the ellipsis: at 10 columns, 9 bytes of the caption remain.
  return caption.substr(0, static_cast<std::size_t>(columns - 1)) + kEllipsis;
}

void DrawPanel(platform::Target& target, int x, int y, int w, int h, const Preview* preview,
               const std::vector<std::string>& note) {
  auto image = platform::CreateImage(w, h);
  // Without an image the target keeps what it showed before.
  if (!image) return;
  platform::DrawBox(*image, {0, 0}, {w - 1, h - 1}, platform::kLightGrey);
  // Two pixels are left free on each side, and a character takes 8.
  const int columns = (w - 4) / 8;
  std::vector<std::string> lines = note;
  if (preview != nullptr && preview->Shows()) {
    // At 16 pixels per glyph the chart is 256 high and ends at 262, just above the caption at 266.
    DrawChart(*image, 10, 6, *preview, 1);
    platform::DrawText(*image, 2, 266, Fitted(SizeCaption(*preview), columns));
  } else if (preview != nullptr) {
    // The reasons replace the caller's note, which is otherwise kept.
    lines = ReasonLines(*preview, columns);
  }
  // Above the length's caption, so that the two never meet.
  for (std::size_t i = 0; i < lines.size() && 6 + 16 * static_cast<int>(i) + 16 <= 266; ++i) {
    platform::DrawText(*image, 2, 6 + 16 * static_cast<int>(i), Fitted(lines[i], columns));
  }
  // Independent of the branches above: a refused file still shows its length when it is known.
  if (preview != nullptr && preview->LengthKnown()) {
    platform::DrawText(*image, 2, 282,
                       fontfile::kLengthCaption + std::to_string(preview->fileLength));
  }
  platform::Blit(target, x, y, *image);
}

}  // namespace preview
