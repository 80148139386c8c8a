// The --fill merge: the input holds a font's length (2 bytes, little-endian), the font and a
// fill font, each of any form. Besides the invariant of fuzz_import.h: a fill never leaves more
// codes without a glyph, and one of another height changes nothing.
#include "fuzz_import.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  const std::size_t split = std::min<std::size_t>(size - 2, data[0] | data[1] << 8);
  const auto main = fontlib::ReadFont({data + 2, data + 2 + split});
  const auto fill = fontlib::ReadFont({data + 2 + split, data + size});
  if (!main.font || !fill.font) return 0;
  const auto page = fuzzing::PageFor(size);
  const auto file = fuzzing::CheckConverts(*main.font, page, {*fill.font});
  fuzzing::Require(fuzzing::CheckConverts(*main.font, page, {*fill.font}) == file);
  const auto with = fontlib::Convert(*main.font, page, {*fill.font});
  const auto without = fontlib::Convert(*main.font, page);
  fuzzing::Require(with.missing <= without.missing);
  if (fill.font->height != main.font->height)
    fuzzing::Require(with.glyphTable == without.glyphTable);
  return 0;
}
