// The Windows, DOS/V, Unifont and XBIN readers of fontpeek-import, on fonts written here byte by
// byte from the formats' own descriptions (pc_form_bytes.h).

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "fontlib/font.h"
#include "fontlib/forms/forms.h"
#include "pc_form_bytes.h"
#include "test_support.h"
#include "text/code_pages.h"

namespace {

namespace fs = std::filesystem;
using namespace pc_forms;
using fontlib::Reverse;

struct Case {
  const char* name;
  Bytes bytes;
  std::string want;
};

// Each case as ReadInput sees it, so that the forms are found by their look alone.
void ExpectCases(const std::vector<Case>& cases) {
  for (const auto& c : cases) EXPECT_EQ(Summary(fontlib::ReadInput(c.bytes)), c.want) << c.name;
}

TEST(WindowsFonts, FntAndFonFilesGiveEachFittingFontInItsCharSetsPage) {
  Fnt proportional;
  proportional.pixWidth = 0;
  proportional.widthOf = [](int c) { return 3 + c % 5; };
  Fnt tooWide = proportional;
  tooWide.widthOf = [](int c) { return c == 'W' ? 9 : 6; };
  Fnt v2;
  v2.version = 0x200;
  v2.height = 8;
  v2.ascent = 7;
  v2.charSet = 204;
  Fnt tall;
  tall.height = 17;
  Fnt flat;
  flat.height = 0;
  Fnt vector;
  vector.type = 1;
  Fnt v1;
  v1.version = 0x100;
  Fnt backwards;
  backwards.first = 200;
  backwards.last = 100;
  Fnt symbol;
  symbol.charSet = 2;
  Fnt oem;
  oem.charSet = 255;
  oem.height = 14;
  Fnt greek;
  greek.charSet = 161;
  Bytes lyingBitmap = Fnt{}.Build();
  Put32(lyingBitmap, 148 + 6 * ('A' - 32) + 2, 0xFFFFF0);
  Bytes shortTable = Fnt{}.Build();
  shortTable.resize(148 + 6 * 100);
  Put32(shortTable, 2, static_cast<std::uint32_t>(shortTable.size()));
  Bytes abc = Fnt{}.Build();
  Put32(abc, 118, 0x08 | 0x10);  // DFF_ABCPROPORTIONAL, monochrome
  Bytes monochrome = Fnt{}.Build();
  Put32(monochrome, 118, 0x01 | 0x10);  // DFF_FIXED, monochrome: as fonts-wine's are
  // A whole FNT font of 2271 bytes followed by as many zeros as make 4096: a raw table, by its
  // size, since the FNT's dfSize leaves most of the file to something else.
  Fnt ascii;
  ascii.last = 127;
  Bytes rawLike = ascii.Build();
  rawLike.resize(4096);
  Bytes shortHeader = Fnt{}.Build();
  shortHeader.resize(130);
  Put32(shortHeader, 2, 130);
  Bytes neLyingCount = Ne({Fnt{}.Build()});
  Put16(neLyingCount, 128 + 2 + 20 + 2, 0xFFFF);
  Bytes nePastEnd = Ne({Fnt{}.Build(), greek.Build()});
  Put16(nePastEnd, 128 + 2 + 20 + 8 + 12, 0xFFF0);
  Bytes neBigShift = Ne({Fnt{}.Build()});
  Put16(neBigShift, 128, 40);
  Bytes peLoop = Pe({Fnt{}.Build()});
  Put32(peLoop, 0x200 + 24 + 16 + 4,
        0x80000000u | 24);  // the name entry names the fonts' directory
  Bytes peLyingRva = Pe({Fnt{}.Build()});
  Put32(peLyingRva, 0x200 + 24 + 16 + 8 + 24, 0x7FFF0000);
  Bytes peLyingCount = Pe({Fnt{}.Build()});
  Put16(peLyingCount, 0x200 + 14, 0xFFFF);
  Bytes peNoResources = Pe({});
  Put32(peNoResources, 64 + 24 + 96 + 16, 0);
  Bytes peBadMagic = Pe({Fnt{}.Build()});
  Put16(peBadMagic, 64 + 24, 0x999);
  const std::vector<Case> cases = {
      {"FNT 3, 8x16, ANSI", Fnt{}.Build(), "1252:16"},
      {"FNT 2, 8x8, Cyrillic", v2.Build(), "1251:8"},
      {"OEM: the PC's own page", oem.Build(), "437:14"},
      {"proportional, widest 7: fits", proportional.Build(), "1252:16"},
      {"proportional, one glyph of 9", tooWide.Build(),
       "1252:glyphs of 9x16: wider than 8 pixels (proportional: its widest glyph)"},
      {"17 rows", tall.Build(), "1252:glyphs of 8x17: taller than 16 rows"},
      {"no rows", flat.Build(), "1252:glyphs of 8x0"},
      {"vector font", vector.Build(), "1252:a vector font, not a raster one"},
      {"last before first", backwards.Build(),
       "1252:damaged FNT header (last character before the first)"},
      {"symbol set: no page", symbol.Build(), "16"},
      {"bitmap offset past the end", lyingBitmap,
       "1252:the bitmap of character 65 lies outside the font"},
      {"character table cut short", shortTable, "1252:truncated character table"},
      {"ABC spacing", abc, "1252:FNT glyphs with ABC spacing or in colour, not read"},
      {"fixed, monochrome", monochrome, "1252:16"},
      {"header cut short", shortHeader, "truncated FNT header"},
      {"dfSize far short of the file: a raw table", rawLike, "16"},
      {"NE: each font, the too wide refused", Ne({v2.Build(), greek.Build(), tooWide.Build()}),
       "1251:8 1253:16 1252:glyphs of 9x16: wider than 8 pixels (proportional: its widest glyph)"},
      {"NE: a version 1 font", Ne({v1.Build()}), "FNT version 0x0100, not 2 or 3"},
      {"NE: no fitting font", Ne({tall.Build(), tooWide.Build()}),
       "1252:glyphs of 8x17: taller than 16 rows 1252:glyphs of 9x16: wider than 8 pixels "
       "(proportional: its widest glyph)"},
      {"NE: no fonts", Ne({}), "no font resources (RT_FONT)"},
      {"NE: a count past the table", neLyingCount, "damaged NE resource table"},
      {"NE: a resource past the end", nePastEnd,
       "1252:16 a font resource lies past the end of the file"},
      {"NE: an alignment shift of 40", neBigShift, "damaged NE resource table"},
      {"PE: each font", Pe({greek.Build(), v2.Build()}), "1253:16 1251:8"},
      {"PE: a directory where the data should be", peLoop,
       "a damaged entry in the PE resource directory"},
      {"PE: data outside every section", peLyingRva,
       "a font resource lies past the end of the file"},
      {"PE: a count past the section", peLyingCount, "damaged PE resource directory"},
      {"PE: no resource directory", peNoResources,
       "no font resources (an executable without resources)"},
      {"PE: an optional header of no kind", peBadMagic, "damaged PE header"},
  };
  ExpectCases(cases);

  // A filter reads whole only the fonts it takes, by page and rows; the rest are counted.
  const auto filtered = fontlib::ReadInput(Ne({greek.Build(), v2.Build()}), [](int page, int rows) {
    return page == 1251 && rows == 8;
  });
  EXPECT_EQ(Summary(filtered), "1251:8");
  EXPECT_EQ(filtered.skipped, 1u);

  // binutils reads the PE fixture's resource tree as built: two RT_FONT leaves.
  if (std::system("command -v objdump >/dev/null") == 0) {
    testing_support::TempDir dir;
    dir.Write("pe.fon", Pe({greek.Build(), v2.Build()}));
    std::string text;
    ASSERT_EQ(testing_support::RunCommand("objdump -p " + dir.Path() + "/pe.fon 2>&1", text), 0);
    EXPECT_NE(text.find("Entry: ID: 0x000008, Value: 0x80000018"), std::string::npos) << text;
    std::size_t leaves = 0;
    for (std::size_t at = 0; (at = text.find("Leaf: Addr:", at)) != std::string::npos; ++at)
      ++leaves;
    EXPECT_EQ(leaves, 2u) << text;
  }

  // The glyphs at their codes, narrower ones at the cell's left, blank below the first.
  const auto read = fontlib::ReadInput(Ne({proportional.Build()}));
  ASSERT_EQ(read.fonts.size(), 1u);
  const auto& font = *read.fonts[0].read.font;
  EXPECT_EQ(font.width, 7);
  EXPECT_EQ(font.readHeight, 16);
  ASSERT_EQ(font.glyphs.size(), 256u);
  for (int c : {32, 65, 0xC6, 255}) {
    for (int r = 0; r < 16; ++r) {
      EXPECT_EQ(font.glyphs[c][r], Reverse(StoredRow(c, r, 3 + c % 5))) << c << " " << r;
    }
  }
  EXPECT_EQ(font.glyphs[31], std::vector<std::uint8_t>(16, 0));
  // Named by the character set's page: 1252's 0xC6 is Æ.
  EXPECT_EQ(font.glyphOf.at(0xC6), 0xC6u);
  const auto cyrillic = fontlib::ReadInput(Pe({v2.Build()}));
  EXPECT_EQ(cyrillic.fonts[0].read.font->glyphOf.at(0x0416), 0xC6u);  // Ж in 1251
  // The baseline is kept: 13 rows of 8x13 with 2 below go below one blank row.
  Fnt courier;
  courier.height = 13;
  courier.ascent = 11;
  const auto padded = fontlib::ReadInput(courier.Build());
  EXPECT_EQ(padded.fonts[0].read.font->glyphs['A'][1], Reverse(StoredRow('A', 0)));
  EXPECT_EQ(padded.fonts[0].read.font->glyphs['A'][0], 0);
}

TEST(PcForms, Fontx2XbinAndUnifontHexReadTheirFontsAndRefuseTheRest) {
  Bytes fontx2Trailing = Fontx2(8, 16);
  fontx2Trailing.push_back(0);
  Bytes fontx2Short = Fontx2(8, 16);
  fontx2Short.pop_back();
  std::string hex = HexLine(0x41) + HexLine(0x42) + HexLine(0x4E00, 64) + HexLine(0x41);
  const std::vector<Case> cases = {
      {"FONTX2 8x16", Fontx2(8, 16), "16"},
      {"FONTX2 6x12", Fontx2(6, 12), "14"},
      {"FONTX2 double-byte", Fontx2(16, 16, 1),
       "a double-byte FONTX2 font (its glyphs are of two-byte codes)"},
      {"FONTX2 code set 7", Fontx2(8, 16, 7), "damaged FONTX2 header (code set 7)"},
      {"FONTX2 9 wide", Fontx2(9, 16), "glyphs of 9x16: wider than 8 pixels"},
      {"FONTX2 24 high", Fontx2(8, 24), "glyphs of 8x24: taller than 16 rows"},
      {"FONTX2 one byte short", fontx2Short, "truncated glyph data"},
      {"FONTX2 one byte over", fontx2Trailing, "1 bytes after the glyphs"},
      {"FONTX2 header cut short", Text("FONTX2abc"), "truncated FONTX2 header"},
      {"XBIN font and palette", Xbin(16, 1 | 2), "16"},
      {"XBIN 8-row font", Xbin(8, 2), "8"},
      {"XBIN 512 glyphs", Xbin(14, 2 | 16, 512), "14"},
      {"XBIN without a font", Xbin(16, 1), "an XBIN picture without a font of its own"},
      {"XBIN 20-row font", Xbin(20, 2), "glyphs of 8x20: taller than 16 rows"},
      {"XBIN 0-row font", Xbin(0, 2), "glyphs of 8x0"},
      {"XBIN font cut short", Xbin(16, 2 | 16, 256), "truncated XBIN font"},
      {"XBIN header cut short", Text("XBIN\x1A\x50"), "truncated XBIN header"},
      {"hex", Text(hex), "16"},
      {"hex, CR LF and a blank line",
       Text(HexLine(0x41) + "\r\n" + "0042:" + std::string(32, 'F') + "\r\n"), "16"},
      {"hex, a line of 30 digits", Text(HexLine(0x41) + "0042:" + std::string(30, '0') + "\n"),
       "line 2 is not CODEPOINT:BITMAP of 32 or 64 hex digits"},
      {"hex, beyond Unicode", Text(HexLine(0x41) + "110000:" + std::string(32, '0') + "\n"),
       "line 2 is not CODEPOINT:BITMAP of 32 or 64 hex digits"},
      {"hex, full width only", Text(HexLine(0x4E00, 64) + HexLine(0x4E01, 64)),
       "no 8x16 glyphs (2 full-width glyphs, 16 pixels wide)"},
  };
  ExpectCases(cases);

  // The glyphs as stored, in order (FONTX2, XBIN) or by code point (hex).
  const auto fontx2 = fontlib::ReadFont(Fontx2(6, 16));
  ASSERT_TRUE(fontx2.font) << fontx2.error;
  EXPECT_EQ(fontx2.font->width, 6);
  EXPECT_TRUE(fontx2.font->glyphOf.empty());
  EXPECT_EQ(fontx2.font->glyphs[0xB1][5], Reverse(StoredRow(0xB1, 5, 6)));
  const auto xbin = fontlib::ReadFont(Xbin(16, 1 | 2 | 16, 512));
  ASSERT_TRUE(xbin.font) << xbin.error;
  ASSERT_EQ(xbin.font->glyphs.size(), 256u);
  EXPECT_EQ(xbin.font->glyphs[200][9], Reverse(StoredRow(200, 9)));
  EXPECT_EQ(xbin.font->notes,
            std::vector<std::string>{"the second 256 glyphs of its 512 left out"});
  const auto unifont = fontlib::ReadFont(Text(hex));
  ASSERT_TRUE(unifont.font) << unifont.error;
  ASSERT_EQ(unifont.font->glyphOf.size(), 2u);
  EXPECT_EQ(unifont.font->glyphs[unifont.font->glyphOf.at(0x42)][3], Reverse(StoredRow(0x42, 3)));
  EXPECT_EQ(unifont.font->notes,
            (std::vector<std::string>{"1 full-width glyph (16x16) passed over",
                                      "1 duplicate code point (the first glyph of each kept)"}));
}

Bytes ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return Bytes((std::istreambuf_iterator<char>(in)), {});
}

// Through the tool: one output per fitting font of a .FON, named by its page and size; a .hex
// font goes to each page asked; --help names every form.
TEST(PcForms, TheToolWritesEachFittingFontAndSaysWhatItPassedOver) {
  testing_support::TempDir dir;
  fs::create_directories(dir / "out");
  Fnt cyr8, cyr16, wide;
  cyr8.height = 8;
  cyr8.ascent = 6;
  cyr8.charSet = cyr16.charSet = wide.charSet = 204;
  wide.pixWidth = 10;
  dir.Write("sys.fon", Ne({cyr16.Build(), cyr8.Build(), wide.Build()}));
  std::string hex;
  for (std::uint32_t cp : {0x41u, 0x416u, 0x2591u, 0x4E00u})
    hex += HexLine(cp, cp == 0x4E00 ? 64 : 32);
  std::ofstream(dir / "u.hex") << hex;
  std::string text;
  const std::string tool = FONTPEEK_IMPORT;
  EXPECT_EQ(testing_support::RunCommand(
                tool + " " + dir.Path() + "/sys.fon -o " + dir.Path() + "/out 2>&1", text),
            1);
  const std::string out = dir.Path() + "/out";
  const std::string from = " from " + dir.Path() + "/sys.fon: ";
  EXPECT_EQ(text, "written " + out + "/sys-1251-8x16.fnt" + from +
                      "8x16, code page 1251 as the container holds it\n"
                      "written " +
                      out + "/sys-1251-8x8.fnt" + from +
                      "8x8, code page 1251 as the container holds it\n"
                      "refused " +
                      dir.Path() +
                      "/sys.fon, code page 1251: glyphs of 10x16: wider than 8 pixels\n"
                      "summary: 2 written, 1 refused: 1 glyphs wider than 8 pixels\n");
  const Bytes file = ReadAll(out + "/sys-1251-8x8.fnt");
  ASSERT_EQ(file.size(), 5u + 256 * 8);
  EXPECT_EQ(file[5 + 0xC6 * 8 + 2], Reverse(StoredRow(0xC6, 2)));

  EXPECT_EQ(testing_support::RunCommand(
                tool + " --codepage 866,1251 " + dir.Path() + "/u.hex -o " + out + " 2>&1", text),
            0)
      << text;
  EXPECT_NE(text.find("/u.hex: 8x16, code page 866, "), std::string::npos) << text;
  EXPECT_NE(text.find(", 1 full-width glyph (16x16) passed over\n"), std::string::npos) << text;
  // Ж is 0x86 in 866 and 0xC6 in 1251, ░ 0xB0 in 866.
  const Bytes u866 = ReadAll(out + "/u-866.fnt"), u1251 = ReadAll(out + "/u-1251.fnt");
  ASSERT_EQ(u866.size(), 5u + 256 * 16);
  ASSERT_EQ(u1251.size(), 5u + 256 * 16);
  for (int r = 0; r < 16; ++r) {
    EXPECT_EQ(u866[5 + 0x86 * 16 + r], Reverse(StoredRow(0x416, r)));
    EXPECT_EQ(u1251[5 + 0xC6 * 16 + r], Reverse(StoredRow(0x416, r)));
    EXPECT_EQ(u866[5 + 0xB0 * 16 + r], Reverse(StoredRow(0x2591, r)));
  }

  EXPECT_EQ(testing_support::RunCommand(tool + " --help", text), 0);
  for (const char* part : {".FNT", ".FON", "NE and PE", "Unifont", ".hex", "FONTX2", "XBIN"}) {
    EXPECT_NE(text.find(part), std::string::npos) << part;
  }
}

}  // namespace
