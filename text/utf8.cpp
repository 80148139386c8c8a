/*
 * Decodes one sequence per call: the lead byte fixes its length and least value, continuation
 * bytes add six bits each, and the range is checked last.
 */
#include "text/utf8.h"

namespace text {

std::optional<std::uint32_t> DecodeUtf8(std::string_view bytes, std::size_t& at) {
  const auto lead = static_cast<unsigned char>(bytes[at++]);
  if (lead < 0x80) return lead;
  int extra = 0;
  std::uint32_t value = 0;
  std::uint32_t least = 0;  // the smallest value that needs this many bytes
  if ((lead & 0xE0) == 0xC0) {
    extra = 1;
    value = lead & 0x1F;
    least = 0x80;
  } else if ((lead & 0xF0) == 0xE0) {
    extra = 2;
    value = lead & 0x0F;
    least = 0x800;
  } else if ((lead & 0xF8) == 0xF0) {
    extra = 3;
    value = lead & 0x07;
    least = 0x10000;
  } else {
    return std::nullopt;
  }
  for (int k = 0; k < extra; ++k) {
    // The byte that breaks a sequence is not consumed: after E2 41, `at` stands on 41 for the next
    // call.
    if (at >= bytes.size() || (static_cast<unsigned char>(bytes[at]) & 0xC0) != 0x80) {
      return std::nullopt;
    }
    value = (value << 6) | (static_cast<unsigned char>(bytes[at++]) & 0x3F);
  }
  // C0 80 yields 0, below its least value 0x80, so it is refused.
  if (value < least || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) {
    return std::nullopt;
  }
  return value;
}

}  // namespace text
