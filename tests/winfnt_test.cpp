// Windows raster fonts as fontpeek-import reads them: the code page each character set names,
// the baseline, the widths and the characters a .FNT holds, and the font resources of NE and
// PE .FON files, 32-bit and 64-bit; in the reader, and through the tool where a user meets
// them.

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

const fontlib::SourceFont& OnlyFont(const fontlib::InputRead& read) {
  static const fontlib::SourceFont kNone;
  if (read.fonts.size() != 1 || !read.fonts[0].read.font) {
    ADD_FAILURE() << "not one font: " << Summary(read);
    return kNone;
  }
  return *read.fonts[0].read.font;
}

// The character set bytes Windows defines, and the code page of each: its glyphs are named by
// that page's characters.
TEST(WinFnt, EachCharacterSetGivesItsWindowsCodePage) {
  struct Case {
    int charSet;
    const char* want;
    std::uint32_t character;  // a character of the page at code 0xC6 (0 where not checked)
  };
  const Case cases[] = {
      {0, "1252:16", 0xC6},     // ANSI: Æ
      {128, "932:16", 0},       // Shift JIS
      {129, "949:16", 0},       // Hangul
      {130, "1361:16", 0},      // Johab
      {134, "936:16", 0},       // GB 2312
      {136, "950:16", 0},       // Big5
      {161, "1253:16", 0x396},  // Greek: Ζ
      {162, "1254:16", 0xC6},   // Turkish: Æ
      {163, "1258:16", 0xC6},   // Vietnamese: Æ
      {177, "1255:16", 0x5B6},  // Hebrew: the point segol
      {178, "1256:16", 0x626},  // Arabic: ئ
      {186, "1257:16", 0x118},  // Baltic: Ę
      {204, "1251:16", 0x416},  // Cyrillic: Ж
      {222, "874:16", 0},       // Thai, a page not known here
      {238, "1250:16", 0x106},  // Central European: Ć
      {255, "437:16", 0x255E},  // OEM, the PC's own: ╞
      {2, "16", 0},             // symbol: no page
      {77, "16", 0},            // Macintosh: none here
  };
  for (const Case& c : cases) {
    Fnt fnt;
    fnt.charSet = c.charSet;
    const auto read = fontlib::ReadInput(fnt.Build());
    EXPECT_EQ(Summary(read), c.want) << c.charSet;
    if (c.character == 0 || read.fonts.empty() || !read.fonts[0].read.font) continue;
    const auto& glyphOf = read.fonts[0].read.font->glyphOf;
    ASSERT_TRUE(glyphOf.count(c.character)) << c.charSet;
    EXPECT_EQ(glyphOf.at(c.character), 0xC6u) << c.charSet;
  }
}

// A FNT gives its baseline by its ascent: rows below it are the descent, and a cell taller than
// the font gets its blank rows on top, so that the baseline keeps its distance from the bottom;
// an ascent taller than the font gives no baseline, and the glyphs are centred.
TEST(WinFnt, TheBaselineKeepsItsDistanceFromTheCellsBottom) {
  struct Case {
    int height, ascent;
    int descent;  // -1: none
    int cell, top;
  };
  const Case cases[] = {
      {12, 12, 0, 14, 2},   // the baseline at the font's bottom row
      {12, 9, 3, 14, 2},    //
      {13, 11, 2, 14, 1},   //
      {6, 5, 1, 8, 2},      //
      {15, 15, 0, 16, 1},   //
      {10, 0, 10, 14, 4},   // all of it below the baseline
      {8, 8, 0, 8, 0},      // fits as it is
      {12, 13, -1, 14, 1},  // an ascent past the font: no baseline, centred
      {13, 99, -1, 14, 0},  // centred, the odd row below
  };
  for (const Case& c : cases) {
    Fnt fnt;
    fnt.height = c.height;
    fnt.ascent = c.ascent;
    const std::string name =
        "8x" + std::to_string(c.height) + ", ascent " + std::to_string(c.ascent);
    const auto read = fontlib::ReadInput(fnt.Build());
    const auto& font = OnlyFont(read);
    EXPECT_EQ(font.descent.value_or(-1), c.descent) << name;
    EXPECT_EQ(font.readHeight, c.height) << name;
    ASSERT_EQ(font.height, c.cell) << name;
    for (int r = 0; r < c.cell; ++r) {
      const int row = r - c.top;
      const std::uint8_t want =
          row >= 0 && row < c.height ? Reverse(StoredRow('A', row)) : std::uint8_t{0};
      EXPECT_EQ(font.glyphs['A'][r], want) << name << ", row " << r;
    }
  }
}

// A FNT holds the characters first to last; the glyphs of the others are blank. A fixed font is
// as wide as its pixel width, a proportional one as its widest glyph; each glyph's pixels past
// its own width are left out. A glyph of no width is blank, not a fault.
TEST(WinFnt, EachGlyphAtItsCodeAsWideAsItsEntrySays) {
  struct Case {
    const char* name;
    Fnt fnt;
    int width;
    std::vector<int> lit, blank;      // codes whose glyph is the test glyph, codes left blank
    std::function<int(int)> widthOf;  // of each lit glyph, for the test glyph's pixels
  };
  auto fnt = [](auto change) {
    Fnt f;
    change(f);
    return f;
  };
  const std::vector<Case> cases = {
      {"one character",
       fnt([](Fnt& f) { f.first = f.last = 'A'; }),
       8,
       {'A'},
       {'@', 'B', 0, 255},
       {}},
      {"the first and the last",
       fnt([](Fnt& f) {
         f.first = 1;
         f.last = 255;
       }),
       8,
       {1, 2, 254, 255},
       {0},
       {}},
      {"version 2, its table of 16-bit offsets",
       fnt([](Fnt& f) {
         f.version = 0x200;
         f.first = 48;
         f.last = 200;
       }),
       8,
       {48, 'A', 200},
       {47, 201},
       {}},
      {"fixed, 6 wide",
       fnt([](Fnt& f) { f.pixWidth = 6; }),
       6,
       {32, 'A', 255},
       {31},
       [](int) { return 6; }},
      {"fixed, 6 wide, one entry of 8: as wide as that",
       fnt([](Fnt& f) {
         f.pixWidth = 6;
         f.widthOf = [](int c) { return c == 'W' ? 8 : 6; };
       }),
       8,
       {'A', 'W'},
       {},
       [](int c) { return c == 'W' ? 8 : 6; }},
      {"version 3, its bitmaps past 64 KiB",
       fnt([](Fnt& f) { f.gap = 70000; }),
       8,
       {32, 'A', 255},
       {31},
       {}},
      {"proportional, a glyph of no width",
       fnt([](Fnt& f) {
         f.pixWidth = 0;
         f.widthOf = [](int c) { return c == 'B' ? 0 : c == 'W' ? 8 : 5; };
       }),
       8,
       {'A', 'W'},
       {'B'},
       [](int c) { return c == 'W' ? 8 : 5; }},
  };
  for (const Case& c : cases) {
    const auto read = fontlib::ReadInput(c.fnt.Build());
    const auto& font = OnlyFont(read);
    EXPECT_EQ(font.width, c.width) << c.name;
    ASSERT_EQ(font.glyphs.size(), 256u) << c.name;
    for (int code : c.lit) {
      const int w = c.widthOf ? c.widthOf(code) : 8;
      for (int r = 0; r < 16; ++r) {
        EXPECT_EQ(font.glyphs[code][r], Reverse(StoredRow(code, r, w)))
            << c.name << ": code " << code << ", row " << r;
      }
    }
    for (int code : c.blank) {
      EXPECT_EQ(font.glyphs[code], std::vector<std::uint8_t>(16, 0)) << c.name << ": " << code;
    }
  }
}

// What makes bytes a FNT (its version and its size, padding of up to 511 bytes after it
// allowed), and the variants of the form that are refused.
TEST(WinFnt, WhatIsAFntAndWhatIsRefused) {
  const Bytes whole = Fnt{}.Build();
  auto padded = [&](std::size_t n) {
    Bytes d = whole;
    d.resize(d.size() + n, 0);
    return d;
  };
  auto withFlags = [&](std::uint32_t flags) {
    Bytes d = whole;
    Put32(d, 118, flags);
    return d;
  };
  auto withSize = [&](std::uint32_t size) {
    Bytes d = whole;
    Put32(d, 2, size);
    return d;
  };
  Fnt v1;
  v1.version = 0x100;
  Fnt v2Vector;
  v2Vector.version = 0x200;
  v2Vector.type = 1;
  Fnt hidden;  // dfType's other bits (a font in memory, a device's) do not make it a vector font
  hidden.type = 0x80 | 0x04;
  const std::string abc = "1252:FNT glyphs with ABC spacing or in colour, not read";
  const struct {
    const char* name;
    Bytes bytes;
    std::string want;
  } cases[] = {
      {"511 bytes after dfSize", padded(511), "1252:16"},
      {"512 bytes after dfSize: no FNT", padded(512), "not a font of a known form, "},
      {"dfSize past the end: no FNT", withSize(static_cast<std::uint32_t>(whole.size() + 1)),
       "not a font of a known form, "},
      {"dfSize short of the header: no FNT", withSize(117), "not a font of a known form, "},
      {"version 1, in a .FON", Ne({v1.Build()}), "FNT version 0x0100, not 2 or 3"},
      {"version 2, a vector font", Ne({v2Vector.Build()}), "1252:a vector font, not a raster one"},
      {"dfType's other bits", hidden.Build(), "1252:16"},
      {"DFF_FIXED", withFlags(0x01), "1252:16"},
      {"DFF_PROPORTIONAL, monochrome", withFlags(0x02 | 0x10), "1252:16"},
      {"DFF_ABCFIXED", withFlags(0x04), abc},
      {"DFF_ABCPROPORTIONAL", withFlags(0x08), abc},
      {"DFF_16COLOR", withFlags(0x20), abc},
      {"DFF_256COLOR", withFlags(0x40), abc},
      {"DFF_RGBCOLOR", withFlags(0x80), abc},
  };
  for (const auto& c : cases) {
    const std::string got = Summary(fontlib::ReadInput(c.bytes));
    // A refusal of no form is compared up to the sizes of a raw table.
    if (c.want.ends_with(", ")) {
      EXPECT_EQ(got.substr(0, c.want.size()), c.want) << c.name;
    } else {
      EXPECT_EQ(got, c.want) << c.name;
    }
  }
}

// Two fonts for the .FON files: 8x8 of code page 1251, and 8x16 of 1253.
Fnt Cyrillic8() {
  Fnt f;
  f.charSet = 204;
  f.height = 8;
  f.ascent = 7;
  return f;
}
Fnt Greek16() {
  Fnt f;
  f.charSet = 161;
  return f;
}

// An NE .FON's fonts lie at the offsets its resource table gives, in units of its alignment
// shift; resources of other types are passed over; no more than 256 fonts are taken.
TEST(WinFon, NeResourcesAtTheirAlignedOffsets) {
  const Fnt cyrillic = Cyrillic8(), greek = Greek16();
  Fnt tiny;
  tiny.first = tiny.last = 'A';
  for (const int shift : {0, 4, 9}) {
    const auto read = fontlib::ReadInput(Ne({cyrillic.Build(), greek.Build()}, shift));
    EXPECT_EQ(Summary(read), "1251:8 1253:16") << "shift " << shift;
    if (read.fonts.size() == 2 && read.fonts[1].read.font) {
      EXPECT_EQ(read.fonts[1].read.font->glyphs['A'][3], Reverse(StoredRow('A', 3)))
          << "shift " << shift;
    }
  }
  EXPECT_EQ(fontlib::ReadInput(Ne(std::vector<Bytes>(256, tiny.Build()))).fonts.size(), 256u);
  EXPECT_EQ(Summary(fontlib::ReadInput(Ne(std::vector<Bytes>(257, tiny.Build())))),
            "more than 256 font resources");
  // A resource type other than RT_FONT, before the fonts, is passed over.
  Bytes other = Ne({greek.Build()});
  Put16(other, 128 + 2, 0x800E);  // the font directory's entry as RT_GROUP_ICON
  EXPECT_EQ(Summary(fontlib::ReadInput(other)), "1253:16");
  Bytes none = Ne({greek.Build()});
  Put16(none, 128 + 2 + 20, 0x8003);  // the fonts' entry as RT_ICON
  EXPECT_EQ(Summary(fontlib::ReadInput(none)), "no font resources (RT_FONT)");
}

// Both PE forms, PE32 and the 64-bit PE32+, whose data directories lie 16 bytes further on;
// their resource trees lead to the fonts, and a tree or header that lies is refused.
TEST(WinFon, PeResourcesOfBothThirtyTwoAndSixtyFourBitFiles) {
  const Fnt cyrillic = Cyrillic8(), greek = Greek16();
  for (const bool plus : {false, true}) {
    SCOPED_TRACE(plus ? "PE32+" : "PE32");
    const PeLayout layout{plus};
    const auto read = fontlib::ReadInput(Pe({greek.Build(), cyrillic.Build()}, plus));
    EXPECT_EQ(Summary(read), "1253:16 1251:8");
    if (read.fonts.size() == 2 && read.fonts[0].read.font) {
      EXPECT_EQ(read.fonts[0].read.font->glyphs[0xC6][5], Reverse(StoredRow(0xC6, 5)));
    }
    // Fonts named by strings, not numbers: the names come first in a directory, and count too.
    EXPECT_EQ(Summary(fontlib::ReadInput(Pe({greek.Build(), cyrillic.Build()}, plus, true))),
              "1253:16 1251:8");
    Bytes fewDirectories = Pe({greek.Build()}, plus);
    Put32(fewDirectories, layout.Directories() - 4, 2);  // no resource directory among them
    EXPECT_EQ(Summary(fontlib::ReadInput(fewDirectories)),
              "no font resources (an executable without resources)");
    Bytes outsideSections = Pe({greek.Build()}, plus);
    Put32(outsideSections, layout.Directories() + 16, 0x9000);  // in no section
    EXPECT_EQ(Summary(fontlib::ReadInput(outsideSections)),
              "no font resources (an executable without resources)");
    Bytes cutSections = Pe({greek.Build()}, plus);
    Put16(cutSections, PeLayout::kCoff + 2, 200);  // 200 sections: past the end
    EXPECT_EQ(Summary(fontlib::ReadInput(cutSections)), "damaged PE header");
    Bytes dataAsDirectory = Pe({greek.Build()}, plus);
    const std::size_t language = PeLayout::kRaw + 24 + 16 + 8;  // the first language entry
    Put32(dataAsDirectory, language + 20, 0x80000000u | 24);
    EXPECT_EQ(Summary(fontlib::ReadInput(dataAsDirectory)),
              "a damaged entry in the PE resource directory");
    // A damaged entry refuses its font alone: the fonts after it are read.
    Bytes firstDamaged = Pe({greek.Build(), cyrillic.Build()}, plus);
    const std::size_t firstLanguage = PeLayout::kRaw + 24 + 16 + 2 * 8;  // after two names
    Put32(firstDamaged, firstLanguage + 20, 0x80000000u | 24);
    EXPECT_EQ(Summary(fontlib::ReadInput(firstDamaged)),
              "a damaged entry in the PE resource directory 1251:8");
    Bytes firstOutside = Pe({greek.Build(), cyrillic.Build()}, plus);
    Put32(firstOutside, firstLanguage + 20, 0x7FFF0000u);  // a data entry past the end
    EXPECT_EQ(Summary(fontlib::ReadInput(firstOutside)),
              "a font resource lies past the end of the file 1251:8");
    Bytes noFonts = Pe({greek.Build()}, plus);
    Put32(noFonts, PeLayout::kRaw + 16, 3);  // the type as RT_ICON
    EXPECT_EQ(Summary(fontlib::ReadInput(noFonts)), "no font resources (RT_FONT)");
    EXPECT_EQ(Summary(fontlib::ReadInput(Pe(std::vector<Bytes>(257, greek.Build()), plus))),
              "more than 256 font resources");
  }
  // binutils reads the 64-bit fixture as a PE32+ file with two RT_FONT leaves.
  if (std::system("command -v objdump >/dev/null") == 0) {
    TempDir dir;
    dir.Write("x64.fon", Pe({greek.Build(), cyrillic.Build()}, true));
    std::string text;
    ASSERT_EQ(testing_support::RunCommand("objdump -p " + dir.Path() + "/x64.fon 2>&1", text), 0);
    EXPECT_NE(text.find("(PE32+)"), std::string::npos) << text;
    EXPECT_NE(text.find("Entry: ID: 0x000008, Value: 0x80000018"), std::string::npos) << text;
  }
}

Bytes ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return Bytes((std::istreambuf_iterator<char>(in)), {});
}

// Through the tool: a FNT, and each font of a 64-bit .FON, named after its page and size, its
// baseline kept.
TEST(WinFon, TheToolWritesEveryFontOfAFntOrFonOfEitherPeForm) {
  TempDir dir;
  Fnt courier;  // 8x12 with its baseline at the bottom row
  courier.charSet = 204;
  courier.height = 12;
  courier.ascent = 12;
  Fnt greek;
  greek.charSet = 161;
  dir.Write("courier.fnt", courier.Build());
  dir.Write("x64.fon", Pe({greek.Build(), courier.Build()}, true));
  const std::string tool = FONTPEEK_IMPORT;
  const std::string out = dir / "out";
  std::string text;
  ASSERT_EQ(
      testing_support::RunCommand(
          tool + " " + dir / "courier.fnt" + " " + dir / "x64.fon" + " -o " + out + " 2>&1", text),
      0)
      << text;
  // The .FON's second font is the FNT's: the same font, told as a duplicate.
  const std::string held = " as the container holds it\n";
  EXPECT_EQ(text, "written " + out + "/courier-1251-8x12.fnt from " + dir / "courier.fnt" +
                      ": 8x14, padded from 8x12, code page 1251" + held + "written " + out +
                      "/x64-1253-8x16.fnt from " + dir / "x64.fon" + ": 8x16, code page 1253" +
                      held + "duplicate " + dir / "x64.fon" +
                      ", code page 1251: the same font as " + dir / "courier.fnt" +
                      ", code page 1251, " + out +
                      "/courier-1251-8x12.fnt\nsummary: 2 written, 1 duplicate, 0 refused; "
                      "fontpeek " +
                      out + " shows them\n");
  const Bytes file = ReadAll(out + "/courier-1251-8x12.fnt");
  ASSERT_EQ(file.size(), 5u + 256 * 14);
  // Two blank rows on top, then the glyph down to the cell's bottom row.
  for (int r = 0; r < 14; ++r) {
    EXPECT_EQ(file[5 + 'A' * 14 + r], r < 2 ? 0 : Reverse(StoredRow('A', r - 2))) << "row " << r;
  }
  const Bytes greekFile = ReadAll(out + "/x64-1253-8x16.fnt");
  ASSERT_EQ(greekFile.size(), 5u + 256 * 16);
  EXPECT_EQ(greekFile[5 + 0xC6 * 16 + 7], Reverse(StoredRow(0xC6, 7)));
  // Mapped to another page, the glyphs go to its codes: Ж is 0x86 in 866.
  ASSERT_EQ(testing_support::RunCommand(
                tool + " --codepage 866 " + dir / "courier.fnt" + " -o " + out + " 2>&1", text),
            0)
      << text;
  const Bytes mapped = ReadAll(out + "/courier-1251-8x12-866.fnt");
  ASSERT_EQ(mapped.size(), 5u + 256 * 14) << text;
  EXPECT_EQ(mapped[5 + 0x86 * 14 + 2], Reverse(StoredRow(0xC6, 0)));

  // A .FON as a fill: the font of the input's cell height gives the characters it lacks (Ж).
  Fnt small = courier, cyrillic = courier;
  small.height = 8;
  small.ascent = 7;
  cyrillic.height = 16;
  dir.Write("fill.fon", Ne({small.Build(), cyrillic.Build()}));
  std::ofstream(dir / "a.hex") << HexLine(0x41) << HexLine(0x42);
  const std::string filled = dir / "filled";
  ASSERT_EQ(testing_support::RunCommand(tool + " --codepage 1251 --fill " + dir / "fill.fon" + " " +
                                            dir / "a.hex -o " + filled + " 2>&1",
                                        text),
            0)
      << text;
  const Bytes hex = ReadAll(filled + "/a-1251.fnt");
  ASSERT_EQ(hex.size(), 5u + 256 * 16) << text;
  for (int r = 0; r < 16; ++r) {
    EXPECT_EQ(hex[5 + 'A' * 16 + r], Reverse(StoredRow(0x41, r))) << r;
    EXPECT_EQ(hex[5 + 0xC6 * 16 + r], Reverse(StoredRow(0xC6, r))) << r;
  }
}

}  // namespace
