// GNU Unifont .hex text, DOS/V FONTX2 fonts and the fonts of XBIN pictures as fontpeek-import
// reads them: in the reader, each rule of the form on a small fixture, and through the tool,
// as a user meets them.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "fontlib/font.h"
#include "pc_form_bytes.h"
#include "test_support.h"

namespace {

namespace fs = std::filesystem;
using namespace pc_forms;
using fontlib::Reverse;
using testing_support::TempDir;

const char* const kNotAHexLine = "is not CODEPOINT:BITMAP of 32 or 64 hex digits";

std::string Line(int number) { return "line " + std::to_string(number) + " " + kNotAHexLine; }

// What makes a line of a .hex, and which line a refusal names: blank lines count too.
TEST(UnifontHex, EachLineIsACodePointAndABitmapInHexDigitsOfEitherCase) {
  const std::string a = HexLine(0x41), b = HexLine(0x42);
  const std::string bits(32, '0');
  const struct {
    const char* name;
    std::string text;
    std::string want;
  } cases[] = {
      {"upper case", a + b, "16"},
      {"lower case", HexLine(0x41, 32, true) + HexLine(0xDF, 32, true), "16"},
      {"mixed case", "00aB:" + std::string(16, 'f') + std::string(16, 'E') + "\n", "16"},
      {"no line end at the end", a + "0042:" + bits, "16"},
      {"CR LF", "0041:" + std::string(30, '0') + "0F\r\n" + "0042:" + bits + "\r\n", "16"},
      {"a code point of six digits", a + "01F600:" + std::string(32, '1') + "\n", "16"},
      {"a code point of eight digits", a + "0010FFFF:" + std::string(32, '1') + "\n", "16"},
      {"blank lines counted", a + "\n\n" + "zz42:" + bits + "\n", Line(4)},
      {"a CR LF blank line counted", a + "\r\n" + b + "\r\n" + "0043;" + bits + "\n", Line(5)},
      {"a bitmap of 31 digits", a + "0042:" + std::string(31, '0') + "\n", Line(2)},
      {"a bitmap of 33 digits", a + "0042:" + std::string(33, '0') + "\n", Line(2)},
      {"a digit that is none", a + b + "0043:" + std::string(31, '0') + "g\n", Line(3)},
      {"no code point", a + ":" + bits + "\n", Line(2)},
      {"a code point of nine digits", a + "000000041:" + bits + "\n", Line(2)},
      {"beyond Unicode", a + "110000:" + bits + "\n", Line(2)},
      {"no colon", a + "0042" + bits + "\n", Line(2)},
      {"a first line of another kind: plain text", "hello: " + a,
       "not a font of a known form (plain text)"},
      {"full width only", HexLine(0x4E00, 64),
       "no 8x16 glyphs (1 full-width glyphs, 16 pixels wide)"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Summary(fontlib::ReadInput(Text(c.text))), c.want) << c.name;
  }
}

// Each bitmap is 16 rows of two digits, the high digit first and the leftmost pixel in its high
// bit; a code point's first glyph is kept, and what is passed over is told.
TEST(UnifontHex, TheGlyphsByCodePointAndWhatIsPassedOver) {
  const std::string text = HexLine(0x41, 32, true) + HexLine(0x4E00, 64) + HexLine(0x42) +
                           HexLine(0x4E01, 64) + HexLine(0x41, 32) + HexLine(0x42);
  const auto read = fontlib::ReadFont(Text(text));
  ASSERT_TRUE(read.font) << read.error;
  const auto& font = *read.font;
  EXPECT_EQ(font.height, 16);
  // By code point: U+0000-U+00FF at 0-255, blank where the file has none.
  ASSERT_EQ(font.glyphs.size(), 256u);
  EXPECT_EQ(font.glyphOf.size(), 2u);
  for (const std::uint32_t cp : {0x41u, 0x42u}) {
    ASSERT_EQ(font.glyphOf.count(cp) ? font.glyphOf.at(cp) : 0u, cp);
    for (int r = 0; r < 16; ++r) {
      EXPECT_EQ(font.glyphs[font.glyphOf.at(cp)][r], Reverse(StoredRow(static_cast<int>(cp), r)))
          << cp << ", row " << r;
    }
  }
  EXPECT_EQ(font.notes, (std::vector<std::string>{"2 full-width glyphs (16x16) passed over",
                                                  "2 duplicate code points (the first glyph "
                                                  "of each kept)"}));
  // The first glyph of a code point wins, whatever follows.
  const std::string later = "0041:" + std::string(32, 'F') + "\n";
  const auto first = fontlib::ReadFont(Text(HexLine(0x41) + later));
  ASSERT_TRUE(first.font);
  EXPECT_EQ(first.font->glyphs[first.font->glyphOf.at(0x41)][0], Reverse(StoredRow(0x41, 0)));
  // One digit a nibble: "80" lights the leftmost pixel alone, "01" the rightmost.
  const auto edges = fontlib::ReadFont(Text("0041:8001" + std::string(28, '0') + "\n"));
  ASSERT_TRUE(edges.font);
  EXPECT_EQ(edges.font->glyphs[0x41][0], 0x01);
  EXPECT_EQ(edges.font->glyphs[0x41][1], 0x80);
}

// FONTX2: the width, height and code set bytes after the magic and the name, then 256 glyphs of
// a byte a row; only single-byte fonts, whole and with nothing after them.
TEST(Fontx2, ASingleByteFontOfItsOwnSizeInItsOwnOrder) {
  Bytes trailing = Fontx2(8, 16);
  trailing.push_back(0);
  Bytes shortByOne = Fontx2(8, 14);
  shortByOne.pop_back();
  Bytes headerAlone = Fontx2(8, 8);
  headerAlone.resize(17);
  const struct {
    const char* name;
    Bytes bytes;
    std::string want;
  } cases[] = {
      {"8x8", Fontx2(8, 8), "8"},
      {"8x14", Fontx2(8, 14), "14"},
      {"5x10", Fontx2(5, 10), "14"},
      {"8x1", Fontx2(8, 1), "8"},
      {"double-byte", Fontx2(8, 16, 1),
       "a double-byte FONTX2 font (its glyphs are of two-byte codes)"},
      {"code set 2", Fontx2(8, 16, 2), "damaged FONTX2 header (code set 2)"},
      {"no width", Fontx2(0, 16), "glyphs of 0x16"},
      {"no height", Fontx2(8, 0), "glyphs of 8x0"},
      {"17 rows", Fontx2(8, 17), "glyphs of 8x17: taller than 16 rows"},
      {"16 wide", Fontx2(16, 16), "glyphs of 16x16: wider than 8 pixels"},
      {"one byte short", shortByOne, "truncated glyph data"},
      {"one byte after", trailing, "1 bytes after the glyphs"},
      {"the header alone", headerAlone, "truncated glyph data"},
      {"the header cut short", Text("FONTX2name0000\x08\x10"), "truncated FONTX2 header"},
  };
  for (const auto& c : cases) EXPECT_EQ(Summary(fontlib::ReadInput(c.bytes)), c.want) << c.name;

  // A narrow font's pixels right of its width are no part of it; its 10 rows are centred in
  // the cell of 14, and its glyphs name no characters.
  Bytes narrow = Fontx2(5, 10);
  for (std::size_t at = 17; at < narrow.size(); ++at) narrow[at] |= 0x07;
  const auto read = fontlib::ReadFont(narrow);
  ASSERT_TRUE(read.font) << read.error;
  EXPECT_EQ(read.font->width, 5);
  EXPECT_EQ(read.font->readHeight, 10);
  EXPECT_TRUE(read.font->glyphOf.empty());
  for (int code : {0, 0x41, 0xB1, 255}) {
    for (int r = 0; r < 14; ++r) {
      const std::uint8_t want = r >= 2 && r < 12 ? Reverse(StoredRow(code, r - 2, 5)) : 0;
      EXPECT_EQ(read.font->glyphs[code][r], want) << code << ", row " << r;
    }
  }
}

// XBIN: the font rows and the flags after the picture's size; the palette and the font are there
// when the flags say so, and of two fonts of 256 the first is read.
TEST(Xbin, TheFontOfThePictureAfterItsPalette) {
  const struct {
    const char* name;
    Bytes bytes;
    std::string want;
  } cases[] = {
      {"a font, no palette", Xbin(16, 2), "16"},
      {"palette and font", Xbin(8, 1 | 2), "8"},
      {"compressed, non-blink: the font as ever", Xbin(14, 2 | 4 | 8), "14"},
      {"12 rows", Xbin(12, 1 | 2), "14"},
      {"512 glyphs", Xbin(16, 1 | 2 | 16, 512), "16"},
      {"a palette alone", Xbin(16, 1), "an XBIN picture without a font of its own"},
      {"17 rows", Xbin(17, 2), "glyphs of 8x17: taller than 16 rows"},
      {"512 glyphs said, 256 there", Xbin(8, 2 | 16, 256), "truncated XBIN font"},
      {"the header cut short", Bytes{'X', 'B', 'I', 'N', 0x1A, 2, 0, 1, 0, 16},
       "truncated XBIN header"},
  };
  for (const auto& c : cases) EXPECT_EQ(Summary(fontlib::ReadInput(c.bytes)), c.want) << c.name;

  for (const int flags : {2, 1 | 2, 1 | 2 | 16}) {
    SCOPED_TRACE("flags " + std::to_string(flags));
    const auto read = fontlib::ReadFont(Xbin(12, flags, flags & 16 ? 512 : 256));
    ASSERT_TRUE(read.font) << read.error;
    ASSERT_EQ(read.font->glyphs.size(), 256u);
    EXPECT_TRUE(read.font->glyphOf.empty());
    for (int code : {0, 0x41, 255}) {
      for (int r = 0; r < 14; ++r) {
        const std::uint8_t want = r >= 1 && r < 13 ? Reverse(StoredRow(code, r - 1)) : 0;
        EXPECT_EQ(read.font->glyphs[code][r], want) << code << ", row " << r;
      }
    }
    EXPECT_EQ(read.font->notes.size(), flags & 16 ? 1u : 0u);
  }
}

Bytes ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return Bytes((std::istreambuf_iterator<char>(in)), {});
}

// Through the tool: a folder of the three forms, each font written with its line, the damaged
// .hex refused naming its line (in a folder without failing the run: it is a font, if broken).
TEST(PcForms, TheToolTakesEachFormAndNamesTheLineOfADamagedHex) {
  TempDir dir;
  fs::create_directory(dir / "in");
  std::ofstream(dir / "in/lower.hex") << HexLine(0x41, 32, true) << HexLine(0x416, 32, true);
  std::ofstream(dir / "in/spaced.hex") << HexLine(0x41) << "\n\n" << HexLine(0x42, 30);
  dir.Write("in/dosv.fnt", Fontx2(6, 12));
  dir.Write("in/picture.xb", Xbin(16, 1 | 2 | 16, 512));
  const std::string out = dir / "out";
  std::string text;
  EXPECT_EQ(testing_support::RunCommand(std::string(FONTPEEK_IMPORT) + " --codepage 866 " +
                                            dir / "in" + " -o " + out + " 2>&1",
                                        text),
            0)
      << text;
  const std::string in = dir / "in/";
  const std::string inOrder = ", its first 256 glyphs in order (";
  EXPECT_EQ(text, "written " + out + "/dosv.fnt from " + in + "dosv.fnt: 8x14, padded from 6x12" +
                      inOrder + "FONTX2 without character names)\nwritten " + out +
                      "/lower-866.fnt from " + in + "lower.hex: 8x16, code page 866, 253 codes " +
                      "without a glyph\nwritten " + out + "/picture.fnt from " + in +
                      "picture.xb: 8x16" + inOrder +
                      "XBIN without character names), the second 256 glyphs of its 512 left "
                      "out\nrefused " +
                      in + "spaced.hex: " + Line(4) + "\nsummary: 3 written, 1 refused: 1 " +
                      Line(4) + "\n");
  const Bytes lower = ReadAll(out + "/lower-866.fnt");
  ASSERT_EQ(lower.size(), 5u + 256 * 16);
  for (int r = 0; r < 16; ++r) {
    EXPECT_EQ(lower[5 + 0x86 * 16 + r], Reverse(StoredRow(0x416, r))) << r;  // Ж in 866
    EXPECT_EQ(lower[5 + 0x41 * 16 + r], Reverse(StoredRow(0x41, r))) << r;
  }
  // Named, the damaged .hex is refused, and the run fails.
  EXPECT_EQ(testing_support::RunCommand(
                std::string(FONTPEEK_IMPORT) + " " + in + "spaced.hex -o " + out + " 2>&1", text),
            1);
  EXPECT_EQ(text, "refused " + in + "spaced.hex: " + Line(4) +
                      "\nsummary: 0 written, 1 refused: 1 " + Line(4) + "\n");
}

}  // namespace
