#pragma once

// Fonts of the Windows, DOS/V, Unifont and XBIN forms written byte by byte from the forms' own
// descriptions, for the tests of their readers: Windows .FNT files (versions 2 and 3) alone and
// as the font resources of NE and PE (32 and 64 bit) .FON files, FONTX2 fonts, XBIN pictures
// with a font, and Unifont .hex text. Every glyph is the test glyph StoredRow draws.

#include <algorithm>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "fontlib/font.h"

namespace pc_forms {

using Bytes = std::vector<std::uint8_t>;

inline void Put16(Bytes& d, std::size_t at, std::uint32_t v) {
  if (d.size() < at + 2) d.resize(at + 2, 0);
  d[at] = static_cast<std::uint8_t>(v);
  d[at + 1] = static_cast<std::uint8_t>(v >> 8);
}
inline void Put32(Bytes& d, std::size_t at, std::uint32_t v) {
  Put16(d, at, v & 0xFFFF);
  Put16(d, at + 2, v >> 16);
}
inline void Append(Bytes& d, const Bytes& more) { d.insert(d.end(), more.begin(), more.end()); }

// Row r of the test glyph of code c, w pixels wide: stored leftmost pixel in the high bit,
// nothing right of w.
inline std::uint8_t StoredRow(int c, int r, int w = 8) {
  return static_cast<std::uint8_t>((c * 7 + r * 13 + 1) & (0xFF00 >> w));
}

// A Windows raster font (.FNT): header, character table (with its closing entry), face name,
// then each glyph's bitmap, a column of 8 pixels at a time.
struct Fnt {
  int version = 0x300;
  int pixWidth = 8;  // 0: proportional, each glyph widthOf(code) wide
  int height = 16;
  int ascent = 12;
  int charSet = 0;
  int first = 32, last = 255;
  int type = 0;
  // Each glyph's width in the character table: of a proportional font, or of a fixed one whose
  // entries say otherwise than its pixel width.
  std::function<int(int)> widthOf;
  std::size_t gap = 0;  // bytes before the bitmaps: past 64 KiB, a version 3's offsets need 32 bits
  Bytes Build() const {
    const bool v3 = version == 0x300;
    const std::size_t header = v3 ? 148 : 118, entry = v3 ? 6 : 4;
    const int count = std::max(0, last - first + 1);
    Bytes d(header, 0);
    Put16(d, 0, static_cast<std::uint32_t>(version));
    Put16(d, 66, static_cast<std::uint32_t>(type));
    Put16(d, 74, static_cast<std::uint32_t>(ascent));
    d[85] = static_cast<std::uint8_t>(charSet);
    Put16(d, 86, static_cast<std::uint32_t>(pixWidth));
    Put16(d, 88, static_cast<std::uint32_t>(height));
    d[90] = pixWidth == 0 ? 1 : 0;  // variable pitch
    d[95] = static_cast<std::uint8_t>(first);
    d[96] = static_cast<std::uint8_t>(last);
    const std::size_t table = d.size();
    d.resize(table + entry * (count + 1), 0);
    const std::size_t face = d.size();
    for (char c : std::string("Test")) d.push_back(static_cast<std::uint8_t>(c));
    d.push_back(0);
    Put32(d, 105, static_cast<std::uint32_t>(face));
    Put32(d, 113, static_cast<std::uint32_t>(d.size()));
    d.resize(d.size() + gap, 0x55);
    for (int i = 0; i <= count; ++i) {
      const int code = first + i;
      const int w = i == count ? 0 : widthOf ? widthOf(code) : pixWidth;
      Put16(d, table + entry * i, static_cast<std::uint32_t>(w));
      if (v3) {
        Put32(d, table + entry * i + 2, static_cast<std::uint32_t>(d.size()));
      } else {
        Put16(d, table + entry * i + 2, static_cast<std::uint32_t>(d.size()));
      }
      for (int column = 0; column * 8 < w; ++column) {
        for (int r = 0; r < height; ++r) {
          d.push_back(column == 0 ? StoredRow(code, r, std::min(w, 8)) : 0xFF);
        }
      }
    }
    Put32(d, 2, static_cast<std::uint32_t>(d.size()));
    return d;
  }
};

// An MZ stub whose header offset points past its 64 bytes.
inline Bytes Mz() {
  Bytes d(64, 0);
  d[0] = 'M';
  d[1] = 'Z';
  Put32(d, 0x3C, 64);
  return d;
}

// An NE .FON: a font directory resource and the fonts as RT_FONT resources, aligned to
// 1 << shift bytes, as the resource table's alignment shift says.
inline Bytes Ne(const std::vector<Bytes>& fonts, int shift = 4) {
  const std::size_t align = std::size_t{1} << shift;
  auto aligned = [&](std::size_t n) { return (n + align - 1) / align * align; };
  Bytes d = Mz();
  d.resize(128, 0);
  d[64] = 'N';
  d[65] = 'E';
  Put16(d, 64 + 0x24, 64);  // resource table, from the NE header
  const std::size_t table = 128;
  const std::size_t tableBytes = 2 + (8 + 12) + (8 + 12 * fonts.size()) + 2;
  std::size_t data = aligned(table + tableBytes);
  Put16(d, table, static_cast<std::uint32_t>(shift));
  std::size_t at = table + 2;
  Put16(d, at, 0x8007);  // RT_FONTDIR, passed over
  Put16(d, at + 2, 1);
  Put16(d, at + 8, static_cast<std::uint32_t>(data >> shift));
  Put16(d, at + 10, 1);
  data += align;
  at += 20;
  Put16(d, at, 0x8008);
  Put16(d, at + 2, static_cast<std::uint32_t>(fonts.size()));
  at += 8;
  for (const Bytes& font : fonts) {
    Put16(d, at, static_cast<std::uint32_t>(data >> shift));
    Put16(d, at + 2, static_cast<std::uint32_t>(aligned(font.size()) >> shift));
    Put16(d, at + 6, 0x8001);
    at += 12;
    d.resize(data, 0);
    Append(d, font);
    data = aligned(d.size());
  }
  d.resize(data, 0);
  return d;
}

// Where a PE .FON's parts are, for fixtures that damage one.
struct PeLayout {
  static constexpr std::size_t kPe = 64, kCoff = kPe + 4, kOptional = kCoff + 20;
  bool plus = false;  // PE32+, the 64-bit form
  std::size_t OptionalBytes() const { return plus ? 240 : 224; }
  std::size_t Directories() const { return kOptional + (plus ? 112 : 96); }
  std::size_t Sections() const { return kOptional + OptionalBytes(); }
  static constexpr std::size_t kRaw = 0x200;  // where the one section's bytes start
};

// A PE .FON, 32-bit (PE32) or 64-bit (PE32+): one section holding the resource tree type ->
// name -> language -> data; the fonts named by number, or by strings (named).
inline Bytes Pe(const std::vector<Bytes>& fonts, bool plus = false, bool named = false) {
  const PeLayout layout{plus};
  Bytes d = Mz();
  const std::size_t opt = PeLayout::kOptional, sections = layout.Sections();
  d.resize(sections + 40, 0);
  d[PeLayout::kPe] = 'P';
  d[PeLayout::kPe + 1] = 'E';
  Put16(d, PeLayout::kCoff, plus ? 0x8664 : 0x14C);
  Put16(d, PeLayout::kCoff + 2, 1);
  Put16(d, PeLayout::kCoff + 16, static_cast<std::uint32_t>(layout.OptionalBytes()));
  Put16(d, opt, plus ? 0x20B : 0x10B);
  Put32(d, layout.Directories() - 4, 16);
  const std::uint32_t va = 0x1000, raw = PeLayout::kRaw;
  // The section: root, the fonts' directory, a language directory and a data entry per font.
  const std::size_t n = fonts.size();
  Bytes s(16 + 8, 0);
  Put16(s, 14, 1);
  Put32(s, 16, 8);
  Put32(s, 20, 0x80000000u | 24);
  Put16(s, 24 + (named ? 12 : 14), static_cast<std::uint32_t>(n));
  s.resize(24 + 16 + 8 * n, 0);
  const std::size_t languages = s.size(), entries = languages + 24 * n;
  std::size_t data = entries + 16 * n;
  s.resize(data, 0);
  for (std::size_t i = 0; i < n; ++i) {
    Put32(s, 24 + 16 + 8 * i, static_cast<std::uint32_t>(i + 1));
    Put32(s, 24 + 16 + 8 * i + 4, 0x80000000u | static_cast<std::uint32_t>(languages + 24 * i));
    Put16(s, languages + 24 * i + 14, 1);
    Put32(s, languages + 24 * i + 16, 0x409);
    Put32(s, languages + 24 * i + 20, static_cast<std::uint32_t>(entries + 16 * i));
    Put32(s, entries + 16 * i, static_cast<std::uint32_t>(va + data));
    Put32(s, entries + 16 * i + 4, static_cast<std::uint32_t>(fonts[i].size()));
    Append(s, fonts[i]);
    data = s.size();
  }
  for (std::size_t i = 0; named && i < n; ++i) {
    // A name: its length in UTF-16 units, then the units.
    Put32(s, 24 + 16 + 8 * i, 0x80000000u | static_cast<std::uint32_t>(s.size()));
    const std::string name = "FONT" + std::to_string(i);
    Bytes units(2 + 2 * name.size(), 0);
    Put16(units, 0, static_cast<std::uint32_t>(name.size()));
    for (std::size_t c = 0; c < name.size(); ++c)
      units[2 + 2 * c] = static_cast<std::uint8_t>(name[c]);
    Append(s, units);
  }
  Put32(d, layout.Directories() + 8 * 2, va);
  Put32(d, layout.Directories() + 8 * 2 + 4, static_cast<std::uint32_t>(s.size()));
  std::copy_n(".rsrc", 5, d.begin() + static_cast<std::ptrdiff_t>(sections));
  Put32(d, sections + 8, static_cast<std::uint32_t>(s.size()));
  Put32(d, sections + 12, va);
  Put32(d, sections + 16, static_cast<std::uint32_t>(s.size()));
  Put32(d, sections + 20, raw);
  d.resize(raw, 0);
  Append(d, s);
  return d;
}

// A FONTX2 font: header, then 256 glyphs of `height` rows of (width + 7) / 8 bytes.
inline Bytes Fontx2(int width, int height, int codeSet = 0) {
  Bytes d = {'F', 'O', 'N', 'T', 'X', '2', 'T', 'E', 'S', 'T', ' ', ' ', ' ', ' '};
  d.push_back(static_cast<std::uint8_t>(width));
  d.push_back(static_cast<std::uint8_t>(height));
  d.push_back(static_cast<std::uint8_t>(codeSet));
  const int rowBytes = (width + 7) / 8;
  for (int g = 0; g < 256; ++g) {
    for (int r = 0; r < height; ++r) {
      for (int b = 0; b < rowBytes; ++b)
        d.push_back(b == 0 ? StoredRow(g, r, std::min(width, 8)) : 0xFF);
    }
  }
  return d;
}

// An XBIN file: header, palette and font as the flags say, then a picture of 2x1 characters.
// The second 256 glyphs of a 512-glyph font are the first's in reverse order.
inline Bytes Xbin(int fontRows, int flags, int glyphs = 256) {
  Bytes d = {'X', 'B', 'I', 'N', 0x1A, 2, 0, 1, 0};
  d.push_back(static_cast<std::uint8_t>(fontRows));
  d.push_back(static_cast<std::uint8_t>(flags));
  if (flags & 1) d.resize(d.size() + 48, 0x3F);
  if (flags & 2) {
    for (int g = 0; g < glyphs; ++g) {
      for (int r = 0; r < fontRows; ++r) d.push_back(StoredRow(g < 256 ? g : 255 - g % 256, r));
    }
  }
  Append(d, {'h', 7, 'i', 7});
  return d;
}

// A Unifont .hex line: the code point in four (or more) hex digits, then `digits` hex digits of
// the test glyph, in upper or lower case.
inline std::string HexLine(std::uint32_t codePoint, int digits = 32, bool lower = false) {
  const char* alphabet = lower ? "0123456789abcdef" : "0123456789ABCDEF";
  std::string line;
  int shift = 12;
  while (shift < 28 && codePoint >> (shift + 4) != 0) shift += 4;
  for (; shift >= 0; shift -= 4) line += alphabet[(codePoint >> shift) & 0xF];
  line += ':';
  for (int i = 0; i < digits / 2; ++i) {
    const std::uint8_t row = StoredRow(static_cast<int>(codePoint), i % 16);
    line += alphabet[row >> 4];
    line += alphabet[row & 0xF];
  }
  return line + "\n";
}
inline Bytes Text(const std::string& s) { return Bytes(s.begin(), s.end()); }

// page:cell height of every font read (without "page:" for a font of none), or each font's
// refusal, or the error.
inline std::string Summary(const fontlib::InputRead& read) {
  if (!read.error.empty()) return read.error;
  std::string out;
  for (const auto& f : read.fonts) {
    out += out.empty() ? "" : " ";
    if (f.containerPage) out += std::to_string(*f.containerPage) + ":";
    out += f.read.font ? std::to_string(f.read.font->height) : f.read.error;
  }
  return out;
}

}  // namespace pc_forms
