// XBIN text-mode pictures: an 11-byte header ("XBIN", 1A, width, height, font rows, flags),
// then a palette of 48 bytes and a font of 256 (or 512) glyphs of 8 pixels, a byte a row, when
// the flags say so, then the picture. The font is what is read, in its order; the picture is
// not. Of a 512-glyph font (two fonts, the second for bright characters) the first is read.

#include "fontlib/cell.h"
#include "fontlib/forms/forms.h"

namespace fontlib::forms {
namespace {

constexpr std::string_view kXbinMagic = "XBIN\x1A";
constexpr std::uint64_t kFontRowsAt = 9, kFlagsAt = 10;
constexpr std::uint64_t kXbinHeaderBytes = 11;
constexpr std::uint64_t kPaletteBytes = 48;
constexpr std::uint32_t kHasPalette = 1, kHasFont = 2, kHas512 = 16;  // flag bits
constexpr std::size_t kXbinGlyphs = 256;

bool LooksLikeXbin(ByteReader in) { return in.Matches(0, kXbinMagic); }

InputRead ReadXbin(ByteReader in, const ReadOptions&) {
  if (!LooksLikeXbin(in)) return One(Refuse("not an XBIN file", Refusal::kNotAFont));
  const std::uint32_t height = in.U8(kFontRowsAt);
  const std::uint32_t flags = in.U8(kFlagsAt);
  if (!in.Ok()) return One(Refuse("truncated XBIN header"));
  if (!(flags & kHasFont))
    return One(Refuse("an XBIN picture without a font of its own", Refusal::kNotAFont));
  if (auto refused = SizeRefusal(8, height)) return One(std::move(*refused));
  const std::uint64_t at = kXbinHeaderBytes + ((flags & kHasPalette) ? kPaletteBytes : 0);
  const std::size_t glyphs = (flags & kHas512) ? 2 * kXbinGlyphs : kXbinGlyphs;
  if (!in.Holds(at, std::uint64_t{glyphs} * height)) return One(Refuse("truncated XBIN font"));
  SourceFont font;
  font.form = "XBIN";
  font.height = static_cast<int>(height);
  font.glyphs = PcGlyphs(in, at, kXbinGlyphs, font.height);
  if (flags & kHas512) font.notes.emplace_back("the second 256 glyphs of its 512 left out");
  return One(Read(FitCell(std::move(font))));
}

}  // namespace

const Form kXbin = {"XBIN", "the fonts of XBIN pictures", LooksLikeXbin, ReadXbin};

}  // namespace fontlib::forms
