// Raw glyph tables (.F08, .F14, .F16, .ROM dumps): 256 glyphs of 1 to 16 rows, a byte a row,
// the leftmost pixel in the high bit, and nothing else. They have no magic number, only a size;
// read_input.cpp decides when bytes of such a size are one.

#include "fontlib/cell.h"
#include "fontlib/forms/forms.h"

namespace fontlib::forms {
namespace {

constexpr std::size_t kRawGlyphs = 256;
constexpr std::size_t kMaxRawRows = 16;

bool LooksLikeRaw(ByteReader in) {
  return in.Size() % kRawGlyphs == 0 && in.Size() >= kRawGlyphs &&
         in.Size() <= kRawGlyphs * kMaxRawRows;
}

InputRead ReadRaw(ByteReader in, const ReadOptions&) {
  if (!LooksLikeRaw(in)) {
    return One(
        Refuse("not a raw glyph table (" + std::string(kRawSizes) + ")", Refusal::kNotAFont));
  }
  SourceFont font;
  font.form = "raw";
  font.height = static_cast<int>(in.Size() / kRawGlyphs);
  font.glyphs = PcGlyphs(in, 0, kRawGlyphs, font.height);
  return One(Read(FitCell(std::move(font))));
}

}  // namespace

std::vector<std::vector<std::uint8_t>> PcGlyphs(ByteReader& in, std::uint64_t at, std::size_t count,
                                                int height, int width) {
  const std::uint64_t stride = (static_cast<std::uint64_t>(width) + 7) / 8;  // bytes a row
  const auto keep = static_cast<std::uint16_t>((1u << width) - 1);
  std::vector<std::vector<std::uint8_t>> glyphs(count);
  for (auto& rows : glyphs) {
    for (int r = 0; r < height; ++r, at += stride) {
      const auto row = static_cast<std::uint16_t>(
          (Reverse(static_cast<std::uint8_t>(in.U8(at))) |
           (stride > 1 ? Reverse(static_cast<std::uint8_t>(in.U8(at + 1))) << 8 : 0)) &
          keep);
      rows.push_back(static_cast<std::uint8_t>(row));
      if (width > 8) rows.push_back(static_cast<std::uint8_t>(row >> 8));
    }
  }
  return glyphs;
}

const Form kRaw = {"raw", "raw glyph tables", LooksLikeRaw, ReadRaw};

}  // namespace fontlib::forms
