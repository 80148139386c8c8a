/*
 * Reads and writes UTF-8 one code point at a time and makes text fit to show. Shown walks its
 * input with DecodeUtf8, which moves the position past what it read, and then copies or escapes
 * just those bytes. Nothing is kept between calls.
 */
#include "text/utf8.h"

#include <cstdio>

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
    // A byte that does not continue the sequence stays unread, so the next call takes it as a lead
    // byte: C3 41 fails with `at` on the 41.
    if (at >= bytes.size() || (static_cast<unsigned char>(bytes[at]) & 0xC0) != 0x80) {
      return std::nullopt;
    }
    // Six more bits from each byte: C3 A9 starts as 3, and 3 << 6 | 0x29 gives 0xE9.
    value = (value << 6) | (static_cast<unsigned char>(bytes[at++]) & 0x3F);
  }
  if (value < least || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) {
    return std::nullopt;
  }
  return value;
}

void AppendUtf8(std::string& out, std::uint32_t codePoint) {
  auto put = [&out](std::uint32_t byte) { out.push_back(static_cast<char>(byte)); };
  if (codePoint < 0x80) {
    put(codePoint);
  } else if (codePoint < 0x800) {
    put(0xC0 | codePoint >> 6);
    put(0x80 | (codePoint & 0x3F));
  } else if (codePoint < 0x10000) {
    // U+20AC splits into 2, 2 and 0x2C, giving E2 82 AC.
    put(0xE0 | codePoint >> 12);
    put(0x80 | (codePoint >> 6 & 0x3F));
    put(0x80 | (codePoint & 0x3F));
  } else {
    put(0xF0 | codePoint >> 18);
    put(0x80 | (codePoint >> 12 & 0x3F));
    put(0x80 | (codePoint >> 6 & 0x3F));
    put(0x80 | (codePoint & 0x3F));
  }
}

std::string Shown(std::string_view text) {
  std::string out;
  char escaped[8];
  for (std::size_t at = 0; at < text.size();) {
    const std::size_t start = at;
    const auto code = DecodeUtf8(text, at);
    const bool control = code && (*code < 0x20 || (*code >= 0x7F && *code < 0xA0));
    if (code && !control) {
      out.append(text, start, at - start);
      continue;
    }
    // Escapes work on bytes, not code points: U+0085, read from C2 85, comes out as \xc2\x85.
    for (std::size_t i = start; i < at; ++i) {
      std::snprintf(escaped, sizeof escaped, "\\x%02x", static_cast<unsigned char>(text[i]));
      out += escaped;
    }
  }
  return out;
}

}  // namespace text
