// The container and X11 readers of fontpeek-import: DOS code page files built here byte by
// byte, kbd's .cp files as Debian ships them, and PCF fonts that bdftopcf makes from a BDF font
// written here, in every layout bdftopcf can write, read against the same font as BDF.

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "fontlib/font.h"
#include "fontlib/forms/forms.h"
#include "test_support.h"
#include "text/code_pages.h"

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
std::string Summary(const fontlib::InputRead& read) {
  if (!read.error.empty()) return read.error;
  std::string out;
  for (const auto& f : read.fonts) {
    out += (out.empty() ? "" : " ") + std::to_string(f.containerPage.value_or(-1)) + ":";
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
  // The limits of the form, each refusing only what breaks it where it can.
  Bytes tall = Cpi({{437, 1, {16, 17}}}, false);
  Bytes fewGlyphs = Cpi({{437, 1, {16}}, {850, 1, {8}}}, false);
  Put16(fewGlyphs, 0x19 + 28 + 6 + 4, 128);  // 437's font: 128 glyphs of 16 rows
  Bytes leaving = Cpi({{437, 1, {8}}, {850, 1, {8}}}, false);
  Put32(leaving, 0x19 + 2,
        static_cast<std::uint32_t>(leaving.size()));  // the next entry: past the end
  Bytes manyEntries = Cpi({{437, 1, {8}}}, false);
  Put16(manyEntries, 0x17, 257);
  const Bytes manyFonts = Cpi({{437, 1, std::vector<int>(17, 8)}}, false);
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
      {"a font too tall, alone", tall, "437:16 437:glyphs of 8x17: taller than 16 rows"},
      {"a font of 128 glyphs, alone", fewGlyphs, "437:128 glyphs, not 256 850:8"},
      {"an entry chained past the end", leaving, "damaged code page entry"},
      {"257 entries", manyEntries, "damaged code page information header"},
      {"17 fonts in an entry", manyFonts, "damaged fonts of code page 437"},
      {"16 fonts in an entry", Cpi({{437, 1, std::vector<int>(16, 8)}}, false),
       "437:8 437:8 437:8 437:8 437:8 437:8 437:8 437:8 437:8 437:8 437:8 437:8 437:8 437:8 437:8 "
       "437:8"},
  };
  for (const auto& c : cases) EXPECT_EQ(Summary(fontlib::ReadInput(c.bytes)), c.want) << c.name;

  const auto read = fontlib::ReadInput(Cpi({{437, 1, {14}}}, true));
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
  for (const auto& entry : testing_support::FolderEntries(folder)) {
    if (entry.path().extension() != ".cp") continue;
    ++files;
    std::ifstream in(entry.path(), std::ios::binary);
    const Bytes d((std::istreambuf_iterator<char>(in)), {});
    ASSERT_TRUE(fontlib::forms::kKbdCp.looksLike(fontlib::ByteReader(d))) << entry.path();
    const int page = d[0x10] | d[0x11] << 8;
    const std::string p = std::to_string(page) + ":";
    // Each font's glyphs follow its 6-byte header; 972.cp's 8x8 font is blank.
    auto blank = [&](std::size_t at, int height) {
      return std::all_of(d.begin() + static_cast<std::ptrdiff_t>(at + 6),
                         d.begin() + static_cast<std::ptrdiff_t>(at + 6 + 256 * height),
                         [](std::uint8_t b) { return b == 0; });
    };
    const std::string last =
        blank(0x22 + 2 * 6 + 256 * 30, 8) ? "every glyph it can place is blank" : "8";
    EXPECT_EQ(Summary(fontlib::ReadInput(d)), p + "16 " + p + "14 " + p + last) << entry.path();
    // The 8x16 glyph of 'A' as stored right after the headers.
    const auto read = fontlib::ReadInput(d);
    EXPECT_EQ(read.fonts[0].read.font->glyphs[65][5], Reverse(d[0x22 + 6 + 65 * 16 + 5]));
  }
  if (files == 0) GTEST_SKIP() << "kbd is not installed";
  // A PSF font is no .cp file, nor is a .cp file cut short.
  for (const Bytes& d : {Bytes{0x36, 4, 0, 8}, Bytes(9779, 0)}) {
    EXPECT_FALSE(fontlib::forms::kKbdCp.looksLike(fontlib::ByteReader(d))) << d.size();
  }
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

// The one file in folder, as bytes; empty unless there is exactly one.
Bytes OnlyFile(const std::string& folder) {
  std::vector<fs::path> files;
  for (const auto& entry : testing_support::FolderEntries(folder)) files.push_back(entry.path());
  return files.size() == 1 ? ReadAll(files[0]) : Bytes();
}

// Every layout bdftopcf writes (row pad, scan unit, bit and byte order) reads as pcf2bdf reads
// it back, and the usual one as the BDF font it was made from; the tool writes the same font
// of the PCF font as of pcf2bdf's BDF.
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
    const auto original = fontlib::ReadFont(ReadAll(bdf));
    ASSERT_TRUE(original.font) << original.error;
    // bdftopcf writes rows padded to 8 bytes wrongly, and where a scan unit is wider than the
    // pad and the byte order is not the bit order it swaps bytes across rows, losing some;
    // pcf2bdf reads the same stray rows.
    for (const char* pad : {"-p1", "-p2", "-p4", "-p8"}) {
      for (const char* unit : {"-u1", "-u2", "-u4"}) {
        for (const char* order : {"-m -M", "-l -L", "-m -L", "-l -M"}) {
          const std::string command = std::string("bdftopcf ") + pad + " " + unit + " " + order +
                                      " -o " + pcf + " " + bdf + " && pcf2bdf -o " + back + " " +
                                      pcf;
          ASSERT_EQ(std::system(command.c_str()), 0) << command;
          const auto got = fontlib::ReadFont(ReadAll(pcf));
          const std::string what = command + " " + std::to_string(size.height);
          const auto want = fontlib::ReadFont(ReadAll(back));
          if (!want.font) {
            // With the byte order not the bit order, a scan unit of 2 or 4 and a pad of 2 or
            // more, bdftopcf writes no pixel at all.
            EXPECT_EQ(want.error, "every glyph it can place is blank") << what;
            EXPECT_EQ(got.error, want.error) << what;
            continue;
          }
          ASSERT_TRUE(got.font) << what << ": " << got.error;
          EXPECT_EQ(got.font->width, size.width) << what;
          EXPECT_EQ(got.font->readHeight, size.height) << what;
          EXPECT_EQ(got.font->descent, std::optional<int>(size.descent)) << what;
          EXPECT_EQ(got.font->glyphOf, want.font->glyphOf) << what;
          EXPECT_TRUE(got.font->glyphs == want.font->glyphs) << what;
          if (std::string(pad) == "-p4" && std::string(unit) == "-u1") {
            EXPECT_TRUE(got.font->glyphs == original.font->glyphs) << what;
          }
          // Where users meet it (one size: the odd rows are those a unit spans).
          if (size.height != 7) continue;
          std::string output;
          for (const std::string& input : {pcf, back}) {
            const std::string out = dir.Path() + "/out-" + fs::path(input).stem().string();
            fs::remove_all(out);
            fs::create_directory(out);
            EXPECT_EQ(
                testing_support::RunCommand(std::string(FONTPEEK_IMPORT) + " --codepage 437 " +
                                                input + " -o " + out + " 2>&1",
                                            output),
                0)
                << what << "\n"
                << output;
          }
          const Bytes fromPcf = OnlyFile(dir.Path() + "/out-t");
          EXPECT_FALSE(fromPcf.empty()) << what;
          EXPECT_EQ(fromPcf, OnlyFile(dir.Path() + "/out-back")) << what;
        }
      }
    }
  }
}

// The command on collections: folders, names, code pages, containers, the summary.
class ImportRun : public ::testing::Test {
 protected:
  // Runs the tool; returns its exit status and puts what it printed in output.
  int Run(const std::string& args, std::string& output) {
    return testing_support::RunCommand(std::string(FONTPEEK_IMPORT) + " " + args + " 2>&1", output);
  }
  void Write(const std::string& name, const Bytes& bytes) {
    fs::create_directories(fs::path(dir_.Path() + "/" + name).parent_path());
    std::ofstream(dir_.Path() + "/" + name, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
  }
  std::string Out() const { return dir_.Path() + "/out"; }
  void SetUp() override { fs::create_directories(Out()); }
  testing_support::TempDir dir_;
};

// Appends cp as UTF-8, as PSF2 Unicode tables hold it.
void PutUtf8(Bytes& d, std::uint32_t cp) {
  if (cp < 0x80) {
    d.push_back(static_cast<std::uint8_t>(cp));
  } else if (cp < 0x800) {
    d.insert(d.end(), {static_cast<std::uint8_t>(0xC0 | cp >> 6),
                       static_cast<std::uint8_t>(0x80 | (cp & 0x3F))});
  } else {
    d.insert(d.end(), {static_cast<std::uint8_t>(0xE0 | cp >> 12),
                       static_cast<std::uint8_t>(0x80 | (cp >> 6 & 0x3F)),
                       static_cast<std::uint8_t>(0x80 | (cp & 0x3F))});
  }
}

// A PSF2 font of 300 glyphs, 6x12: glyph g shows the 1251 character of code g + 32 (for the
// codes that have one, in order), the rest braille patterns, which no code page has. Row r of glyph
// g is (g + r) in its six left pixels, stored leftmost in the high bit.
Bytes Psf2Of1251() {
  std::vector<std::uint32_t> chars;
  for (int code = 32; code < 256; ++code) {
    if (code == 127) continue;
    const auto cp = text::CodePageToUnicode(text::CodePage::k1251, static_cast<std::uint8_t>(code));
    if (cp != 0) chars.push_back(cp);
  }
  while (chars.size() < 300) chars.push_back(0x2800 + static_cast<std::uint32_t>(chars.size()));
  Bytes d(32, 0);
  const std::uint32_t header[8] = {0x864AB572u, 0, 32, 1, 300, 12, 12, 6};
  std::memcpy(d.data(), header, sizeof header);
  for (int g = 0; g < 300; ++g) {
    for (int r = 0; r < 12; ++r) d.push_back(static_cast<std::uint8_t>(((g + r) & 0x3F) << 2));
  }
  for (const std::uint32_t cp : chars) {
    PutUtf8(d, cp);
    d.push_back(0xFF);
  }
  return d;
}

TEST_F(ImportRun, AFontGoesToTheCodePageItCoversBestOrToEveryPageAsked) {
  Write("cyr.psfu", Psf2Of1251());
  std::string text;
  ASSERT_EQ(Run(dir_.Path() + "/cyr.psfu -o " + Out(), text), 0) << text;
  // 29 codes: the PC's symbols of 1-31 and 127 but the three 1251 holds too (bullet, pilcrow,
  // section), which such a font lacks.
  const std::string input = dir_.Path() + "/cyr.psfu";
  EXPECT_NE(text.find("written " + Out() + "/cyr-1251.fnt from " + input +
                      ": 8x14, padded from 6x12, code page "
                      "1251, 29 codes without a glyph\n"),
            std::string::npos)
      << text;
  EXPECT_NE(text.find("summary: 1 written, 0 refused; fontpeek " + Out() + " shows them\n"),
            std::string::npos)
      << text;
  // Code 0xC0 of 1251 is glyph 0xC0 - 32 less the codes before it without a character (0x98):
  // centred in the 14-row cell, so one blank row on top.
  const Bytes file = ReadAll(Out() + "/cyr-1251.fnt");
  ASSERT_EQ(file.size(), 5u + 256 * 14);
  const int glyph = 0xC0 - 32 - 2;  // 127 and 0x98 have no glyph
  EXPECT_EQ(file[5 + 0xC0 * 14], 0);
  for (int r = 0; r < 12; ++r) {
    EXPECT_EQ(file[5 + 0xC0 * 14 + 1 + r],
              Reverse(static_cast<std::uint8_t>(((glyph + r) & 0x3F) << 2)))
        << r;
  }
  EXPECT_EQ(file[5 + 0xC0 * 14 + 13], 0);

  ASSERT_EQ(Run("--codepage 866,KOI8-R,866 " + dir_.Path() + "/cyr.psfu -o " + Out(), text), 0)
      << text;
  EXPECT_NE(text.find("/cyr-866.fnt from " + input + ": 8x14, padded from 6x12, code page 866, "),
            std::string::npos);
  EXPECT_NE(
      text.find("/cyr-koi8-r.fnt from " + input + ": 8x14, padded from 6x12, code page koi8-r, "),
      std::string::npos);
  EXPECT_NE(text.find("summary: 2 written, 0 refused; fontpeek " + Out() + " shows them\n"),
            std::string::npos)
      << text;

  EXPECT_EQ(Run("--codepage 866,cp9999 " + dir_.Path() + "/cyr.psfu -o " + Out(), text), 2);
  EXPECT_NE(text.find("unknown code page \"cp9999\""), std::string::npos) << text;
}

// A DOS code page file of `entries` entries of page 437 that all point at one area of 16 8x16
// fonts: 16 x entries fonts in a few KiB more than 16 fonts take.
Bytes SharedFontsCpi(int entries) {
  Bytes d(0x19, 0);
  std::copy_n(
      "\xFF"
      "FONT   ",
      8, d.begin());
  Put16(d, 0x10, 1);
  d[0x12] = 1;
  Put32(d, 0x13, 0x17);
  Put16(d, 0x17, static_cast<std::uint32_t>(entries));
  const std::size_t fontsAt = d.size() + 28u * static_cast<std::size_t>(entries);
  for (int i = 0; i < entries; ++i) {
    const std::size_t at = d.size();
    d.resize(at + 28, 0);
    Put16(d, at, 28);
    Put32(d, at + 2, static_cast<std::uint32_t>(i + 1 < entries ? at + 28 : 0));
    Put16(d, at + 6, 1);
    Put16(d, at + 0x10, 437);
    Put32(d, at + 0x18, static_cast<std::uint32_t>(fontsAt));
  }
  const Bytes fonts = PageFonts(std::vector<int>(16, 16));
  d.insert(d.end(), fonts.begin(), fonts.end());
  return d;
}

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kAddressSanitizer = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kAddressSanitizer = true;
#else
constexpr bool kAddressSanitizer = false;
#endif
#else
constexpr bool kAddressSanitizer = false;
#endif

// A fill costs what it gives, not what it holds: of a container of 4096 8x16 fonts of one page
// only one can give glyphs, and an input of another height needs none. Reading them all took
// 126 MB; the tool is run in a 48 MB address space (not under AddressSanitizer, which needs
// more to start).
TEST_F(ImportRun, AFillCostsWhatItGivesNotWhatItHolds) {
  Write("big.cpi", SharedFontsCpi(256));
  const std::string tall = TestBdf(8, 16, 4), shorter = TestBdf(8, 14, 3);
  Write("tall.bdf", Bytes(tall.begin(), tall.end()));
  Write("short.bdf", Bytes(shorter.begin(), shorter.end()));
  const std::string limit = kAddressSanitizer ? "" : "ulimit -v 49152; ";
  // What the line says after the page, and the glyph of code 200 (a box piece ASCII lacks).
  auto run = [&](const std::string& args, std::string& glyph200) {
    fs::remove_all(Out());
    fs::create_directories(Out());
    std::string text;
    EXPECT_EQ(
        testing_support::RunCommand(
            limit + FONTPEEK_IMPORT + " --codepage 437 " + args + " -o " + Out() + " 2>&1", text),
        0)
        << args << "\n"
        << text;
    const Bytes file = OnlyFile(Out());
    const std::size_t cell = file.size() / 256;
    glyph200 = file.empty()
                   ? ""
                   : std::string(file.begin() + 5 + 200 * cell, file.begin() + 5 + 201 * cell);
    const std::size_t page = text.find(", code page 437");
    return page == std::string::npos ? text : text.substr(page, text.find('\n', page) - page);
  };
  std::string alone, filled, other;
  const std::string fill = "--fill " + dir_.Path() + "/big.cpi ";
  const std::string tallLine = run(dir_.Path() + "/tall.bdf", alone);
  EXPECT_NE(tallLine.find(" codes without a glyph"), std::string::npos) << tallLine;
  EXPECT_EQ(alone, std::string(16, '\0'));
  EXPECT_EQ(run(fill + dir_.Path() + "/tall.bdf", filled), ", code page 437");
  std::string want;
  for (int r = 0; r < 16; ++r) want += static_cast<char>(Reverse(StoredRow(200, r)));
  EXPECT_EQ(filled, want);
  // Of another height the fill gives nothing.
  EXPECT_EQ(run(fill + dir_.Path() + "/short.bdf", other), run(dir_.Path() + "/short.bdf", other));
}

TEST_F(ImportRun, ContainersGiveAFontPerPageAndSizeAndFoldersTheirFilesInOrder) {
  Write("in/EGA.CPI", Cpi({{437, 1, {16, 8}}, {850, 1, {14}}}, false));
  Bytes drFont = Cpi({{437, 1, {16}}}, false);
  std::copy_n(
      "\x7F"
      "DRFONT ",
      8, drFont.begin());
  Write("in/sub/dr.cpi", drFont);
  Write("in/sub/deeper/a.psf", Bytes{0x36, 4, 0, 8});
  std::string text;
  // Fonts found in a folder that cannot be taken are said and counted, and fail nothing.
  EXPECT_EQ(Run(dir_.Path() + "/in -o " + Out(), text), 0);
  // Sorted by path byte by byte: "EGA.CPI" before "sub/".
  const std::string cpi = " from " + dir_.Path() + "/in/EGA.CPI: ";
  const std::string expected =
      "written " + Out() + "/EGA-437-8x16.fnt" + cpi +
      "8x16, code page 437 as the container holds it\n"
      "written " +
      Out() + "/EGA-437-8x8.fnt" + cpi +
      "8x8, code page 437 as the container holds it\n"
      "written " +
      Out() + "/EGA-850-8x14.fnt" + cpi +
      "8x14, code page 850 as the container holds it\n"
      "refused " +
      dir_.Path() +
      "/in/sub/deeper/a.psf: truncated glyph data\n"
      "refused " +
      dir_.Path() +
      "/in/sub/dr.cpi: compressed DR-DOS code page file (DRFONT), "
      "not read\n"
      "summary: 3 written, 2 refused: 1 compressed DR-DOS code page file (DRFONT), not read; "
      "1 truncated glyph data; fontpeek " +
      Out() + " shows them\n";
  EXPECT_EQ(text, expected);
  // The glyphs as the container holds them.
  const Bytes file = ReadAll(Out() + "/EGA-850-8x14.fnt");
  ASSERT_EQ(file.size(), 5u + 256 * 14);
  EXPECT_EQ(file[5 + 65 * 14 + 3], Reverse(StoredRow(65, 3)));

  // Mapped to another page, the name says both.
  EXPECT_EQ(Run("--codepage 866 " + dir_.Path() + "/in/EGA.CPI -o " + Out(), text), 0) << text;
  EXPECT_NE(text.find("/EGA-850-8x14-866.fnt" + cpi + "8x14, code page 866, "), std::string::npos)
      << text;
  // --name names one output.
  EXPECT_EQ(Run("--name x.fnt " + dir_.Path() + "/in/EGA.CPI -o " + Out(), text), 1);
  EXPECT_NE(text.find("--name names one output"), std::string::npos) << text;
  EXPECT_FALSE(fs::exists(Out() + "/x.fnt"));
}

// Two fonts of one page and size in one container get one name: the second is said to be
// what it is, a copy of the first or another font of the file.
TEST_F(ImportRun, AContainersSecondFontOfOnePageAndSizeIsToldApart) {
  Bytes same = Cpi({{437, 1, {16, 16}}}, false);
  Bytes other = same;
  other.back() ^= 0xFF;  // the last row of the second font's last glyph
  const std::string cpi = dir_.Path() + "/in/two.cpi";
  for (const auto& [bytes, line] :
       {std::pair{same, "duplicate " + cpi +
                            ", code page 437: the same font as another of this "
                            "file's, " +
                            Out() + "/two-437-8x16.fnt\n"},
        std::pair{other, "refused " + cpi +
                             ", code page 437: another font of this file, of the "
                             "same code page and size, was written as "
                             "two-437-8x16.fnt\n"}}) {
    fs::remove_all(Out());
    Write("in/two.cpi", bytes);
    std::string text;
    EXPECT_EQ(Run(cpi + " -o " + Out(), text), bytes == same ? 0 : 1) << text;
    EXPECT_NE(text.find(line), std::string::npos) << text;
    EXPECT_EQ(text.find("another input"), std::string::npos) << text;
    EXPECT_EQ(ReadAll(Out() + "/two-437-8x16.fnt").size(), 4101u);
  }
}

// Each row of a test glyph lit in full width; the cell as the tool writes it, '#' for a row
// of the glyph, '.' for a blank row.
std::string RowsOf(const Bytes& file, int cell, int code) {
  std::string rows;
  for (int r = 0; r < cell; ++r) rows += file[5 + code * cell + r] != 0 ? '#' : '.';
  return rows;
}

TEST_F(ImportRun, EverySizeThatFitsGoesToTheNextCellByOneRule) {
  // A PSF2 font of every glyph lit in all its rows and `width` columns.
  auto psf2 = [](std::uint32_t width, std::uint32_t height) {
    Bytes d(32 + 256 * height, static_cast<std::uint8_t>(0xFF));
    const std::uint32_t header[8] = {0x864AB572u, 0, 32, 0, 256, height, height, width};
    std::memcpy(d.data(), header, sizeof header);
    return d;
  };
  // A BDF font whose glyph 65 fills its box of `height` rows, `descent` of them below the
  // baseline.
  auto bdf = [](int height, int descent) {
    const std::string box = "8 " + std::to_string(height) + " 0 " + std::to_string(-descent);
    std::string out = "STARTFONT 2.1\nFONTBOUNDINGBOX " + box + "\nSTARTCHAR A\nENCODING 65\nBBX " +
                      box + "\nBITMAP\n";
    for (int r = 0; r < height; ++r) out += "FF\n";
    out += "ENDCHAR\nENDFONT\n";
    return Bytes(out.begin(), out.end());
  };
  struct Case {
    const char* name;
    Bytes font;
    int cell;
    const char* rows;  // of glyph 65
    const char* line;  // what the written line says after the cell
  };
  const Case cases[] = {
      {"PSF 12 rows: centred", psf2(8, 12), 14, ".############.", ", padded from 8x12"},
      {"PSF 15 rows: the odd row below", psf2(8, 15), 16, "###############.", ", padded from 8x15"},
      {"PSF 6 rows", psf2(8, 6), 8, ".######.", ", padded from 8x6"},
      {"PSF 1 row", psf2(8, 1), 8, "...#....", ", padded from 8x1"},
      {"PSF 5 wide: at the left", psf2(5, 16), 16, "################", ", padded from 5x16"},
      {"BDF 12 rows: the baseline kept", bdf(12, 3), 14, "..############", ", padded from 8x12"},
      {"BDF 10 rows", bdf(10, 2), 14, "....##########", ", padded from 8x10"},
      {"BDF 16 rows: as it is", bdf(16, 4), 16, "################", ", its first"},
  };
  for (const auto& c : cases) {
    fs::remove_all(Out());
    fs::create_directories(Out());
    Write("font", c.font);
    std::string text;
    ASSERT_EQ(Run(dir_.Path() + "/font -o " + Out(), text), 0) << c.name << "\n" << text;
    // An X11 font's name carries its form.
    const std::string name = std::string(c.name).rfind("BDF", 0) == 0 ? "font-bdf.fnt" : "font.fnt";
    const std::string head = "written " + Out() + "/" + name + " from " + dir_.Path() +
                             "/font: 8x" + std::to_string(c.cell);
    EXPECT_EQ(text.rfind(head + c.line, 0), 0u) << c.name << "\n" << text;
    const Bytes file = ReadAll(Out() + "/" + name);
    ASSERT_EQ(file.size(), 5u + 256u * c.cell) << c.name;
    EXPECT_EQ(RowsOf(file, c.cell, 65), c.rows) << c.name;
    // Pixels right of a narrow font's width stay blank.
    if (std::string(c.name).find("wide") != std::string::npos) {
      EXPECT_EQ(file[5 + 65 * 16], 0x1F);
    }
  }
  // Wider than 8 or taller than 16: refused, saying so.
  for (const auto& [font, why] : {std::pair{psf2(9, 16), "glyphs of 9x16: wider than 8 pixels"},
                                  std::pair{psf2(8, 17), "glyphs of 8x17: taller than 16 rows"}}) {
    Write("font", font);
    std::string text;
    EXPECT_EQ(Run(dir_.Path() + "/font -o " + Out(), text), 1);
    EXPECT_NE(text.find(why), std::string::npos) << text;
  }
}

// Stored row r of test glyph g (leftmost pixel in the high bit): no two glyphs alike, none blank.
std::uint8_t TestRow(std::size_t g, int r) {
  return static_cast<std::uint8_t>(r == 0 ? (g & 0xFF) : r == 1 ? (0x80 | g >> 8) : 0x18 + r);
}

// An 8x8 PSF2 font whose glyph g shows the characters names[g] (as many glyphs as names).
Bytes NamedPsf2(const std::vector<std::vector<std::uint32_t>>& names) {
  const auto count = static_cast<std::uint32_t>(names.size());
  Bytes d(32, 0);
  const std::uint32_t header[8] = {0x864AB572u, 0, 32, 1, count, 8, 8, 8};
  std::memcpy(d.data(), header, sizeof header);
  for (std::size_t g = 0; g < count; ++g) {
    for (int r = 0; r < 8; ++r) d.push_back(TestRow(g, r));
  }
  for (const auto& glyph : names) {
    for (std::uint32_t cp : glyph) PutUtf8(d, cp);
    d.push_back(0xFF);
  }
  return d;
}

// An 8x8 BDF font of the charset given, its glyph at each encoding the test glyph of that number.
Bytes CharsetBdf(const std::string& registry, const std::string& encoding,
                 const std::vector<int>& encodings) {
  std::string out =
      "STARTFONT 2.1\nFONTBOUNDINGBOX 8 8 0 0\nSTARTPROPERTIES 2\nCHARSET_REGISTRY \"" + registry +
      "\"\nCHARSET_ENCODING \"" + encoding + "\"\nENDPROPERTIES\n";
  char row[8];
  for (int e : encodings) {
    out += "STARTCHAR g\nENCODING " + std::to_string(e) + "\nBBX 8 8 0 0\nBITMAP\n";
    for (int r = 0; r < 8; ++r) {
      std::snprintf(row, sizeof row, "%02X\n", TestRow(static_cast<std::size_t>(e), r));
      out += row;
    }
    out += "ENDCHAR\n";
  }
  out += "ENDFONT\n";
  return Bytes(out.begin(), out.end());
}

// The glyphs each code of an 8x8 output shows: the test glyph's number, -1 blank, -2 other.
std::vector<int> GlyphsOf(const Bytes& file, std::size_t glyphs) {
  std::vector<int> out;
  for (int code = 0; code < 256 && file.size() == 5u + 256 * 8; ++code) {
    int found = -2;
    bool blank = true;
    for (int r = 0; r < 8; ++r) blank = blank && file[5 + code * 8 + r] == 0;
    for (std::size_t g = 0; g < glyphs && !blank && found == -2; ++g) {
      bool same = true;
      for (int r = 0; r < 8; ++r) same = same && file[5 + code * 8 + r] == Reverse(TestRow(g, r));
      if (same) found = static_cast<int>(g);
    }
    out.push_back(blank ? -1 : found);
  }
  return out;
}

// The page a font goes to and the glyph each code takes, on small fonts: where Unicode tables
// and charsets meet the code pages.
TEST_F(ImportRun, EachCodeShowsTheFontsOwnGlyphOfItsCharacterOrNone) {
  using text::CodePage;
  using text::CodePageToUnicode;
  auto page = [](CodePage p, int code) {
    return CodePageToUnicode(p, static_cast<std::uint8_t>(code));
  };
  // 857's order, codes 1-31 and 127 named as the control characters (as kbd's cp857 fonts are).
  std::vector<std::vector<std::uint32_t>> cp857(256);
  for (int c = 1; c < 256; ++c) {
    cp857[c] = {c < 32 || c == 127 ? static_cast<std::uint32_t>(c) : page(CodePage::k857, c)};
  }
  // ASCII on glyphs 100-194 (not in any page's order); 'A' also on glyph 65 and glyph 3, 'B' on
  // glyphs 5 and 6: code 65 shows glyph 65 (at its own code), code 66 glyph 5 (the first).
  std::vector<std::vector<std::uint32_t>> ascii(200);
  for (std::uint32_t c = 32; c < 127; ++c) ascii[100 + c - 32] = {c};
  ascii[100 + 'A' - 32].clear();
  ascii[100 + 'B' - 32].clear();
  ascii[3] = {'A'};
  ascii[5] = {'B'};
  ascii[6] = {'B'};
  ascii[65] = {'A'};
  auto withLetters = [](std::uint32_t first, int count, std::vector<std::uint32_t> more = {}) {
    std::vector<std::vector<std::uint32_t>> names;
    for (std::uint32_t c = 32; c < 127; ++c) names.push_back({c});
    for (int i = 0; i < count; ++i) names.push_back({first + static_cast<std::uint32_t>(i)});
    for (std::uint32_t cp : more) names.push_back({cp});
    return names;
  };
  std::vector<std::uint32_t> greek;  // 24 Greek capitals
  for (std::uint32_t cp = 0x391; greek.size() < 24; ++cp) {
    if (cp != 0x3A2) greek.push_back(cp);
  }
  std::vector<std::uint32_t> latin;  // 40 Latin-1 letters
  for (std::uint32_t cp = 0xC0; latin.size() < 40; ++cp) {
    if (cp != 0xD7) latin.push_back(cp);
  }
  // Every character of 437, then the Latin-1 letters, or then the Hebrew letters.
  auto pc437And = [&](std::uint32_t from, std::uint32_t to) {
    std::vector<std::vector<std::uint32_t>> names;
    for (int c = 1; c < 256; ++c) names.push_back({page(CodePage::k437, c)});
    for (std::uint32_t cp = from; cp <= to; ++cp) names.push_back({cp});
    return names;
  };
  // Every character of 437 but the one at code.
  auto pc437Less = [&](int code) {
    std::vector<std::vector<std::uint32_t>> names;
    for (int c = 1; c < 256; ++c) {
      if (c != code) names.push_back({page(CodePage::k437, c)});
    }
    return names;
  };
  // Cyrillic look-alikes named on the ASCII glyphs of their Latin twins, as console fonts do.
  auto lookAlikes = [&] {
    auto names = withLetters(0xC0, 20);
    const std::string twins = "ABEKMHOPCTXaeopcyx";
    const std::u32string cyrillic = U"АВЕКМНОРСТХаеорсух";
    for (std::size_t i = 0; i < twins.size(); ++i) {
      names[static_cast<std::size_t>(twins[i] - 32)].push_back(cyrillic[i]);
    }
    return names;
  }();
  // Arabic letters, and as many of 864's presentation forms of them.
  std::vector<std::uint32_t> forms;
  for (int c = 0x80; c < 256; ++c) {
    if (page(CodePage::k864, c) >= 0xFE70) forms.push_back(page(CodePage::k864, c));
  }
  std::vector<std::uint32_t> mixed = latin;  // 62 Latin-1 letters
  for (std::uint32_t cp = 0xE9; cp <= 0xFF; ++cp) {
    if (cp != 0xF7) mixed.push_back(cp);
  }
  std::vector<std::vector<std::uint32_t>> braille, privateUse;
  for (std::uint32_t i = 0; i < 256; ++i) {
    braille.push_back({0x2800 + i});
    privateUse.push_back({0xE000 + i});
  }
  // A .hex of braille whose only other glyph is a blank space.
  std::string brailleHex = "0020:" + std::string(32, '0') + "\n";
  for (int i = 1; i < 64; ++i) {
    char line[8];
    std::snprintf(line, sizeof line, "%04X:", 0x2800 + i);
    brailleHex += line + std::string(32, '1') + "\n";
  }
  struct Case {
    const char* name;
    Bytes font;
    const char* args;
    const char* line;                        // a part of the written line, or of the refusal
    std::vector<std::pair<int, int>> codes;  // code -> glyph (-1 blank) in the output
  };
  const Case cases[] = {
      {"in its page's order: byte for byte",
       NamedPsf2(cp857),
       "",
       "f-857.fnt: 8x8, code page 857, in that page's order\n",
       {{1, 1}, {20, 20}, {31, 31}, {127, 127}, {128, 128}, {255, 255}}},
      {"ASCII only: ties go to 437",
       NamedPsf2(ascii),
       "",
       "f-437.fnt: 8x8, code page 437, ",
       {{33, 101}, {65, 65}, {66, 5}, {67, 135}, {1, -1}}},
      {"a character on two glyphs",
       NamedPsf2(ascii),
       "--codepage 850",
       "f-850.fnt",
       {{65, 65}, {66, 5}}},
      {"ASCII only in ISO8859-1: ties go to its charset",
       CharsetBdf("ISO8859", "1", {65, 66, 97}),
       "",
       "f-iso8859-1.fnt: 8x8, code page iso8859-1",
       {{65, 65}, {97, 97}}},
      {"ASCII only in KOI8-R", CharsetBdf("KOI8", "R", {65, 66, 97}), "", "f-koi8-r.fnt", {}},
      {"a charset's own glyphs at 0-31 and 127 stay",
       CharsetBdf("ISO8859", "5", {1, 25, 65, 127, 0xB0}),
       "--codepage 1251",
       "f-bdf-1251.fnt: 8x8, code page 1251, 249 codes without a glyph, 3 own glyphs at codes "
       "0-31 and 127",
       {{1, 1}, {25, 25}, {127, 127}, {65, 65}, {0xC0, 0xB0}, {2, -1}}},
      {"--codepage own: a charset's font in its charset's page",
       CharsetBdf("ISO8859", "5", {1, 65, 0xB0}),
       "--codepage own",
       "f-iso8859-5.fnt",
       {{1, 1}, {0xB0, 0xB0}}},
      {"--codepage own: a Unicode font in its order",
       NamedPsf2(ascii),
       "--codepage own,437",
       "f.fnt: 8x8, its first 256 glyphs in order (--codepage own)\n",
       {{3, 3}, {101, 101}}},
      {"Georgian letters: the font's order",
       NamedPsf2(withLetters(0x10D0, 33)),
       "",
       "f.fnt: 8x8, its first 256 glyphs in order (its Georgian letters are in no code page "
       "known here)\n",
       {{0, 0}, {100, 100}, {127, 127}, {128, -1}}},
      {"braille: the font's order",
       NamedPsf2(braille),
       "",
       "f.fnt: 8x8, its first 256 glyphs in order (its characters are in no code page known "
       "here)\n",
       {{0, 0}, {1, 1}, {255, 255}}},
      // Letters the page lacks of a script it shows some of are no word's worth (862 has á).
      {"Hebrew and more Latin letters: the Hebrew page, and no word of the Latin one",
       NamedPsf2(withLetters(0x05D0, 27, latin)),
       "",
       "f-862.fnt: 8x8, code page 862, 130 codes without a glyph\n",
       {{0x80, 95}, {0x9A, 95 + 26}, {0xA0, 95 + 27 + 0xE1 - 0xC0 - 1}}},
      // A script the page shows none of is.
      {"Cyrillic and Greek letters: a Cyrillic page, and a word of the Greek one",
       NamedPsf2(withLetters(0x0410, 64, greek)),
       "",
       "f-iso8859-5.fnt: 8x8, code page iso8859-5, 64 codes without a glyph; --codepage "
       "iso8859-5,737 adds its Greek letters\n",
       {{0xB0, 95}, {0x80, -1}}},
      {"... but not where the pages are asked for",
       NamedPsf2(withLetters(0x0410, 64, greek)),
       "--codepage 866",
       "f-866.fnt: 8x8, code page 866, 96 codes without a glyph\n",
       {{0x80, 95}}},
      {"Latin letters only: a page shown whole first",
       NamedPsf2(pc437And(0xA0, 0xFF)),
       "",
       "f-437.fnt: 8x8, code page 437",
       {{1, 0}, {0x80, 0x7F}}},
      {"Hebrew letters: their page, though 437 is shown whole too",
       NamedPsf2(pc437And(0x5D0, 0x5EA)),
       "",
       "f-862.fnt: 8x8, code page 862",
       {{0x80, 255}, {0xA0, 0xA0 - 1}}},
      {"Cyrillic look-alikes on Latin glyphs are no Cyrillic letters",
       NamedPsf2(lookAlikes),
       "",
       "f-iso8859-1.fnt",
       {}},
      {"5 Greek and 15 Latin letters are no script: most codes",
       NamedPsf2(
           withLetters(0, 0, {0x3C8, 0x3C9, 0x3BE, 0x3BB, 0x3BA, 0xC7, 0xFC, 0xE9, 0xE2, 0xE4,
                              0xE0,  0xE5,  0xE7,  0xEA,  0xEB,  0xE8, 0xEF, 0xEE, 0xEC, 0xC4})),
       "",
       "f-437.fnt",
       {}},
      {"16 Greek letters among 100 Latin ones are no script",
       NamedPsf2(withLetters(0x100, 100,
                             {0x3B1, 0x3B2, 0x3B3, 0x3B4, 0x3B5, 0x3B6, 0x3B7, 0x3B8, 0x3B9, 0x3BA,
                              0x3BB, 0x3BC, 0x3BD, 0x3BE, 0x3BF, 0x3C0})),
       "",
       "f-iso8859-2.fnt",
       {}},
      {"presentation forms are no letters",
       NamedPsf2(withLetters(0x627, 20, forms)),
       "",
       "f-iso8859-6.fnt",
       {}},
      {"a third of the letters in no page: the font's order",
       NamedPsf2(withLetters(0x10D0, 31, mixed)),
       "",
       "f.fnt: 8x8, its first 256 glyphs in order",
       {}},
      {"one code left blank is one code",
       NamedPsf2(pc437Less(0xDB)),
       "--codepage 437",
       "f-437.fnt: 8x8, code page 437, 1 code without a glyph",
       {{0xDA, 0xD9}, {0xDB, -1}, {0xDC, 0xDA}}},
      {"a look-alike of the font's own, counted",
       NamedPsf2(withLetters(0x25B6, 1)),
       "",
       "f-437.fnt: 8x8, code page 437, 159 codes without a glyph, 1 from a look-alike\n",
       {{16, 95}, {17, -1}}},
      {"private use only",
       NamedPsf2(privateUse),
       "",
       "no glyph of it lands on a code of code page 437 (nor of any page known here)",
       {}},
      {"braille and a blank space: blank on its page, wherever the blank comes from",
       Bytes(brailleHex.begin(), brailleHex.end()),
       "",
       "every glyph it gives code page 437 is blank",
       {}},
      {"ISO8859-1 encodings beyond 255 only",
       CharsetBdf("ISO8859", "1", {0x400, 0x401}),
       "",
       "every glyph it can place is blank",
       {}},
  };
  for (const auto& c : cases) {
    fs::remove_all(Out());
    fs::create_directories(Out());
    Write("f", c.font);
    std::string text;
    const int status = Run(std::string(c.args) + " " + dir_.Path() + "/f -o " + Out(), text);
    // The lines name their input: "written OUT/f-857.fnt from IN/f: ..." reads "OUT/f-857.fnt: ".
    for (auto at = text.find(" from " + dir_.Path() + "/f:"); at != std::string::npos;
         at = text.find(" from " + dir_.Path() + "/f:")) {
      text.erase(at, 6 + dir_.Path().size() + 2);
    }
    EXPECT_NE(text.find(c.line), std::string::npos) << c.name << "\n" << text;
    EXPECT_LE(testing_support::LongestLineBesidePaths(text).first, 160u) << c.name << "\n" << text;
    if (text.rfind("refused ", 0) == 0) {
      EXPECT_EQ(status, 1) << c.name;
      EXPECT_TRUE(fs::is_empty(Out())) << c.name;
      continue;
    }
    EXPECT_EQ(status, 0) << c.name << "\n" << text;
    const auto name = text.substr(text.find(Out()) + Out().size() + 1,
                                  text.find(".fnt:") + 4 - text.find(Out()) - Out().size() - 1);
    const auto shown = GlyphsOf(ReadAll(Out() + "/" + name), 300);
    ASSERT_EQ(shown.size(), 256u) << c.name << ": " << name;
    for (const auto& [code, glyph] : c.codes) {
      EXPECT_EQ(shown[code], glyph) << c.name << ", code " << code;
    }
  }
}

// Regular, bold and oblique fonts of one folder and charset go to one page, chosen from their
// letters together; any other difference of name, folder or charset keeps each font's own page.
TEST_F(ImportRun, TheStylesOfAFamilyShareOnePage) {
  auto withLetters = [](std::uint32_t first, int count) {
    std::vector<std::vector<std::uint32_t>> names;
    for (std::uint32_t c = 32; c < 127; ++c) names.push_back({c});
    for (int i = 0; i < count; ++i) names.push_back({first + static_cast<std::uint32_t>(i)});
    return NamedPsf2(names);
  };
  const Bytes latin = withLetters(0xC0, 40);      // alone: a Latin page
  const Bytes cyrillic = withLetters(0x410, 64);  // alone: a Cyrillic page
  const Bytes half = withLetters(0x410, 32);      // alone: a Cyrillic page
  std::vector<int> codes;
  for (int e = 65; e < 256; ++e) codes.push_back(e);
  const Bytes iso1 = CharsetBdf("ISO8859", "1", codes), iso5 = CharsetBdf("ISO8859", "5", codes);
  struct Case {
    const char* name;
    std::vector<std::pair<const char*, const Bytes*>> files;
    const char* args;
    std::vector<const char*> outputs;  // the names written, in order
    const char* line;                  // in every line written, or in none where ""
  };
  const Case cases[] = {
      {"three styles: one page, each line naming the others",
       {{"in/t8.psf", &latin}, {"in/t8B.psf", &cyrillic}, {"in/tBold8O.psf", &half}},
       "",
       {"t8-iso8859-5", "t8B-iso8859-5", "tBold8O-iso8859-5"},
       " (its family's: "},
      {"Italic and Oblique words",
       {{"in/x-16.psf", &latin}, {"in/x-Italic-16.psf", &cyrillic}, {"in/xOblique16.psf", &half}},
       "",
       {"x-16-iso8859-5", "x-Italic-16-iso8859-5", "xOblique16-iso8859-5"},
       " (its family's: "},
      {"another letter than a style's",
       {{"in/t8.psf", &latin}, {"in/t8A.psf", &cyrillic}},
       "",
       {"t8-iso8859-1", "t8A-iso8859-5"},
       ""},
      {"a style's letter not after the size",
       {{"in/tB.psf", &cyrillic}, {"in/t.psf", &latin}},
       "",
       {"t-iso8859-1", "tB-iso8859-5"},
       ""},
      {"two charsets",
       {{"in/c8.bdf", &iso1}, {"in/c8B.bdf", &iso5}},
       "",
       {"c8-bdf-iso8859-1", "c8B-bdf-iso8859-5"},
       ""},
      {"two folders",
       {{"in/a/t8.psf", &latin}, {"in/b/t8B.psf", &cyrillic}},
       "",
       {"t8-iso8859-1", "t8B-iso8859-5"},
       ""},
      {"pages asked",
       {{"in/t8.psf", &latin}, {"in/t8B.psf", &cyrillic}},
       "--codepage 1252",
       {"t8-1252", "t8B-1252"},
       ""},
  };
  for (const auto& c : cases) {
    fs::remove_all(dir_.Path() + "/in");
    fs::remove_all(Out());
    fs::create_directories(Out());
    for (const auto& [name, bytes] : c.files) Write(name, *bytes);
    std::string text;
    EXPECT_EQ(Run(std::string(c.args) + " " + dir_.Path() + "/in -o " + Out(), text), 0)
        << c.name << "\n"
        << text;
    std::istringstream lines(text);
    std::vector<std::string> written;
    for (std::string line; std::getline(lines, line);) {
      if (line.rfind("written ", 0) != 0) continue;
      const auto from = line.find(".fnt from ");
      written.push_back(line.substr(8 + Out().size() + 1, from - 8 - Out().size() - 1));
      const bool says = *c.line != 0 && line.find(c.line) != std::string::npos;
      EXPECT_EQ(says, *c.line != 0) << c.name << "\n" << line;
    }
    EXPECT_LE(testing_support::LongestLineBesidePaths(text).first, 160u) << c.name << "\n" << text;
    std::sort(written.begin(), written.end());
    EXPECT_EQ(written, std::vector<std::string>(c.outputs.begin(), c.outputs.end()))
        << c.name << "\n"
        << text;
  }
  // Each line names the others (the last case's folder again, in the first case's files).
  fs::remove_all(dir_.Path() + "/in");
  for (const auto& [name, bytes] : cases[0].files) Write(name, *bytes);
  std::string text;
  Run(dir_.Path() + "/in -o " + Out() + "/again", text);
  EXPECT_NE(text.find("/in/t8.psf: 8x8, code page iso8859-5 (its family's: t8B, tBold8O), "),
            std::string::npos)
      << text;
}

// The console and X11 forms of one font, with other glyphs, are two fonts under two names: no
// refusal, and no line advises --force over a font the run wrote.
TEST_F(ImportRun, TheFormsOfOneFontNeverMeet) {
  std::vector<std::vector<std::uint32_t>> ascii;
  std::vector<int> codes;
  for (std::uint32_t c = 32; c < 127; ++c) {
    ascii.push_back({c});
    codes.push_back(static_cast<int>(c) + 1);  // other glyphs than the PSF's
  }
  Write("in/spleen-8x8.psfu", NamedPsf2(ascii));
  Write("in/spleen-8x8.bdf", CharsetBdf("ISO10646", "1", codes));
  Write("in/spleen-8x8.pcf", CharsetBdf("ISO10646", "1", codes));  // as its BDF, once
  std::string text;
  EXPECT_EQ(Run(dir_.Path() + "/in -o " + Out(), text), 0) << text;
  EXPECT_NE(text.find(", 0 refused"), std::string::npos) << text;
  EXPECT_EQ(text.find("--force"), std::string::npos) << text;
  std::set<std::string> names;
  for (const auto& entry : testing_support::FolderEntries(Out())) {
    names.insert(entry.path().filename().string());
  }
  EXPECT_EQ(names, (std::set<std::string>{"spleen-8x8-437.fnt", "spleen-8x8-bdf-437.fnt"})) << text;
  EXPECT_NE(text.find("duplicate " + dir_.Path() + "/in/spleen-8x8.pcf: the same font as"),
            std::string::npos)
      << text;
}

// A fill gives glyphs, never the page: a font goes where it goes alone, under the same name.
TEST_F(ImportRun, AFillNeverChangesThePage) {
  std::vector<std::vector<std::uint32_t>> cyrillic, pc866;
  for (std::uint32_t c = 32; c < 127; ++c) cyrillic.push_back({c});
  for (std::uint32_t c = 0x410; c < 0x450; ++c) cyrillic.push_back({c});
  for (int c = 1; c < 256; ++c) {
    pc866.push_back({text::CodePageToUnicode(text::CodePage::k866, static_cast<std::uint8_t>(c))});
  }
  Write("f.psf", NamedPsf2(cyrillic));
  Write("fill.psf", NamedPsf2(pc866));  // with it, 866 would show every code
  std::string alone, filled;
  EXPECT_EQ(Run(dir_.Path() + "/f.psf -o " + Out() + "/alone", alone), 0) << alone;
  EXPECT_EQ(
      Run("--fill " + dir_.Path() + "/fill.psf " + dir_.Path() + "/f.psf -o " + Out() + "/filled",
          filled),
      0)
      << filled;
  EXPECT_NE(alone.find("/alone/f-iso8859-5.fnt from "), std::string::npos) << alone;
  EXPECT_NE(filled.find("/filled/f-iso8859-5.fnt from "), std::string::npos) << filled;
}

TEST_F(ImportRun, HelpTellsFormsPagesAndNamesAndVersionTheVersion) {
  std::string text;
  EXPECT_EQ(Run("--help", text), 0);
  for (const char* part : {"PSF",
                           "BDF",
                           "PCF",
                           ".cpi",
                           ".cp",
                           "DRFONT",
                           "raw",
                           "koi8-u",
                           "iso8859-16",
                           "1258",
                           "737",
                           "less",
                           ".gz",
                           "EGA-437-8x16.fnt",
                           "unchanged",
                           "never over an input",
                           "--codepage auto",
                           "baseline",
                           "--codepage own",
                           "byte for byte",
                           "borrowed",
                           "codes 0-31 and 127",
                           "lands"}) {
    EXPECT_NE(text.find(part), std::string::npos) << part;
  }
  EXPECT_EQ(Run("--version", text), 0);
  EXPECT_EQ(text.rfind("fontpeek-import ", 0), 0u) << text;
  EXPECT_EQ(Run("--c-table x -o y", text), 2);  // the data generator's, not the user's
}

}  // namespace

// ---- Options and folder inputs held where the user meets them: the built tool on a small
// folder.
namespace {

// A fill serves only inputs of its own cell height, whichever of a container's fonts comes
// first: a container whose first font is 8 rows high must not lend it to a 16-row input.
TEST_F(ImportRun, AFillOfAnotherCellHeightChangesNothing) {
  const std::string bdf =
      "STARTFONT 2.1\nFONTBOUNDINGBOX 8 16 0 -4\nSTARTPROPERTIES 1\n"
      "CHARSET_REGISTRY \"ISO10646\"\nENDPROPERTIES\nSTARTCHAR A\nENCODING 65\nBBX 8 1 0 0\n"
      "BITMAP\nFF\nENDCHAR\nENDFONT\n";
  Write("one.bdf", Bytes(bdf.begin(), bdf.end()));
  Write("other.cpi", Cpi({{437, 1, {8, 14}}}, false));
  Write("both.cpi", Cpi({{437, 1, {8, 16}}}, false));
  const std::string args = "--force --codepage 437 " + dir_.Path() + "/one.bdf -o " + Out();
  std::string alone, other, both;
  ASSERT_EQ(Run(args, alone), 0) << alone;
  const Bytes aloneFile = ReadAll(Out() + "/one-bdf-437.fnt");
  ASSERT_EQ(aloneFile.size(), 5u + 256 * 16) << alone;
  ASSERT_NE(alone.find(" codes without a glyph"), std::string::npos) << alone;
  // Each run writes anew, so that its line is the one a first run gives.
  fs::remove(Out() + "/one-bdf-437.fnt");
  EXPECT_EQ(Run("--fill " + dir_.Path() + "/other.cpi " + args, other), 0) << other;
  EXPECT_EQ(other, alone);
  EXPECT_EQ(ReadAll(Out() + "/one-bdf-437.fnt"), aloneFile);
  // The same container with a 16-row font after its 8-row one fills from that font alone.
  fs::remove(Out() + "/one-bdf-437.fnt");
  EXPECT_EQ(Run("--fill " + dir_.Path() + "/both.cpi " + args, both), 0) << both;
  EXPECT_NE(both.find("/one.bdf: 8x16, code page 437\n"), std::string::npos) << both;
  const Bytes filled = ReadAll(Out() + "/one-bdf-437.fnt");
  ASSERT_EQ(filled.size(), 5u + 256 * 16) << both;
  for (int r = 0; r < 16; ++r) {
    EXPECT_EQ(filled[5 + 66 * 16 + r], Reverse(StoredRow(66, r))) << r;
  }
  // The input's own glyph comes first.
  EXPECT_EQ(Bytes(filled.begin() + 5 + 65 * 16, filled.begin() + 5 + 66 * 16),
            Bytes(aloneFile.begin() + 5 + 65 * 16, aloneFile.begin() + 5 + 66 * 16));
}

// A link to a regular font file inside a folder given as input is imported as the file is,
// under the link's name; a link to a folder is walked as the folder is.
TEST_F(ImportRun, LinksToFontFilesInAFolderAreImportedLikeTheFiles) {
  Bytes raw(256 * 16), other(256 * 16);
  for (std::size_t i = 0; i < raw.size(); ++i) raw[i] = static_cast<std::uint8_t>(i * 5);
  for (std::size_t i = 0; i < other.size(); ++i) other[i] = static_cast<std::uint8_t>(i * 3);
  Write("elsewhere/EGA.F16", raw);
  Write("elsewhere/deeper/x.F16", other);
  fs::create_directories(dir_.Path() + "/in");
  fs::create_symlink(dir_.Path() + "/elsewhere/EGA.F16", dir_.Path() + "/in/link.F16");
  fs::create_directory_symlink(dir_.Path() + "/elsewhere/deeper", dir_.Path() + "/in/folder");
  std::string text;
  EXPECT_EQ(Run(dir_.Path() + "/in -o " + Out(), text), 0) << text;
  const std::string in = dir_.Path() + "/in";
  EXPECT_EQ(text, "followed " + in + "/folder: a link to a folder, followed\nwritten " + Out() +
                      "/x-8x16.fnt from " + in +
                      "/folder/x.F16: 8x16, its first 256 glyphs in order (raw without "
                      "character names)\nwritten " +
                      Out() + "/link-8x16.fnt from " + in +
                      "/link.F16: 8x16, its first 256 glyphs in order (raw without "
                      "character names)\nsummary: 2 written, 0 refused; fontpeek " +
                      Out() + " shows them\n");
  fs::create_directories(dir_.Path() + "/direct");
  EXPECT_EQ(Run(dir_.Path() + "/elsewhere/EGA.F16 -o " + dir_.Path() + "/direct", text), 0);
  EXPECT_EQ(ReadAll(Out() + "/link-8x16.fnt"), ReadAll(dir_.Path() + "/direct/EGA-8x16.fnt"));
}

}  // namespace

namespace {

// Of several fills, and of a container's fonts, the first that has the character wins: "¥" is
// code 0x9D of code page 437 and 0xBE of 850, so the glyph shows which font lent it.
TEST_F(ImportRun, TheFirstFillThatHasTheCharacterWins) {
  const std::string bdf =
      "STARTFONT 2.1\nFONTBOUNDINGBOX 8 16 0 -4\nSTARTPROPERTIES 1\n"
      "CHARSET_REGISTRY \"ISO10646\"\nENDPROPERTIES\nSTARTCHAR A\nENCODING 65\nBBX 8 1 0 0\n"
      "BITMAP\nFF\nENDCHAR\nENDFONT\n";
  Write("one.bdf", Bytes(bdf.begin(), bdf.end()));
  Write("437.cpi", Cpi({{437, 1, {16}}}, false));
  Write("850.cpi", Cpi({{850, 1, {16}}}, false));
  Write("437-850.cpi", Cpi({{437, 1, {16}}, {850, 1, {16}}}, false));
  Write("850-437.cpi", Cpi({{850, 1, {16}}, {437, 1, {16}}}, false));
  struct Case {
    const char* name;
    std::string fills;
    int glyph;  // the fill's glyph that code 0x9D shows
  };
  const std::string d = dir_.Path();
  const Case cases[] = {
      {"437 given first", "--fill " + d + "/437.cpi --fill " + d + "/850.cpi", 0x9D},
      {"850 given first", "--fill " + d + "/850.cpi --fill " + d + "/437.cpi", 0xBE},
      {"a container holding 437 first", "--fill " + d + "/437-850.cpi", 0x9D},
      {"a container holding 850 first", "--fill " + d + "/850-437.cpi", 0xBE},
  };
  for (const auto& c : cases) {
    std::string text;
    ASSERT_EQ(Run("--force --codepage 437 " + c.fills + " " + d + "/one.bdf -o " + Out(), text), 0)
        << c.name << "\n"
        << text;
    const Bytes file = ReadAll(Out() + "/one-bdf-437.fnt");
    ASSERT_EQ(file.size(), 5u + 256 * 16) << c.name;
    for (int r = 0; r < 16; ++r) {
      EXPECT_EQ(file[5 + 0x9D * 16 + r], Reverse(StoredRow(c.glyph, r))) << c.name << " row " << r;
    }
  }
}

}  // namespace

namespace {

// A BDF font's charset names its characters: ISO10646 as Unicode, ISO8859-N and KOI8-R through
// that code page (codes below 32 there are no PC symbols), any other by position. One lit glyph,
// written for code page 1251, lands on the code that shows its character.
TEST_F(ImportRun, ABdfCharsetNamesTheCharacters) {
  struct Case {
    const char* name;
    const char* registry;
    const char* encoding;
    std::vector<int> encodings;  // each glyph lit
    std::vector<int> codes;      // the codes of 1251 whose glyphs are lit
  };
  const Case cases[] = {
      {"ISO10646: U+0410", "ISO10646", "1", {0x410}, {0xC0}},
      {"ISO8859-5: 0xB0 is А", "ISO8859", "5", {0xB0}, {0xC0}},
      {"KOI8-R: 0xE1 is А", "KOI8", "R", {0xE1}, {0xC0}},
      {"ISO8859-1: 0x01 keeps the font's own glyph", "ISO8859", "1", {0x01, 0x41}, {0x01, 0x41}},
      {"another charset: by position", "JISX0201.1976", "0", {0xB0, 0x01}, {0x01, 0xB0}},
  };
  for (const auto& c : cases) {
    std::string bdf = std::string("STARTFONT 2.1\nFONTBOUNDINGBOX 8 16 0 -4\nSTARTPROPERTIES 2\n") +
                      "CHARSET_REGISTRY \"" + c.registry + "\"\nCHARSET_ENCODING \"" + c.encoding +
                      "\"\nENDPROPERTIES\n";
    for (int e : c.encodings) {
      bdf += "STARTCHAR g\nENCODING " + std::to_string(e) + "\nBBX 8 1 0 0\nBITMAP\nFF\nENDCHAR\n";
    }
    bdf += "ENDFONT\n";
    fs::remove_all(Out());
    fs::create_directories(Out());
    Write("font.bdf", Bytes(bdf.begin(), bdf.end()));
    std::string text;
    ASSERT_EQ(Run("--codepage 1251 " + dir_.Path() + "/font.bdf -o " + Out(), text), 0)
        << c.name << "\n"
        << text;
    const auto written = testing_support::FolderEntries(Out());
    ASSERT_FALSE(written.empty()) << c.name;
    const Bytes file = ReadAll(written.front().path().string());
    ASSERT_EQ(file.size(), 5u + 256 * 16) << c.name;
    std::vector<int> lit;
    for (int code = 0; code < 256; ++code) {
      bool any = false;
      for (int r = 0; r < 16; ++r) any = any || file[5 + code * 16 + r] != 0;
      if (any) lit.push_back(code);
    }
    EXPECT_EQ(lit, c.codes) << c.name;
  }
}

}  // namespace

namespace {

// What a PCF font must hold together, tried by patching one made by bdftopcf: every glyph's
// bitmap lies inside the bitmaps table, and every encoding names a glyph.
TEST(PcfReader, GlyphsOutsideTheBitmapsAndEncodingsOfNoGlyphAreRefused) {
  if (std::system("command -v bdftopcf >/dev/null") != 0) {
    GTEST_SKIP() << "needs bdftopcf (xfonts-utils)";
  }
  testing_support::TempDir dir;
  const std::string bdf = dir.Path() + "/t.bdf", pcf = dir.Path() + "/t.pcf";
  std::ofstream(bdf) << TestBdf(8, 16, 4);
  // Little-endian throughout, so that the patches below need no byte order.
  ASSERT_EQ(std::system(("bdftopcf -p1 -u1 -l -L -o " + pcf + " " + bdf).c_str()), 0);
  const Bytes made = ReadAll(pcf);
  ASSERT_TRUE(fontlib::ReadFont(made).font);
  auto get32 = [](const Bytes& d, std::size_t at) {
    return static_cast<std::uint32_t>(d.at(at) | d.at(at + 1) << 8 | d.at(at + 2) << 16 |
                                      d.at(at + 3) << 24);
  };
  // The table of contents: a count at 4, then type, format, size and offset of each table.
  auto tableAt = [&](std::uint32_t type) -> std::size_t {
    for (std::uint32_t i = 0; i < get32(made, 4); ++i) {
      if (get32(made, 8 + 16 * i) == type) return get32(made, 8 + 16 * i + 12);
    }
    ADD_FAILURE() << "no table of type " << type;
    return 0;
  };
  const std::size_t bitmaps = tableAt(1 << 3), encodings = tableAt(1 << 5);
  const std::uint32_t glyphs = get32(made, bitmaps + 4);
  Bytes outside = made;  // every glyph's offset far past the bitmaps' data
  for (std::uint32_t i = 0; i < glyphs; ++i) Put32(outside, bitmaps + 8 + 4 * i, 0x7FFFFF00);
  Bytes noGlyph = made;  // the first code's glyph index one past the last glyph
  Put16(noGlyph, encodings + 14, glyphs);
  struct Case {
    const char* name;
    Bytes bytes;
    const char* error;
  };
  const Case cases[] = {
      {"glyphs outside the bitmaps", outside, "PCF: a glyph lies outside the bitmaps"},
      {"an encoding of no glyph", noGlyph, "PCF: an encoding names no glyph"},
  };
  for (const auto& c : cases) {
    const auto read = fontlib::ReadFont(c.bytes);
    EXPECT_FALSE(read.font) << c.name;
    EXPECT_EQ(read.error, c.error) << c.name;
  }
}

}  // namespace

namespace {

// What the forms take without a character table: raw tables of 256 glyphs of 1 to 16 rows, and
// PSF2 fonts of 256 or 512 glyphs (the first 256 kept in order); other counts need a table.
TEST_F(ImportRun, RawTablesAndPsfFontsWithoutATableTakeTheirGlyphCounts) {
  auto psf2 = [](std::uint32_t count) {
    Bytes d(32 + count * 16, 0x18);
    const std::uint32_t header[8] = {0x864AB572u, 0, 32, 0, count, 16, 16, 8};
    std::memcpy(d.data(), header, sizeof header);
    return d;
  };
  struct Case {
    const char* name;
    Bytes bytes;
    int status;
    const char*
        line;  // what the line says after "written OUT/font.fnt from IN: " or "refused IN: "
  };
  const Case cases[] = {
      {"raw, 1 row", Bytes(256, 0x18), 0,
       "8x8, padded from 8x1, its first 256 glyphs in order (raw without character names)"},
      {"raw, 16 rows", Bytes(4096, 0x18), 0,
       "8x16, its first 256 glyphs in order (raw without character names)"},
      {"raw, 17 rows", Bytes(256 * 17, 0x18), 1, "not a font of a known form"},
      {"raw, a byte short", Bytes(255, 0x18), 1, "not a font of a known form"},
      {"PSF2 of 512 glyphs", psf2(512), 0,
       "8x16, its first 256 glyphs in order (PSF2 without character names)"},
      {"PSF2 of 300 glyphs", psf2(300), 1, "300 glyphs without a Unicode table, not 256 or 512"},
  };
  for (const auto& c : cases) {
    fs::remove_all(Out());
    fs::create_directories(Out());
    Write("font", c.bytes);
    std::string text;
    EXPECT_EQ(Run(dir_.Path() + "/font -o " + Out(), text), c.status) << c.name << "\n" << text;
    const std::string head = c.status == 0
                                 ? "written " + Out() + "/font.fnt from " + dir_.Path() + "/font: "
                                 : "refused " + dir_.Path() + "/font: ";
    EXPECT_EQ(text.rfind(head + c.line, 0), 0u) << c.name << "\n" << text;
  }
}

}  // namespace
