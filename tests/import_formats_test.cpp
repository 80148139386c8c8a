// The container and X11 readers of fontpeek-import: DOS code page files built here byte by
// byte, kbd's .cp files as Debian ships them, and PCF fonts that bdftopcf makes from a BDF font
// written here, in every layout bdftopcf can write, read against the same font as BDF.

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "test_support.h"
#include "tools/import/cpi.h"
#include "tools/import/font_import.h"
#include "tools/import/pcf.h"

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

void Put16(Bytes& d, std::size_t at, std::uint32_t v) {
  d[at] = static_cast<std::uint8_t>(v);
  d[at + 1] = static_cast<std::uint8_t>(v >> 8);
}
void Put32(Bytes& d, std::size_t at, std::uint32_t v) {
  Put16(d, at, v & 0xFFFF);
  Put16(d, at + 2, v >> 16);
}

// Glyph g of a test font: row r is g + r, stored leftmost pixel in the high bit.
std::uint8_t StoredRow(int g, int r) { return static_cast<std::uint8_t>(g + r); }
std::uint8_t Reverse(std::uint8_t b) {
  std::uint8_t r = 0;
  for (int i = 0; i < 8; ++i) r = static_cast<std::uint8_t>(r | ((b >> i) & 1) << (7 - i));
  return r;
}

// The font information header and fonts of one code page: one 8xH font per height.
Bytes PageFonts(const std::vector<int>& heights) {
  Bytes d(6, 0);
  Put16(d, 0, 1);
  Put16(d, 2, static_cast<std::uint32_t>(heights.size()));
  for (int h : heights) {
    d.insert(d.end(), {static_cast<std::uint8_t>(h), 8, 0, 0, 0, 1});
    for (int g = 0; g < 256; ++g) {
      for (int r = 0; r < h; ++r) d.push_back(StoredRow(g, r));
    }
  }
  Put16(d, 4, static_cast<std::uint32_t>(d.size() - 6));
  return d;
}

struct Entry {
  int codePage;
  int device;  // 1 screen, 2 printer
  std::vector<int> heights;
};

// A code page information file; NT files count each entry's offsets from the entry.
Bytes Cpi(const std::vector<Entry>& entries, bool nt) {
  Bytes d(0x17 + 2, 0);
  const char* id = nt ? "\xFF"
                        "FONT.NT"
                      : "\xFF"
                        "FONT   ";
  std::copy(id, id + 8, d.begin());
  Put16(d, 0x10, 1);
  d[0x12] = 1;
  Put32(d, 0x13, 0x17);
  Put16(d, 0x17, static_cast<std::uint32_t>(entries.size()));
  for (std::size_t i = 0; i < entries.size(); ++i) {
    const std::size_t at = d.size();
    Bytes fonts = entries[i].device == 1 ? PageFonts(entries[i].heights) : Bytes(8, 0);
    d.resize(at + 28, 0);
    Put16(d, at, 28);
    Put16(d, at + 6, static_cast<std::uint32_t>(entries[i].device));
    std::copy_n("EGA     ", 8, d.begin() + static_cast<std::ptrdiff_t>(at + 8));
    Put16(d, at + 0x10, static_cast<std::uint32_t>(entries[i].codePage));
    const std::size_t fontsAt = at + 28;
    const std::size_t next = fontsAt + fonts.size();
    Put32(d, at + 2,
          static_cast<std::uint32_t>(i + 1 < entries.size() ? (nt ? next - at : next) : 0));
    Put32(d, at + 0x18, static_cast<std::uint32_t>(nt ? fontsAt - at : fontsAt));
    d.insert(d.end(), fonts.begin(), fonts.end());
  }
  return d;
}

// code page:height of every font read, or the error.
std::string Summary(const fontimport::ContainerRead& read) {
  if (!read.error.empty()) return read.error;
  std::string out;
  for (const auto& f : read.fonts) {
    out += (out.empty() ? "" : " ") + std::to_string(f.codePage) + ":";
    out += f.read.font ? std::to_string(f.read.font->height) : f.read.error;
  }
  return out;
}

TEST(CpiReader, ReadsEveryScreenFontOfBothFormsAndRefusesTheRest) {
  struct Case {
    const char* name;
    Bytes bytes;
    std::string want;
  };
  Bytes drFont = Cpi({{437, 1, {16}}}, false);
  std::copy_n(
      "\x7F"
      "DRFONT ",
      8, drFont.begin());
  Bytes loop = Cpi({{437, 1, {8}}, {850, 1, {8}}}, false);
  Put32(loop, 0x19 + 2, 0x19);  // the first entry names itself as the next
  Bytes truncated = Cpi({{437, 1, {16}}}, false);
  truncated.resize(truncated.size() - 1);
  Bytes wide = Cpi({{437, 1, {16}}}, false);
  wide[0x19 + 28 + 6 + 1] = 9;  // two bytes a row, so half as many glyphs fill the same bytes
  Put16(wide, 0x19 + 28 + 6 + 4, 128);
  const Case cases[] = {
      {"DOS form", Cpi({{437, 1, {16, 14, 8}}, {850, 1, {16, 14, 8}}}, false),
       "437:16 437:14 437:8 850:16 850:14 850:8"},
      {"NT form", Cpi({{866, 1, {16, 8}}, {1251, 1, {14}}}, true), "866:16 866:8 1251:14"},
      {"printer entries skipped", Cpi({{437, 2, {}}, {852, 1, {8}}}, false), "852:8"},
      {"only a printer's", Cpi({{437, 2, {}}}, false), "no screen fonts (a printer's file)"},
      {"DR-DOS", drFont, "compressed DR-DOS code page file (DRFONT), not read"},
      {"looping entries", loop, "damaged code page entry"},
      {"truncated", truncated, "damaged fonts of code page 437"},
      {"too wide", wide, "437:glyphs of 9x16: wider than 8 pixels"},
  };
  for (const auto& c : cases) EXPECT_EQ(Summary(fontimport::ReadCpi(c.bytes)), c.want) << c.name;

  const auto read = fontimport::ReadCpi(Cpi({{437, 1, {14}}}, true));
  ASSERT_EQ(read.fonts.size(), 1u);
  const auto& font = *read.fonts[0].read.font;
  ASSERT_EQ(font.glyphs.size(), 256u);
  for (int g : {0, 65, 255}) {
    for (int r = 0; r < 14; ++r) EXPECT_EQ(font.glyphs[g][r], Reverse(StoredRow(g, r)));
  }
}

TEST(CpiReader, EveryKbdCodePageFileGivesItsThreeFonts) {
  const fs::path folder = "/usr/share/consolefonts";
  int files = 0;
  for (const auto& entry : fs::directory_iterator(folder)) {
    if (entry.path().extension() != ".cp") continue;
    ++files;
    std::ifstream in(entry.path(), std::ios::binary);
    const Bytes d((std::istreambuf_iterator<char>(in)), {});
    ASSERT_TRUE(fontimport::IsKbdCp(d)) << entry.path();
    const int page = d[0x10] | d[0x11] << 8;
    const std::string p = std::to_string(page) + ":";
    EXPECT_EQ(Summary(fontimport::ReadKbdCp(d)), p + "16 " + p + "14 " + p + "8") << entry.path();
    // The 8x16 glyph of 'A' as stored right after the headers.
    const auto read = fontimport::ReadKbdCp(d);
    EXPECT_EQ(read.fonts[0].read.font->glyphs[65][5], Reverse(d[0x22 + 6 + 65 * 16 + 5]));
  }
  if (files == 0) GTEST_SKIP() << "kbd is not installed";
  // A PSF font is no .cp file, nor is a .cp file cut short.
  EXPECT_FALSE(fontimport::IsKbdCp(Bytes{0x36, 4, 0, 8}));
  EXPECT_FALSE(fontimport::IsKbdCp(Bytes(9779, 0)));
}

// A BDF font of one glyph per code 32-126: glyph c is `width` wide and c % 7 + 1 rows high,
// each row c, placed by a per-glyph offset so that the box, not every glyph, fills the cell.
std::string TestBdf(int width, int height, int descent) {
  std::string out = "STARTFONT 2.1\nFONT test\nSIZE 10 75 75\nFONTBOUNDINGBOX " +
                    std::to_string(width) + " " + std::to_string(height) + " 0 " +
                    std::to_string(-descent) + "\nSTARTPROPERTIES 4\nFONT_ASCENT " +
                    std::to_string(height - descent) + "\nFONT_DESCENT " + std::to_string(descent) +
                    "\nCHARSET_REGISTRY \"ISO10646\"\nCHARSET_ENCODING "
                    "\"1\"\nENDPROPERTIES\nCHARS 96\n";
  for (int c = 31; c < 127; ++c) {
    // Code 31 spans the whole box, so the PCF's computed box is the BDF's.
    const int h = c == 31 ? height : c % 7 + 1;
    const int w = c == 31 ? width : 1 + c % width;
    const int x = c == 31 ? 0 : c % (width - w + 1);
    const int y = c == 31 ? -descent : -descent + c % (height - h + 1);
    char line[64];
    out += "STARTCHAR c" + std::to_string(c) + "\nENCODING " + std::to_string(c) +
           "\nSWIDTH 500 0\nDWIDTH " + std::to_string(width) + " 0\n";
    std::snprintf(line, sizeof line, "BBX %d %d %d %d\nBITMAP\n", w, h, x, y);
    out += line;
    for (int r = 0; r < h; ++r) {
      std::snprintf(line, sizeof line, "%02X\n", (c * (r + 3)) & (0xFF00 >> w) & 0xFF);
      out += line;
    }
    out += "ENDCHAR\n";
  }
  return out + "ENDFONT\n";
}

Bytes ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return Bytes((std::istreambuf_iterator<char>(in)), {});
}

// Every layout bdftopcf writes (row pad, scan unit, bit and byte order) reads as pcf2bdf reads
// it back, and the usual one as the BDF font it was made from.
TEST(PcfReader, EveryLayoutReadsAsPcf2bdfReadsIt) {
  if (std::system("command -v bdftopcf >/dev/null && command -v pcf2bdf >/dev/null") != 0) {
    GTEST_SKIP() << "needs bdftopcf (xfonts-utils) and pcf2bdf";
  }
  testing_support::TempDir dir;
  const std::string bdf = dir.Path() + "/t.bdf", pcf = dir.Path() + "/t.pcf";
  const std::string back = dir.Path() + "/back.bdf";
  struct Size {
    int width, height, descent;
  };
  for (const Size size : {Size{8, 16, 4}, Size{5, 7, 1}, Size{6, 13, 2}}) {
    std::ofstream(bdf) << TestBdf(size.width, size.height, size.descent);
    const auto original = fontimport::ReadFont(ReadAll(bdf));
    ASSERT_TRUE(original.font) << original.error;
    // bdftopcf writes rows padded to 8 bytes wrongly (pcf2bdf reads the same stray rows).
    for (const char* pad : {"-p1", "-p2", "-p4", "-p8"}) {
      for (const char* unit : {"-u1", "-u2", "-u4"}) {
        for (const char* order : {"-m -M", "-l -L", "-m -L", "-l -M"}) {
          const std::string command = std::string("bdftopcf ") + pad + " " + unit + " " + order +
                                      " -o " + pcf + " " + bdf + " && pcf2bdf -o " + back + " " +
                                      pcf;
          ASSERT_EQ(std::system(command.c_str()), 0) << command;
          const auto got = fontimport::ReadPcf(ReadAll(pcf));
          const std::string what = command + " " + std::to_string(size.height);
          if (!got.font) {
            // A scan unit wider than the row pad splits a row over units.
            EXPECT_EQ(got.error, "PCF: unknown bitmap layout") << what;
            continue;
          }
          const auto want = fontimport::ReadFont(ReadAll(back));
          ASSERT_TRUE(want.font) << want.error;
          EXPECT_EQ(got.font->width, size.width) << what;
          EXPECT_EQ(got.font->readHeight, size.height) << what;
          EXPECT_EQ(got.font->descent, std::optional<int>(size.descent)) << what;
          EXPECT_EQ(got.font->glyphOf, want.font->glyphOf) << what;
          EXPECT_TRUE(got.font->glyphs == want.font->glyphs) << what;
          if (std::string(pad) == "-p4" && std::string(unit) == "-u1") {
            EXPECT_TRUE(got.font->glyphs == original.font->glyphs) << what;
          }
        }
      }
    }
  }
}

}  // namespace
