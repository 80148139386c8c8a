#include "fontlib/writers.h"

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "fontlib/font.h"
#include "fontlib/psf.h"
#include "text/utf8.h"

namespace fontlib {

namespace {

void Put32(std::vector<std::uint8_t>& out, std::uint32_t value) {
  for (int shift = 0; shift < 32; shift += 8)
    out.push_back(static_cast<std::uint8_t>(value >> shift));
}

// Rows of the cell below the baseline, as the PC's own fonts of each height draw it.
int DescentOf(int height) { return height == 8 ? 1 : height == 14 ? 3 : 4; }

}  // namespace

std::uint32_t CharacterOf(text::CodePage page, int code) {
  // The page tables hold the PC's symbols at 1-31 and 127 themselves.
  return text::CodePageToUnicode(page, static_cast<std::uint8_t>(code));
}

std::vector<std::uint8_t> Psf2Of(const PageFont& font) {
  std::vector<std::uint8_t> out(psf::kPsf2Magic.begin(), psf::kPsf2Magic.end());
  for (std::uint32_t field :
       {0U, psf::kPsf2HeaderBytes, psf::kPsf2HasTable, 256U,
        static_cast<std::uint32_t>(font.height), static_cast<std::uint32_t>(font.height), 8U}) {
    Put32(out, field);
  }
  for (std::uint8_t row : font.glyphs) out.push_back(Reverse(row));
  std::string table;
  for (int code = 0; code < 256; ++code) {
    if (const std::uint32_t cp = CharacterOf(font.page, code); cp != 0) text::AppendUtf8(table, cp);
    table.push_back(static_cast<char>(psf::kPsf2TableEnd));
  }
  out.insert(out.end(), table.begin(), table.end());
  return out;
}

std::string BdfOf(const PageFont& font) {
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
      std::snprintf(line, sizeof line, "%02X\n", Reverse(font.Glyph(code)[r]));
      out += line;
    }
    out += "ENDCHAR\n";
  }
  out += "ENDFONT\n";
  return out;
}

std::vector<std::uint8_t> RawOf(const PageFont& font) {
  std::vector<std::uint8_t> out;
  out.reserve(font.glyphs.size());
  for (std::uint8_t row : font.glyphs) out.push_back(Reverse(row));
  return out;
}

std::string EndingOf(const std::string& form, int height) {
  if (form == "raw")
    return height < 10 ? ".f0" + std::to_string(height) : ".f" + std::to_string(height);
  return "." + form;
}

}  // namespace fontlib
