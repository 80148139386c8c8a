/*
 * Turns a font's table of 256 glyphs into the bytes of a PSF2 font, a BDF font or a bare glyph
 * table. The table keeps the leftmost pixel in bit 0 while the three outputs want it in the high
 * bit, so each writer passes the rows through Reverse. PSF2 and the bare table take the glyph
 * bytes whole and in code order; BDF cuts out only the rows the facts give as the font's own. For
 * BDF the encodings are settled first, since the header states how many glyph records follow, then
 * the geometry, which header and records share. Nothing is kept between calls.
 */
#include "fontlib/writers.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "fontlib/font.h"
#include "fontlib/psf.h"
#include "text/utf8.h"

namespace fontlib {

namespace {

// Lowest byte first, whatever the host's byte order: 32 goes out as 20 00 00 00.
void Put32(std::vector<std::uint8_t>& out, std::uint32_t value) {
  for (int shift = 0; shift < 32; shift += 8)
    out.push_back(static_cast<std::uint8_t>(value >> shift));
}

// Rows of the glyphs as read below their baseline: the facts', else those below the row most
// digits and capitals end on (where a font without a baseline has it: Q's tail aside), else a
// quarter.
int DescentOf(const PageFont& font) {
  const FontFacts& facts = font.facts;
  if (facts.descent) return *facts.descent;
  // One vote per digit or capital, counted at the lowest row it lights; the outlier Q is simply
  // outvoted.
  std::array<int, 16> endingOn{};
  for (int code = 0; code < 256; ++code) {
    const auto& characters = facts.characters[static_cast<std::size_t>(code)];
    const bool capitalOrDigit =
        !characters.empty() && ((characters[0] >= '0' && characters[0] <= '9') ||
                                (characters[0] >= 'A' && characters[0] <= 'Z'));
    // Stays -1 for a blank glyph or any other character, which then casts no vote.
    int lowest = -1;
    for (int r = 0; capitalOrDigit && r < font.height && r < 16; ++r) {
      if (font.Glyph(code)[r] != 0) lowest = r;
    }
    if (lowest >= 0) ++endingOn[static_cast<std::size_t>(lowest)];
  }
  // On a tie max_element gives the first, that is the higher row.
  const auto most = std::max_element(endingOn.begin(), endingOn.end());
  const int baseline = *most == 0 ? -1 : static_cast<int>(most - endingOn.begin());
  if (baseline < facts.top || baseline >= facts.top + facts.height) return facts.height / 4;
  // With top 0, height 16 and most glyphs ending on row 11, the descent is 16 - 1 - 11 = 4.
  return facts.top + facts.height - 1 - baseline;
}

// An XLFD field: no dash, no space (tools split at both), never empty.
std::string XlfdField(const std::string& text, const std::string& otherwise) {
  std::string out;
  for (char c : text) {
    const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
    // Works byte by byte, so a character of two UTF-8 bytes becomes two underscores.
    out += plain ? c : '_';
  }
  return out.empty() ? otherwise : out;
}

std::string Lower(std::string text) {
  for (char& c : text) c = c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
  return text;
}

// The encodings of each code in a BDF (see BdfOf).
std::array<std::vector<std::uint32_t>, 256> EncodingsOf(const FontFacts& facts) {
  // Codes are walked upwards and emplace never overwrites, so a character shown by several codes
  // stays with the lowest.
  std::map<std::uint32_t, int> firstCode;
  for (int code = 0; code < 256; ++code) {
    for (std::uint32_t cp : facts.characters[static_cast<std::size_t>(code)]) {
      // U+F000 to U+F0FF is kept for the codes themselves; a character from there could otherwise
      // give two glyphs the same encoding.
      if (cp < kCodeEncodings || cp > kCodeEncodings + 0xFF) firstCode.emplace(cp, code);
    }
  }
  std::array<std::vector<std::uint32_t>, 256> encodings;
  for (const auto& [cp, code] : firstCode) encodings[static_cast<std::size_t>(code)].push_back(cp);
  for (int code = 0; code < 256; ++code) {
    // A reading by the page finds code's glyph under the page's character of it.
    const std::uint32_t cp = facts.page ? CharacterOf(*facts.page, code) : 0;
    const auto first = firstCode.find(cp);
    const bool found = cp != 0 && first != firstCode.end() && first->second == code &&
                       !facts.own[static_cast<std::size_t>(code)];
    // A code is left without its U+F000 encoding only when it already holds its page character, so
    // every code has at least one. Code 0x41 of a font without a page gets U+F041 besides any
    // characters it names.
    if (!found) encodings[static_cast<std::size_t>(code)].push_back(kCodeEncodings + code);
  }
  return encodings;
}

// What every glyph of a BDF repeats, and its header's numbers.
struct BdfGeometry {
  int width = 8, height = 0, descent = 0;
  int pointSize = 0, swidth = 0;
  std::string box;  // "W H 0 -DESCENT"
};

BdfGeometry GeometryOf(const PageFont& font) {
  BdfGeometry g;
  g.width = std::min(font.facts.width, 8);
  g.height = font.facts.height;
  g.descent = DescentOf(font);
  // Decipoints at 75 dots an inch, and the advance in thousandths of that size, as X expects.
  g.pointSize = static_cast<int>(std::lround(g.height * 720.0 / 75.0));
  // Width 8 at 154 decipoints gives 576000 / 1155, rounded to 499.
  g.swidth = static_cast<int>(std::lround(g.width * 72000.0 / (g.pointSize / 10.0 * 75.0)));
  g.box =
      std::to_string(g.width) + " " + std::to_string(g.height) + " 0 " + std::to_string(-g.descent);
  return g;
}

std::string BdfHeader(const PageFont& font, const BdfGeometry& g, int glyphCount) {
  const FontFacts& facts = font.facts;
  const std::string family = XlfdField(facts.family.empty() ? font.name : facts.family, "font");
  const std::string weight = Lower(XlfdField(facts.weight, "medium"));
  const std::string slant = Lower(XlfdField(facts.slant, "r"));
  const std::string xlfd = "-fontpeek-" + family + "-" + weight + "-" + slant + "-normal--" +
                           std::to_string(g.height) + "-" + std::to_string(g.pointSize) +
                           "-75-75-c-" + std::to_string(10 * g.width) + "-iso10646-1";
  std::string out =
      "STARTFONT 2.1\nFONT " + xlfd + "\nSIZE " + std::to_string(g.height) + " 75 75\n";
  // The 19 must equal the number of property lines up to ENDPROPERTIES, the two FONTPEEK ones
  // included; adding or dropping one means changing it.
  out += "FONTBOUNDINGBOX " + g.box + "\nSTARTPROPERTIES 19\n";
  out += "FOUNDRY \"fontpeek\"\nFAMILY_NAME \"" + family + "\"\nWEIGHT_NAME \"" + weight + "\"\n";
  out += "SLANT \"" + slant + "\"\nSETWIDTH_NAME \"normal\"\nADD_STYLE_NAME \"\"\n";
  out += "PIXEL_SIZE " + std::to_string(g.height) + "\nPOINT_SIZE " + std::to_string(g.pointSize) +
         "\nRESOLUTION_X 75\nRESOLUTION_Y 75\nSPACING \"C\"\nAVERAGE_WIDTH " +
         std::to_string(10 * g.width) + "\nCHARSET_REGISTRY \"ISO10646\"\nCHARSET_ENCODING \"1\"\n";
  // Ascent and descent always add up to the height.
  out += "FONT_ASCENT " + std::to_string(g.height - g.descent) + "\nFONT_DESCENT " +
         std::to_string(g.descent) + "\nDEFAULT_CHAR 32\n";
  out += "FONTPEEK_CODE_PAGE \"" +
         (facts.page ? std::string(text::NameOfCodePage(*facts.page)) : "own") +
         "\"\nFONTPEEK_CELL_TOP " + std::to_string(facts.top) + "\nENDPROPERTIES\n";
  return out + "CHARS " + std::to_string(glyphCount) + "\n";
}

}  // namespace

std::vector<std::uint8_t> Psf2Of(const PageFont& font) {
  const bool named = std::any_of(font.facts.characters.begin(), font.facts.characters.end(),
                                 [](const auto& characters) { return !characters.empty(); });
  std::vector<std::uint8_t> out(psf::kPsf2Magic.begin(), psf::kPsf2Magic.end());
  // After the magic: version, header size, flags, glyph count, bytes per glyph, height, width. A
  // glyph is 8 pixels wide, one byte a row, so its byte count equals its height.
  for (std::uint32_t field :
       {0U, psf::kPsf2HeaderBytes, named ? psf::kPsf2HasTable : 0U, 256U,
        static_cast<std::uint32_t>(font.height), static_cast<std::uint32_t>(font.height), 8U}) {
    Put32(out, field);
  }
  for (std::uint8_t row : font.glyphs) out.push_back(Reverse(row));
  if (!named) return out;
  std::string table;
  for (const auto& characters : font.facts.characters) {
    for (std::uint32_t cp : characters) text::AppendUtf8(table, cp);
    // Written even for a glyph with no characters: entries are matched to glyphs by position, so a
    // missing end mark would shift all later names. The byte 0xFF never occurs in UTF-8.
    table.push_back(static_cast<char>(psf::kPsf2TableEnd));
  }
  out.insert(out.end(), table.begin(), table.end());
  return out;
}

std::string BdfOf(const PageFont& font) {
  const FontFacts& facts = font.facts;
  const auto encodings = EncodingsOf(facts);
  int count = 0;
  // Counts encodings, not codes, because each encoding becomes a record of its own.
  for (const auto& codes : encodings) count += static_cast<int>(codes.size());
  const BdfGeometry g = GeometryOf(font);
  std::string out = BdfHeader(font, g, count);
  char line[32];
  for (int code = 0; code < 256; ++code) {
    // A code with several encodings repeats its bitmap under each.
    for (std::uint32_t cp : encodings[static_cast<std::size_t>(code)]) {
      std::snprintf(line, sizeof line, "STARTCHAR U+%04X\n", cp);
      out += line;
      out += "ENCODING " + std::to_string(cp) + "\nSWIDTH " + std::to_string(g.swidth) +
             " 0\nDWIDTH " + std::to_string(g.width) + " 0\nBBX " + g.box + "\nBITMAP\n";
      // Writes exactly the number of rows the BBX line promises, starting at the font's top row in
      // the cell; a row past the cell's end goes out as 00.
      for (int r = facts.top; r < facts.top + g.height; ++r) {
        // Bits right of the width are never lit in a font read that wide.
        const std::uint8_t row = r < font.height ? font.Glyph(code)[r] : 0;
        std::snprintf(line, sizeof line, "%02X\n", Reverse(row));
        out += line;
      }
      out += "ENDCHAR\n";
    }
  }
  return out + "ENDFONT\n";
}

std::vector<std::uint8_t> RawOf(const PageFont& font) {
  std::vector<std::uint8_t> out;
  out.reserve(font.glyphs.size());
  for (std::uint8_t row : font.glyphs) out.push_back(Reverse(row));
  return out;
}

// The raw form carries its height in two digits, so 8 gives ".f08" and 16 gives ".f16"; other
// forms ignore the height.
std::string EndingOf(const std::string& form, int height) {
  if (form == "raw")
    return height < 10 ? ".f0" + std::to_string(height) : ".f" + std::to_string(height);
  return "." + form;
}

}  // namespace fontlib
