// FONTX2, the DOS/V font form: a 17-byte header (magic, an 8-byte name, width, height, code
// set) and, for a single-byte font, 256 glyphs of ((width + 7) / 8) bytes a row, the leftmost
// pixel in the high bit. Double-byte (kanji) fonts hold glyphs of double-byte codes, which no
// font here has: they are refused. The glyphs are kept in order.

#include "fontlib/cell.h"
#include "fontlib/forms/forms.h"

namespace fontlib::forms {
namespace {

constexpr std::string_view kFontx2Magic = "FONTX2";
constexpr std::uint64_t kWidthAt = 14, kHeightAt = 15, kCodeSetAt = 16;
constexpr std::uint64_t kFontx2HeaderBytes = 17;
constexpr std::uint32_t kSingleByte = 0, kDoubleByte = 1;
constexpr std::size_t kFontx2Glyphs = 256;

bool LooksLikeFontx2(ByteReader in) { return in.Matches(0, kFontx2Magic); }

InputRead ReadFontx2(ByteReader in, const ReadOptions& options) {
  if (!LooksLikeFontx2(in)) return One(Refuse("not a FONTX2 font", Refusal::kNotAFont));
  const std::uint32_t width = in.U8(kWidthAt);
  const std::uint32_t height = in.U8(kHeightAt);
  const std::uint32_t codeSet = in.U8(kCodeSetAt);
  if (!in.Ok()) return One(Refuse("truncated FONTX2 header"));
  if (codeSet == kDoubleByte) {
    return One(Refuse("a double-byte FONTX2 font (its glyphs are of two-byte codes)",
                      Refusal::kUnsupported));
  }
  if (codeSet != kSingleByte) {
    return One(Refuse("damaged FONTX2 header (code set " + std::to_string(codeSet) + ")"));
  }
  if (auto refused = SizeRefusal(width, height, options.maxWidth)) return One(std::move(*refused));
  const std::uint64_t glyphBytes = std::uint64_t{kFontx2Glyphs} * height * ((width + 7) / 8);
  if (!in.Holds(kFontx2HeaderBytes, glyphBytes)) return One(Refuse("truncated glyph data"));
  if (const std::uint64_t after = in.Size() - kFontx2HeaderBytes - glyphBytes; after > 0) {
    return One(Refuse(std::to_string(after) + " bytes after the glyphs"));
  }
  SourceFont font;
  font.form = "FONTX2";
  font.width = static_cast<int>(width);
  font.height = static_cast<int>(height);
  font.glyphs = PcGlyphs(in, kFontx2HeaderBytes, kFontx2Glyphs, font.height, font.width);
  return One(Read(FitCell(std::move(font))));
}

}  // namespace

const Form kFontx2 = {"FONTX2", "DOS/V FONTX2", LooksLikeFontx2, ReadFontx2};

}  // namespace fontlib::forms
