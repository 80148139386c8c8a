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

InputRead ReadRaw(ByteReader in, const FontFilter&) {
  if (!LooksLikeRaw(in)) {
    return One(
        Refuse("not a raw glyph table (" + std::string(kRawSizes) + ")", Refusal::kNotAFont));
  }
  SourceFont font;
  font.form = "raw";
  font.height = static_cast<int>(in.Size() / kRawGlyphs);
  font.glyphs = PcGlyphs(in, 0, kRawGlyphs, font.height);
  return One(Read(FitCell(font)));
}

}  // namespace

std::vector<std::vector<std::uint8_t>> PcGlyphs(ByteReader& in, std::uint64_t at, std::size_t count,
                                                int height, int width) {
  const auto keep = static_cast<std::uint8_t>((1u << width) - 1);
  std::vector<std::vector<std::uint8_t>> glyphs(count);
  for (auto& rows : glyphs) {
    for (const std::uint8_t row : in.Bytes(at, static_cast<std::uint64_t>(height))) {
      rows.push_back(Reverse(row) & keep);
    }
    rows.resize(static_cast<std::size_t>(height), 0);
    at += static_cast<std::uint64_t>(height);
  }
  return glyphs;
}

const Form kRaw = {"raw", "raw glyph tables", LooksLikeRaw, ReadRaw};

}  // namespace fontlib::forms
