#include "fontlib/writers.h"

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

namespace fontlib {

namespace {

// A row byte with the leftmost pixel in the high bit, as PSF, BDF and raw tables keep it.
std::uint8_t HighBitLeft(std::uint8_t row) {
  std::uint8_t out = 0;
  for (int b = 0; b < 8; ++b) {
    if (row & 1 << b) out = static_cast<std::uint8_t>(out | 0x80 >> b);
  }
  return out;
}

void Put32(std::vector<std::uint8_t>& out, std::uint32_t value) {
  for (int shift = 0; shift < 32; shift += 8)
    out.push_back(static_cast<std::uint8_t>(value >> shift));
}

void PutUtf8(std::vector<std::uint8_t>& out, std::uint32_t cp) {
  if (cp < 0x80) {
    out.push_back(static_cast<std::uint8_t>(cp));
  } else if (cp < 0x800) {
    out.push_back(static_cast<std::uint8_t>(0xC0 | cp >> 6));
    out.push_back(static_cast<std::uint8_t>(0x80 | (cp & 0x3F)));
  } else {
    out.push_back(static_cast<std::uint8_t>(0xE0 | cp >> 12));
    out.push_back(static_cast<std::uint8_t>(0x80 | (cp >> 6 & 0x3F)));
    out.push_back(static_cast<std::uint8_t>(0x80 | (cp & 0x3F)));
  }
}

constexpr std::uint32_t kPsf2Magic = 0x864AB572;
constexpr std::uint32_t kPsf2HeaderSize = 32;
constexpr std::uint32_t kPsf2HasUnicodeTable = 1;
constexpr std::uint8_t kPsf2Separator = 0xFF;

// Rows of the cell below the baseline, as the PC's own fonts of each height draw it.
int DescentOf(int height) { return height == 8 ? 1 : height == 14 ? 3 : 4; }

}  // namespace

std::uint32_t CharacterOf(text::CodePage page, int code) {
  // The page tables hold the PC's symbols at 1-31 and 127 themselves.
  return text::CodePageToUnicode(page, static_cast<std::uint8_t>(code));
}

std::vector<std::uint8_t> Psf2Of(const Font& font) {
  std::vector<std::uint8_t> out;
  for (std::uint32_t field :
       {kPsf2Magic, 0U, kPsf2HeaderSize, kPsf2HasUnicodeTable, 256U,
        static_cast<std::uint32_t>(font.height), static_cast<std::uint32_t>(font.height), 8U}) {
    Put32(out, field);
  }
  for (std::uint8_t row : font.glyphs) out.push_back(HighBitLeft(row));
  for (int code = 0; code < 256; ++code) {
    if (const std::uint32_t cp = CharacterOf(font.page, code); cp != 0) PutUtf8(out, cp);
    out.push_back(kPsf2Separator);
  }
  return out;
}

std::string BdfOf(const Font& font) {
  const int h = font.height;
  const int descent = DescentOf(h);
  std::string family;
  for (char c : font.name) {
    const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
    family += plain ? c : '_';  // an XLFD field holds no dash, and tools split at spaces
  }
  // Decipoints at 75 dots an inch, and the advance in thousandths of that size, as X expects.
  const int pointSize = static_cast<int>(std::lround(h * 720.0 / 75.0));
  const int swidth = static_cast<int>(std::lround(8 * 72000.0 / (pointSize / 10.0 * 75.0)));
  const std::string xlfd = "-fontpeek-" + family + "-medium-r-normal--" + std::to_string(h) + "-" +
                           std::to_string(pointSize) + "-75-75-c-80-iso10646-1";
  std::vector<int> codes;
  std::vector<bool> seen(0x10000);
  for (int code = 1; code < 256; ++code) {
    const std::uint32_t cp = CharacterOf(font.page, code);
    if (cp == 0 || cp >= seen.size() || seen[cp]) continue;
    seen[cp] = true;
    codes.push_back(code);
  }
  std::string out = "STARTFONT 2.1\nFONT " + xlfd + "\nSIZE " + std::to_string(h) + " 75 75\n";
  const std::string box = "8 " + std::to_string(h) + " 0 " + std::to_string(-descent);
  out += "FONTBOUNDINGBOX " + box + "\n";
  out += "STARTPROPERTIES 17\n";
  out += "FOUNDRY \"fontpeek\"\nFAMILY_NAME \"" + family + "\"\nWEIGHT_NAME \"Medium\"\n";
  out += "SLANT \"R\"\nSETWIDTH_NAME \"Normal\"\nADD_STYLE_NAME \"\"\n";
  out += "PIXEL_SIZE " + std::to_string(h) + "\nPOINT_SIZE " + std::to_string(pointSize) + "\n";
  out += "RESOLUTION_X 75\nRESOLUTION_Y 75\nSPACING \"C\"\nAVERAGE_WIDTH 80\n";
  out += "CHARSET_REGISTRY \"ISO10646\"\nCHARSET_ENCODING \"1\"\n";
  out += "FONT_ASCENT " + std::to_string(h - descent) + "\nFONT_DESCENT " +
         std::to_string(descent) + "\nDEFAULT_CHAR 32\nENDPROPERTIES\n";
  out += "CHARS " + std::to_string(codes.size()) + "\n";
  char line[32];
  for (int code : codes) {
    const std::uint32_t cp = CharacterOf(font.page, code);
    std::snprintf(line, sizeof line, "STARTCHAR U+%04X\n", cp);
    out += line;
    out += "ENCODING " + std::to_string(cp) + "\nSWIDTH " + std::to_string(swidth) +
           " 0\nDWIDTH 8 0\nBBX " + box + "\nBITMAP\n";
    for (int r = 0; r < h; ++r) {
      std::snprintf(line, sizeof line, "%02X\n", HighBitLeft(font.Glyph(code)[r]));
      out += line;
    }
    out += "ENDCHAR\n";
  }
  out += "ENDFONT\n";
  return out;
}

std::vector<std::uint8_t> RawOf(const Font& font) {
  std::vector<std::uint8_t> out;
  out.reserve(font.glyphs.size());
  for (std::uint8_t row : font.glyphs) out.push_back(HighBitLeft(row));
  return out;
}

std::string EndingOf(const std::string& form, int height) {
  if (form == "raw")
    return height < 10 ? ".f0" + std::to_string(height) : ".f" + std::to_string(height);
  return "." + form;
}

}  // namespace fontlib
