#pragma once

// Small fonts of every form the font library reads, built in the test so that each shows what
// it must: every glyph distinct, w pixels wide (up to 16) and h rows high, optionally naming
// characters. Glyph g's row r lights the pixels of Pixels(g, r, w), bit c the c-th from the left.

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "fontfile/font_file.h"

namespace font_forms {

using Bytes = std::vector<std::uint8_t>;

// Never blank: the leftmost pixel is always lit, the others differ from glyph to glyph.
inline std::uint16_t Pixels(int g, int r, int w) {
  const unsigned bits = static_cast<unsigned>((g * 131 + r * 29) ^ (g << 5) ^ (r << 9)) | 1u;
  return static_cast<std::uint16_t>(bits & ((1u << w) - 1));
}

// A row as PC fonts store it: (w + 7) / 8 bytes, the leftmost pixel in the high bit of the first.
inline void PutStored(Bytes& out, std::uint16_t pixels, int w) {
  for (int byte = 0; byte < (w + 7) / 8; ++byte) {
    std::uint8_t stored = 0;
    for (int c = 0; c < 8; ++c) {
      if (pixels >> (8 * byte + c) & 1) stored = static_cast<std::uint8_t>(stored | 0x80 >> c);
    }
    out.push_back(stored);
  }
}

inline void Put(Bytes& out, std::size_t at, std::uint32_t value, int bytes) {
  if (out.size() < at + bytes) out.resize(at + bytes, 0);
  for (int i = 0; i < bytes; ++i) out[at + i] = static_cast<std::uint8_t>(value >> (8 * i));
}

inline Bytes Text(const std::string& s) { return Bytes(s.begin(), s.end()); }

// 256 glyphs, in order, of the stored rows.
inline Bytes Glyphs(int w, int h) {
  Bytes out;
  for (int g = 0; g < 256; ++g) {
    for (int r = 0; r < h; ++r) PutStored(out, Pixels(g, r, w), w);
  }
  return out;
}

// PSF 2; with names, a Unicode table giving glyph g the character names[g] (0: none).
inline Bytes Psf2(int w, int h, const std::vector<std::uint32_t>& names = {}) {
  Bytes out;
  const std::uint32_t header[8] = {0x864AB572u,
                                   0,
                                   32,
                                   names.empty() ? 0u : 1u,
                                   256,
                                   static_cast<std::uint32_t>(h * ((w + 7) / 8)),
                                   static_cast<std::uint32_t>(h),
                                   static_cast<std::uint32_t>(w)};
  for (std::uint32_t v : header) Put(out, out.size(), v, 4);
  const Bytes glyphs = Glyphs(w, h);
  out.insert(out.end(), glyphs.begin(), glyphs.end());
  for (std::size_t g = 0; g < 256 && !names.empty(); ++g) {
    const std::uint32_t c = g < names.size() ? names[g] : 0;
    // UTF-8 of the character, then the end of the glyph's entry.
    if (c >= 0x800) {
      out.insert(out.end(), {static_cast<std::uint8_t>(0xE0 | c >> 12),
                             static_cast<std::uint8_t>(0x80 | (c >> 6 & 0x3F)),
                             static_cast<std::uint8_t>(0x80 | (c & 0x3F))});
    } else if (c >= 0x80) {
      out.insert(out.end(), {static_cast<std::uint8_t>(0xC0 | c >> 6),
                             static_cast<std::uint8_t>(0x80 | (c & 0x3F))});
    } else if (c > 0) {
      out.push_back(static_cast<std::uint8_t>(c));
    }
    out.push_back(0xFF);
  }
  return out;
}

// A Unicode BDF whose glyph i shows the character names[i], every glyph the whole w×h box.
inline std::string Bdf(int w, int h, const std::vector<std::uint32_t>& names) {
  std::string out = "STARTFONT 2.1\nFONT test\nSIZE " + std::to_string(h) +
                    " 75 75\nFONTBOUNDINGBOX " + std::to_string(w) + " " + std::to_string(h) +
                    " 0 -2\nSTARTPROPERTIES 4\nFONT_ASCENT " + std::to_string(h - 2) +
                    "\nFONT_DESCENT 2\nCHARSET_REGISTRY \"ISO10646\"\nCHARSET_ENCODING \"1\"\n"
                    "ENDPROPERTIES\nCHARS " +
                    std::to_string(names.size()) + "\n";
  char hex[8];
  for (std::size_t i = 0; i < names.size(); ++i) {
    out += "STARTCHAR c" + std::to_string(i) + "\nENCODING " + std::to_string(names[i]) +
           "\nSWIDTH 500 0\nDWIDTH " + std::to_string(w) + " 0\nBBX " + std::to_string(w) + " " +
           std::to_string(h) + " 0 -2\nBITMAP\n";
    for (int r = 0; r < h; ++r) {
      Bytes row;
      PutStored(row, Pixels(static_cast<int>(i), r, w), w);
      for (std::uint8_t b : row) {
        std::snprintf(hex, sizeof hex, "%02X", b);
        out += hex;
      }
      out += "\n";
    }
    out += "ENDCHAR\n";
  }
  return out + "ENDFONT\n";
}

// GNU Unifont .hex lines: glyph i (8x16) shows names[i].
inline std::string Hex(const std::vector<std::uint32_t>& names) {
  std::string out;
  char line[8];
  for (std::size_t i = 0; i < names.size(); ++i) {
    std::snprintf(line, sizeof line, "%04X:", static_cast<unsigned>(names[i]));
    out += line;
    for (int r = 0; r < 16; ++r) {
      Bytes row;
      PutStored(row, Pixels(static_cast<int>(i), r, 8), 8);
      std::snprintf(line, sizeof line, "%02X", row[0]);
      out += line;
    }
    out += "\n";
  }
  return out;
}

// One code page's fonts as a container holds them: a font information header, then an 8×h
// font for each height.
inline Bytes PageFonts(const std::vector<int>& heights) {
  Bytes out;
  Put(out, 0, 1, 2);
  Put(out, 2, static_cast<std::uint32_t>(heights.size()), 2);
  Put(out, 4, 0, 2);
  for (int h : heights) {
    out.insert(out.end(), {static_cast<std::uint8_t>(h), 8, 0, 0, 0, 1});
    const Bytes glyphs = Glyphs(8, h);
    out.insert(out.end(), glyphs.begin(), glyphs.end());
  }
  Put(out, 4, static_cast<std::uint32_t>(out.size() - 6), 2);
  return out;
}

// A screen entry's 28-byte header for page, its fonts at fontsAt, the next entry at next.
inline void PutEntry(Bytes& out, std::size_t at, int page, std::uint32_t next,
                     std::uint32_t fontsAt) {
  if (out.size() < at + 28) out.resize(at + 28, 0);
  Put(out, at, 28, 2);
  Put(out, at + 2, next, 4);
  Put(out, at + 6, 1, 2);
  std::memcpy(out.data() + at + 8, "EGA     ", 8);
  Put(out, at + 0x10, static_cast<std::uint32_t>(page), 2);
  Put(out, at + 0x18, fontsAt, 4);
}

// A DOS .cpi file (FONT form) of these pages, each with fonts of these heights.
inline Bytes Cpi(const std::vector<int>& pages, const std::vector<int>& heights) {
  Bytes out(0x19, 0);
  std::memcpy(out.data(),
              "\xFF"
              "FONT   ",
              8);
  Put(out, 0x10, 1, 2);
  out[0x12] = 1;
  Put(out, 0x13, 0x17, 4);
  Put(out, 0x17, static_cast<std::uint32_t>(pages.size()), 2);
  for (std::size_t i = 0; i < pages.size(); ++i) {
    const std::size_t at = out.size();
    const Bytes fonts = PageFonts(heights);
    const auto next = static_cast<std::uint32_t>(i + 1 < pages.size() ? at + 28 + fonts.size() : 0);
    PutEntry(out, at, pages[i], next, static_cast<std::uint32_t>(at + 28));
    out.insert(out.end(), fonts.begin(), fonts.end());
  }
  return out;
}

// kbd's .cp: one code page entry of a .cpi, without the file's header.
inline Bytes Cp(int page, const std::vector<int>& heights) {
  Bytes out;
  PutEntry(out, 0, page, 0, 0);
  const Bytes fonts = PageFonts(heights);
  out.insert(out.end(), fonts.begin(), fonts.end());
  return out;
}

// A version 2 Windows .FNT of w×h glyphs for codes 32-126, in the ANSI charset: each glyph
// (w + 7) / 8 columns of h bytes.
inline Bytes Fnt(int w, int h) {
  constexpr int kFirst = 32, kLast = 126, kCount = kLast - kFirst + 1;
  constexpr std::size_t kTable = 118;
  const int columns = (w + 7) / 8;
  const std::size_t bitsAt = kTable + 4 * (kCount + 1);
  Bytes out(bitsAt + static_cast<std::size_t>(kCount) * columns * h, 0);
  Put(out, 0, 0x200, 2);
  Put(out, 2, static_cast<std::uint32_t>(out.size()), 4);
  Put(out, 74, static_cast<std::uint32_t>(h - 2), 2);  // ascent
  Put(out, 86, static_cast<std::uint32_t>(w), 2);
  Put(out, 88, static_cast<std::uint32_t>(h), 2);
  out[95] = kFirst;
  out[96] = kLast;
  for (int i = 0; i < kCount; ++i) {
    const std::size_t bits = bitsAt + static_cast<std::size_t>(i) * columns * h;
    Put(out, kTable + 4 * static_cast<std::size_t>(i), static_cast<std::uint32_t>(w), 2);
    Put(out, kTable + 4 * static_cast<std::size_t>(i) + 2, static_cast<std::uint32_t>(bits), 2);
    for (int r = 0; r < h; ++r) {
      Bytes row;
      PutStored(row, Pixels(kFirst + i, r, w), w);
      for (int c = 0; c < columns; ++c) out[bits + static_cast<std::size_t>(c * h + r)] = row[c];
    }
  }
  return out;
}

// A single-byte DOS/V FONTX2 font.
inline Bytes Fontx2(int w, int h) {
  Bytes out = Text("FONTX2TEST    ");
  out.insert(out.end(), {static_cast<std::uint8_t>(w), static_cast<std::uint8_t>(h), 0});
  const Bytes glyphs = Glyphs(w, h);
  out.insert(out.end(), glyphs.begin(), glyphs.end());
  return out;
}

// An XBIN picture of one character with a font of its own, glyphs h rows high.
inline Bytes Xbin(int h) {
  Bytes out = {'X', 'B', 'I', 'N', 0x1A, 1, 0, 1, 0, static_cast<std::uint8_t>(h), 2};
  const Bytes glyphs = Glyphs(8, h);
  out.insert(out.end(), glyphs.begin(), glyphs.end());
  out.insert(out.end(), {'a', 7});
  return out;
}

// The program's own font file.
inline Bytes Own(int h) {
  Bytes data;
  for (int g = 0; g < 256; ++g) {
    for (int r = 0; r < h; ++r) data.push_back(static_cast<std::uint8_t>(Pixels(g, r, 8)));
  }
  return fontfile::FontFileBytes(h, data);
}

// Printable ASCII, then the Russian alphabet (А-я, Ё, ё): what a Cyrillic font names.
inline std::vector<std::uint32_t> CyrillicNames() {
  std::vector<std::uint32_t> names;
  for (std::uint32_t c = 0x20; c < 0x7F; ++c) names.push_back(c);
  for (std::uint32_t c = 0x410; c < 0x450; ++c) names.push_back(c);
  names.push_back(0x401);
  names.push_back(0x451);
  return names;
}

}  // namespace font_forms
