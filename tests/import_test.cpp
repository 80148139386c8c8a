// fontpeek-import on real fonts: Debian's console-setup PSF fonts converted to every code page
// and checked glyph by glyph against their own Unicode tables (read here independently), raw
// tables and a BDF made from them, and the table of what it refuses.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <zlib.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <set>

#include "cli/front.h"
#include "cli/output.h"
#include "fontfile/font_file.h"
#include "fontlib/facts.h"
#include "fontlib/font.h"
#include "fontlib/names.h"
#include "test_support.h"

namespace {

namespace fs = std::filesystem;
using fontlib::ReadFont;
using testing_support::TempDir;

const char* kConsoleFonts = "/usr/share/consolefonts";

// A PSF1 font read the simple way: rows as stored (leftmost pixel in the high bit) and its
// Unicode table as code point -> first glyph.
struct Psf1 {
  int height = 0;
  std::vector<std::vector<std::uint8_t>> glyphs;
  std::map<std::uint32_t, std::size_t> first;
  std::vector<std::uint8_t> bytes;
};

Psf1 LoadPsf1(const std::string& path) {
  Psf1 font;
  font.bytes = testing_support::ReadGzip(path);
  const auto& d = font.bytes;
  if (d.size() < 4 || d[0] != 0x36 || d[1] != 0x04) return font;
  const std::size_t count = (d[2] & 1) ? 512 : 256;
  font.height = d[3];
  for (std::size_t g = 0; g < count; ++g) {
    font.glyphs.emplace_back(d.begin() + 4 + g * font.height,
                             d.begin() + 4 + (g + 1) * font.height);
  }
  std::size_t at = 4 + count * font.height, glyph = 0;
  bool sequence = false;
  while (glyph < count && at + 1 < d.size()) {
    const std::uint32_t u = d[at] | d[at + 1] << 8;
    at += 2;
    if (u == 0xFFFF) {
      ++glyph, sequence = false;
    } else if (u == 0xFFFE) {
      sequence = true;
    } else if (!sequence) {
      font.first.emplace(u, glyph);
    }
  }
  return font;
}

std::uint8_t Reverse(std::uint8_t b) {
  std::uint8_t r = 0;
  for (int i = 0; i < 8; ++i) r = static_cast<std::uint8_t>(r | ((b >> i) & 1) << (7 - i));
  return r;
}

std::vector<std::uint8_t> Bytes(const std::string& s) { return {s.begin(), s.end()}; }

std::vector<std::uint8_t> Cat(std::vector<std::uint8_t> a, const std::vector<std::uint8_t>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// A Unicode BDF with an 8x8 cell and one glyph whose lines after STARTCHAR are given.
std::vector<std::uint8_t> Bdf(const std::string& glyph) {
  return Bytes(
      "STARTFONT 2.1\nFONTBOUNDINGBOX 8 8 0 0\nSTARTPROPERTIES 1\nCHARSET_REGISTRY \"ISO10646\"\n"
      "ENDPROPERTIES\nSTARTCHAR a\n" +
      glyph + "ENDCHAR\nENDFONT\n");
}

// A raw table of 256 glyphs of height rows, glyph g's rows all g (as stored: high bit left).
std::vector<std::uint8_t> Raw(int height) {
  std::vector<std::uint8_t> d;
  for (int g = 0; g < 256; ++g) d.insert(d.end(), height, static_cast<std::uint8_t>(g));
  return d;
}

using testing_support::Gzip;

class ImportTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!fs::exists(kConsoleFonts)) GTEST_SKIP() << "console-setup-linux is not installed";
  }
};

TEST_F(ImportTest, PsfIsRemappedGlyphByGlyphToEveryCodePage) {
  for (const char* name : {"FullCyrSlav-VGA16", "Uni2-VGA14", "Uni2-VGA8", "CyrKoi-VGA16"}) {
    const std::string path = std::string(kConsoleFonts) + "/" + name + ".psf.gz";
    const Psf1 reference = LoadPsf1(path);
    ASSERT_GT(reference.height, 0) << name;
    const auto read = fontlib::ReadFontFile(path);
    ASSERT_TRUE(read.font) << name << ": " << read.error;
    for (const char* pageName : {"437", "850", "866", "1251", "1253", "koi8-r"}) {
      const auto page = *text::CodePageByName(pageName);
      const auto converted = fontlib::Convert(*read.font, page);
      ASSERT_EQ(converted.glyphTable.size(), 256u * reference.height);
      int missing = 0;
      for (int code = 0; code < 256; ++code) {
        const std::uint32_t cp = text::CodePageToUnicode(page, static_cast<std::uint8_t>(code));
        const auto found = reference.first.find(cp);
        for (int r = 0; r < reference.height; ++r) {
          const std::uint8_t got = converted.glyphTable[code * reference.height + r];
          if (cp != 0 && found != reference.first.end()) {
            ASSERT_EQ(got, Reverse(reference.glyphs[found->second][r]))
                << name << " page " << pageName << " code " << code << " row " << r;
          }
        }
        // Only look-alikes of the font's own may stand in for characters the font lacks.
        if (cp != 0 && found == reference.first.end()) ++missing;
      }
      EXPECT_LE(converted.missing, missing) << name << " " << pageName;
    }
  }
}

TEST_F(ImportTest, ARawTableIsTheSameGlyphsInTheOtherBitOrder) {
  const Psf1 reference = LoadPsf1(std::string(kConsoleFonts) + "/Uni2-VGA16.psf.gz");
  std::vector<std::uint8_t> raw;
  for (int g = 0; g < 256; ++g)
    raw.insert(raw.end(), reference.glyphs[g].begin(), reference.glyphs[g].end());
  const auto read = ReadFont(raw);
  ASSERT_TRUE(read.font) << read.error;
  const auto converted = fontlib::Convert(*read.font, text::CodePage::k1251);
  EXPECT_FALSE(converted.remapped);  // a raw table names no characters: kept in order
  for (std::size_t i = 0; i < raw.size(); ++i) {
    ASSERT_EQ(converted.glyphTable[i], Reverse(raw[i])) << i;
  }
  const auto file = fontlib::FontFileOf(converted);
  EXPECT_EQ(fontfile::CheckFontFile(file.data(), file.size()), fontfile::FontKind::k8x16);
}

TEST_F(ImportTest, ABdfMadeFromAPsfConvertsToTheSameTable) {
  const std::string path = std::string(kConsoleFonts) + "/FullCyrSlav-VGA14.psf.gz";
  const Psf1 reference = LoadPsf1(path);
  // Where a glyph's first column is empty the BDF gives it a 7-wide box one column in, so that
  // BBX placement is exercised.
  std::string bdf =
      "STARTFONT 2.1\nFONT test\nSIZE 14 75 75\nFONTBOUNDINGBOX 8 14 0 -3\n"
      "STARTPROPERTIES 2\nCHARSET_REGISTRY \"ISO10646\"\nCHARSET_ENCODING \"1\"\n"
      "ENDPROPERTIES\nCHARS " +
      std::to_string(reference.first.size()) + "\n";
  char hex[8];
  for (const auto& [cp, glyph] : reference.first) {
    const auto& rows = reference.glyphs[glyph];
    bool firstColumnEmpty = true;
    for (auto row : rows) firstColumnEmpty = firstColumnEmpty && (row & 0x80) == 0;
    bdf += "STARTCHAR u" + std::to_string(cp) + "\nENCODING " + std::to_string(cp) + "\n";
    bdf += firstColumnEmpty ? "BBX 7 14 1 -3\nBITMAP\n" : "BBX 8 14 0 -3\nBITMAP\n";
    for (auto row : rows) {
      std::snprintf(hex, sizeof hex, "%02X\n", firstColumnEmpty ? (row << 1) & 0xFF : row);
      bdf += hex;
    }
    bdf += "ENDCHAR\n";
  }
  bdf += "ENDFONT\n";
  const auto fromBdf = ReadFont(Bytes(bdf));
  ASSERT_TRUE(fromBdf.font) << fromBdf.error;
  const auto fromPsf = fontlib::ReadFontFile(path);
  ASSERT_TRUE(fromPsf.font);
  for (auto page : {text::CodePage::k1251, text::CodePage::k866}) {
    EXPECT_EQ(fontlib::Convert(*fromBdf.font, page).glyphTable,
              fontlib::Convert(*fromPsf.font, page).glyphTable);
  }
}

TEST(ImportRefusals, WhatIsNotAFontIsRefusedWithItsReason) {
  auto psf1 = [](int mode, int height, std::size_t dataBytes) {
    std::vector<std::uint8_t> d = {0x36, 0x04, static_cast<std::uint8_t>(mode),
                                   static_cast<std::uint8_t>(height)};
    d.resize(4 + dataBytes, 0);
    return d;
  };
  // An 8x16 PSF2 with the given header size field and flags; a Unicode table is appended.
  auto psf2With = [](std::uint32_t headerSize, std::uint32_t flags,
                     std::vector<std::uint8_t> table = {}) {
    std::vector<std::uint8_t> d(32 + 256 * 16, 0x55);
    const std::uint32_t header[8] = {0x864AB572u, 0, headerSize, flags, 256, 16, 16, 8};
    std::memcpy(d.data(), header, sizeof header);
    return Cat(d, table);
  };
  auto psf2 = [](std::uint32_t width, std::uint32_t height) {
    std::vector<std::uint8_t> d(32 + 256 * height * ((width + 7) / 8), 0);
    const std::uint32_t header[8] = {0x864AB572u, 0,    32, 0, 256, height * ((width + 7) / 8),
                                     height,      width};
    std::memcpy(d.data(), header, sizeof header);
    return d;
  };
  struct Case {
    const char* name;
    std::vector<std::uint8_t> bytes;
    const char* reason;
  };
  const Case cases[] = {
      {"empty", {}, "empty"},
      {"text", Bytes("hello, world"), "not a font of a known form"},
      {"raw of another size", std::vector<std::uint8_t>(3000, 0), "not a font of a known form"},
      {"PSF1 17 rows high", psf1(0, 17, 256 * 17), "glyphs of 8x17: taller than 16 rows"},
      {"PSF1 truncated", psf1(0, 16, 1000), "truncated glyph data"},
      {"PSF1 Unicode table missing", psf1(2, 8, 256 * 8), "truncated Unicode table"},
      {"PSF2 9 pixels wide", psf2(9, 16), "glyphs of 9x16: wider than 8 pixels"},
      {"PSF2 huge", psf2(8, 4000), "glyphs of 8x4000"},
      {"BDF 9 wide", Bytes("STARTFONT 2.1\nFONTBOUNDINGBOX 9 16 0 -4\n"), "wider than 8 pixels"},
      {"BDF 17 high", Bytes("STARTFONT 2.1\nFONTBOUNDINGBOX 8 17 0 -4\n"), "taller than 16 rows"},
      {"BDF glyph outside its cell",
       Bytes("STARTFONT 2.1\nFONTBOUNDINGBOX 8 8 0 0\nSTARTCHAR a\nENCODING 65\nBBX 4 4 6 0\n"
             "BITMAP\nF0\nF0\nF0\nF0\nENDCHAR\n"),
       "does not fit"},
      {"BDF without glyphs", Bytes("STARTFONT 2.1\nFONTBOUNDINGBOX 8 8 0 0\nENDFONT\n"),
       "no glyphs"},
      {"BDF truncated bitmap",
       Bytes("STARTFONT 2.1\nFONTBOUNDINGBOX 8 8 0 0\nSTARTCHAR a\nENCODING 65\nBBX 8 8 0 0\n"
             "BITMAP\nFF\n"),
       "truncated BITMAP"},
      // Offsets whose sums overflow an int once placed far outside the cell's rows.
      {"BDF BBX y offset near INT_MIN", Bdf("ENCODING 65\nBBX 8 1 0 -2147483632\nBITMAP\nFF\n"),
       "does not fit"},
      {"BDF BBX x offset INT_MAX", Bdf("ENCODING 65\nBBX 1 1 2147483647 0\nBITMAP\n80\n"),
       "does not fit"},
      {"BDF FONTBOUNDINGBOX offset near INT_MAX",
       Bytes("STARTFONT 2.1\nFONTBOUNDINGBOX 8 16 0 2147483640\nSTARTCHAR a\nENCODING 65\n"
             "BBX 8 1 0 -2147483640\nBITMAP\nFF\nENDCHAR\n"),
       "does not fit"},
      {"BDF number beyond int", Bdf("ENCODING 65\nBBX 8 1 0 2147483648\nBITMAP\nFF\n"),
       "damaged BBX"},
      {"BDF second FONTBOUNDINGBOX",
       Bytes("STARTFONT 2.1\nFONTBOUNDINGBOX 8 8 0 0\nSTARTCHAR a\nENCODING 65\nBBX 8 1 0 0\n"
             "BITMAP\nFF\nENDCHAR\nFONTBOUNDINGBOX 8 16 0 0\nENDFONT\n"),
       "a second FONTBOUNDINGBOX"},
      {"BDF glyph without ENDCHAR before the next",
       Bytes("STARTFONT 2.1\nFONTBOUNDINGBOX 8 8 0 0\nSTARTCHAR a\nENCODING 65\nBBX 8 1 0 0\n"
             "BITMAP\nFF\nSTARTCHAR b\nENCODING 66\nBBX 8 1 0 1\nBITMAP\nFF\nENDCHAR\n"),
       "without ENDCHAR"},
      {"BDF glyph without ENDCHAR at the end",
       Bytes("STARTFONT 2.1\nFONTBOUNDINGBOX 8 8 0 0\nSTARTCHAR a\nENCODING 65\nBBX 8 1 0 0\n"
             "BITMAP\nFF\n"),
       "without ENDCHAR"},
      {"BDF more rows than its BBX", Bdf("ENCODING 65\nBBX 8 1 0 0\nBITMAP\nFF\nFF\n"),
       "more BITMAP rows"},
      {"BDF bitmap row not hex", Bdf("ENCODING 65\nBBX 8 1 0 0\nBITMAP\n-1\n"),
       "damaged BITMAP row"},
      {"BDF encoding cut to 32 bits would be A",
       Bdf("ENCODING 4294967361\nBBX 8 1 0 0\nBITMAP\nFF\n"), "beyond Unicode"},
      {"BDF encoding above U+10FFFF", Bdf("ENCODING 1114112\nBBX 8 1 0 0\nBITMAP\nFF\n"),
       "beyond Unicode"},
      {"BDF encoding beyond any integer",
       Bdf("ENCODING 99999999999999999999\nBBX 8 1 0 0\nBITMAP\nFF\n"), "damaged ENCODING"},
      {"BDF encoding below -1", Bdf("ENCODING -2\nBBX 8 1 0 0\nBITMAP\nFF\n"), "damaged ENCODING"},
      {"PSF2 header size 0", psf2With(0, 0), "damaged PSF2 header"},
      {"PSF2 header size 4", psf2With(4, 0), "damaged PSF2 header"},
      {"PSF2 header size past the end", psf2With(0x7FFFFFFF, 0), "truncated glyph data"},
      {"PSF2 more glyphs than Unicode has characters",
       [] {
         std::vector<std::uint8_t> d(32 + 0x110001, 0);
         const std::uint32_t header[8] = {0x864AB572u, 0, 32, 1, 0x110001, 1, 1, 8};
         std::memcpy(d.data(), header, sizeof header);
         return d;
       }(),
       "1114113 glyphs: more than Unicode has characters"},
      {"PSF2 Unicode beyond U+10FFFF", psf2With(32, 1, {0xF4, 0x90, 0x80, 0x80, 0xFF}),
       "damaged Unicode table"},
      {"gzip with bytes after it", Cat(Gzip(Raw(16)), {0, 0, 0}), "3 bytes after the gzip data"},
  };
  for (const auto& c : cases) {
    const auto read = ReadFont(c.bytes);
    EXPECT_FALSE(read.font) << c.name;
    EXPECT_NE(read.error.find(c.reason), std::string::npos) << c.name << ": " << read.error;
  }
}

TEST(ImportReaders, TakeWhatTheyCanVouchFor) {
  const auto raw = Raw(16);
  auto glyphRow = [](const fontlib::ReadResult& read, std::size_t glyph) {
    return read.font ? read.font->glyphs.at(glyph).at(0) : -1;
  };
  struct Case {
    const char* name;
    std::vector<std::uint8_t> bytes;
    const char* form;
    std::size_t glyph;  // a glyph to look at ...
    int row0;           // ... and its top row as read (bit 0 the leftmost pixel)
  };
  auto startingWith = [&](const std::string& start) {
    auto d = raw;
    std::copy(start.begin(), start.end(), d.begin());
    return d;
  };
  std::vector<std::uint8_t> psf2Long(40 + 256 * 16, 0);
  const std::uint32_t header[8] = {0x864AB572u, 0, 40, 0, 256, 16, 16, 8};
  std::memcpy(psf2Long.data(), header, sizeof header);
  psf2Long[40 + 16 * 3] = 0x80;  // glyph 3's top row, leftmost pixel
  const std::vector<std::uint8_t> half1(raw.begin(), raw.begin() + 1000);
  const std::vector<std::uint8_t> half2(raw.begin() + 1000, raw.end());
  const Case cases[] = {
      {"gzip of two members", Cat(Gzip(half1), Gzip(half2)), "raw", 200, Reverse(200)},
      {"raw table starting like gzip", startingWith("\x1F\x8B"), "raw", 0, Reverse(0x1F)},
      {"raw table starting like PSF1", startingWith("\x36\x04"), "raw", 0, Reverse(0x36)},
      {"raw table starting like a CPI",
       startingWith("\xFF"
                    "FONT   "),
       "raw", 0, Reverse(0xFF)},
      {"PSF2 with a longer header", psf2Long, "PSF2", 3, 0x01},
      {"gzipped PSF2", Gzip(psf2Long), "PSF2", 3, 0x01},
  };
  for (const auto& c : cases) {
    // As the tool reads its inputs: containers first.
    const auto input = fontlib::ReadInput(c.bytes);
    ASSERT_EQ(input.fonts.size(), 1u) << c.name << ": " << input.error;
    const auto& read = input.fonts[0].read;
    ASSERT_TRUE(read.font) << c.name << ": " << read.error;
    EXPECT_EQ(read.font->form, c.form) << c.name;
    EXPECT_EQ(glyphRow(read, c.glyph), c.row0) << c.name;
  }
}

TEST(ImportReaders, DuplicateBdfEncodingsKeepTheFirstAndSaySo) {
  const auto read =
      ReadFont(Bdf("ENCODING 65\nBBX 8 1 0 7\nBITMAP\n80\nENDCHAR\n"
                   "STARTCHAR again\nENCODING 65\nBBX 8 1 0 7\nBITMAP\n01\n"));
  ASSERT_TRUE(read.font) << read.error;
  ASSERT_EQ(read.font->notes.size(), 1u);
  EXPECT_EQ(read.font->notes[0], "1 duplicate encoding (the first glyph of each kept)");
  const auto converted = fontlib::Convert(*read.font, text::CodePage::k437);
  EXPECT_EQ(converted.glyphTable[65 * 8], 0x01);  // the first glyph: its leftmost pixel
}

TEST(ImportOutput, NothingFailingTheFontFileCheckIsWritten) {
  TempDir dir;
  const cli::Destination dest{dir.Path(), "x.fnt", false};
  auto good = fontfile::FontFileBytes(16, std::vector<std::uint8_t>(256 * 16, 0));
  auto oneByteMore = fontfile::FontFileHeader(256 * 16 + 1);
  oneByteMore.resize(fontfile::kHeaderSize + 256 * 16 + 1, 0);
  auto wrongHeight = good;
  wrongHeight[2] = 8;
  // What a converter that sized its glyphs for one height and its table for another would make.
  const std::vector<std::vector<std::uint8_t>> broken = {
      std::vector<std::uint8_t>(3333, 254), wrongHeight, oneByteMore, {}};
  for (const auto& bytes : broken) {
    const std::string error = cli::WriteFontFile(dest, bytes, 16);
    EXPECT_EQ(error.rfind("internal error: ", 0), 0u) << error;
    EXPECT_NE(error.find(", nothing written"), std::string::npos) << error;
    EXPECT_TRUE(fs::is_empty(dir.Path())) << bytes.size();
  }
  EXPECT_EQ(cli::WriteFontFile(dest, good, 8).substr(0, 15), "internal error:");
  EXPECT_EQ(cli::WriteFontFile(dest, good, 16), "");
  EXPECT_EQ(fs::file_size(dir / "x.fnt"), 4101u);
}

TEST(ImportRefusals, DamagedOrExplodingGzipIsRefused) {
  std::string error;
  // 17 MiB of zeros compress to a few KiB; decompressed they are over the limit.
  std::vector<std::uint8_t> zeros(17 << 20, 0);
  uLongf size = compressBound(static_cast<uLong>(zeros.size())) + 32;
  std::vector<std::uint8_t> packed(size);
  z_stream s{};
  deflateInit2(&s, 9, Z_DEFLATED, 16 + MAX_WBITS, 8, Z_DEFAULT_STRATEGY);
  s.next_in = zeros.data();
  s.avail_in = static_cast<uInt>(zeros.size());
  s.next_out = packed.data();
  s.avail_out = static_cast<uInt>(packed.size());
  ASSERT_EQ(deflate(&s, Z_FINISH), Z_STREAM_END);
  packed.resize(s.total_out);
  deflateEnd(&s);
  EXPECT_FALSE(fontlib::Decompress(packed, error));
  EXPECT_NE(error.find("16 MiB"), std::string::npos) << error;
  packed.resize(packed.size() / 2);
  EXPECT_FALSE(fontlib::Decompress(packed, error));
  EXPECT_NE(error.find("truncated"), std::string::npos) << error;
}

// A name is the input's file name and what the output holds, each part said once.
TEST(ImportNames, NamesAreTheFileNameAndWhatTheNameDoesNotSayYet) {
  struct Case {
    const char* file;
    std::optional<int> containerPage;
    int width, height;
    const char* mappedPage;  // "": kept in order
    const char* want;
    const char* form = "";  // OutputFacts::form
    bool sized = false;
  };
  const Case cases[] = {
      {"Uni2-VGA16.psf.gz", {}, 8, 16, "437", "Uni2-VGA16-437.fnt"},
      {"a.BDF", {}, 8, 8, "", "a.fnt"},
      {"plain", {}, 8, 8, "", "plain.fnt"},
      {"x.psf.bdf", {}, 8, 8, "", "x.fnt"},  // every source ending goes
      {"Lat2-Fixed16.psf", {}, 8, 16, "852", "Lat2-Fixed16-852.fnt"},
      {"Lat2-Fixed16.psf.gz", {}, 8, 16, "852", "Lat2-Fixed16-852.fnt"},
      {"spleen-6x12.psfu.gz", {}, 6, 12, "850", "spleen-6x12-850.fnt"},
      // The X11 forms of a font never meet its console form.
      {"spleen-6x12.pcf.gz", {}, 6, 12, "850", "spleen-6x12-pcf-850.fnt", "pcf"},
      {"spleen-6x12.bdf", {}, 6, 12, "850", "spleen-6x12-bdf-850.fnt", "bdf"},
      {"ter-pcf-u16.pcf", {}, 8, 16, "437", "ter-pcf-u16-437.fnt", "pcf"},
      // A Windows font says its size, whatever its charset; its page once.
      {"coue1255.fon", {}, 8, 13, "1255", "coue1255-8x13.fnt", "", true},
      {"symbol.fon", {}, 8, 13, "", "symbol-8x13.fnt", "", true},
      // A dot-file's output is not hidden.
      {".hidden.psf", {}, 8, 16, "437", "hidden-437.fnt"},
      {"...", {}, 8, 16, "", "font.fnt"},
      // A raw table's ending goes, and the size it said comes back in words.
      {"iso05.f16.psf.gz", {}, 8, 16, "1251", "iso05-8x16-1251.fnt"},
      {"EGA.F14", {}, 8, 14, "", "EGA-8x14.fnt"},
      {"VGA.ROM", {}, 8, 16, "", "VGA-8x16.fnt"},
      {"cp437-8x16.f16", {}, 8, 16, "", "cp437-8x16.fnt"},
      {"f.F14x", {}, 8, 8, "", "f.F14x.fnt"},  // not an ending
      {"a.f", {}, 8, 8, "", "a.f.fnt"},
      // The page only when the name does not say it already.
      {"cp857-8x14.psf.gz", {}, 8, 14, "857", "cp857-8x14.fnt"},
      {"4x6-ISO8859-1.pcf.gz", {}, 4, 6, "iso8859-1", "4x6-ISO8859-1.fnt"},
      {"4x6-ISO8859-15.pcf.gz", {}, 4, 6, "iso8859-1", "4x6-ISO8859-15-iso8859-1.fnt"},
      {"ISO-8859-5.bdf", {}, 8, 16, "iso8859-5", "ISO-8859-5.fnt"},
      {"font-1.bdf", {}, 8, 16, "iso8859-1", "font-1-iso8859-1.fnt"},
      {"koi8-r-8x16.psf", {}, 8, 16, "koi8-r", "koi8-r-8x16.fnt"},
      {"CyrKoi-VGA16.psf.gz", {}, 8, 16, "koi8-r", "CyrKoi-VGA16-koi8-r.fnt"},
      {"VGA850.psf", {}, 8, 16, "850", "VGA850.fnt"},  // a word ending in the page says it
      // A container's font: its page and size, once.
      {"EGA.cpi", 437, 8, 14, "", "EGA-437-8x14.fnt"},
      {"EGA.cpi", 437, 8, 14, "437", "EGA-437-8x14.fnt"},
      {"EGA.cpi", 437, 8, 14, "866", "EGA-437-8x14-866.fnt"},
      {"161.cp", 161, 8, 14, "", "161-8x14.fnt"},
      {"737.cp", 737, 8, 16, "737", "737-8x16.fnt"},
      {"cp866.cpi", 866, 8, 8, "", "cp866-8x8.fnt"},
      {"ega-8x16.cpi", 850, 8, 16, "", "ega-8x16-850.fnt"},
  };
  for (const auto& c : cases) {
    fontlib::OutputFacts facts;
    facts.containerPage = c.containerPage;
    facts.width = c.width;
    facts.height = c.height;
    facts.mappedPage = c.mappedPage;
    facts.form = c.form;
    facts.sized = c.sized;
    EXPECT_EQ(fontlib::OutputName(c.file, facts), c.want) << c.file << " " << c.mappedPage;
  }

  for (const char* bad : {"", ".", "..", "../x", "a/b"})
    EXPECT_FALSE(fontlib::IsSafeName(bad)) << bad;
  EXPECT_TRUE(fontlib::IsSafeName("..x.fnt"));
}

// The command itself: lines, exit status, no overwriting, names that would leave the folder.
class ImportCommand : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::create_directory(dir_ / "out");
    std::vector<std::uint8_t> raw(4096);
    for (std::size_t i = 0; i < raw.size(); ++i) raw[i] = static_cast<std::uint8_t>(i * 7);
    dir_.Write("EGA.F16", raw);
    dir_.Write("junk.bin", {1, 2, 3});
  }
  // Runs the tool with args after a shell prelude ("umask 027;").
  int Run(const std::string& args, std::string* output = nullptr, const std::string& prelude = "") {
    const std::string command = prelude + std::string(FONTPEEK_IMPORT) + " " + args + " 2>&1";
    std::string out;
    const int status = testing_support::RunCommand(command, out);
    if (output) *output = out;
    return status;
  }
  // The names in out/, dot-files included.
  std::set<std::string> Listed() const {
    std::set<std::string> names;
    for (const auto& entry : testing_support::FolderEntries(dir_ / "out"))
      names.insert(entry.path().filename());
    return names;
  }
  TempDir dir_;
};

TEST_F(ImportCommand, WritesRefusesAndNeverOverwritesUnasked) {
  const std::string out = dir_ / "out";
  std::string text;
  EXPECT_EQ(Run(dir_ / "EGA.F16" + " -o " + out, &text), 0);
  EXPECT_NE(text.find("written " + out + "/EGA-8x16.fnt from " + dir_ / "EGA.F16" + ": 8x16"),
            std::string::npos)
      << text;
  ASSERT_TRUE(fs::exists(out + "/EGA-8x16.fnt"));
  EXPECT_EQ(fs::file_size(out + "/EGA-8x16.fnt"), 4101u);

  dir_.Write("out/EGA-8x16.fnt", {9});
  EXPECT_EQ(Run(dir_ / "EGA.F16" + " -o " + out, &text), 1);
  EXPECT_NE(text.find("exists"), std::string::npos) << text;
  EXPECT_EQ(fs::file_size(out + "/EGA-8x16.fnt"), 1u);
  EXPECT_EQ(Run("--force " + dir_ / "EGA.F16" + " -o " + out, &text), 0);
  EXPECT_EQ(fs::file_size(out + "/EGA-8x16.fnt"), 4101u);

  EXPECT_EQ(Run(dir_ / "junk.bin" + " " + dir_ / "EGA.F16" + " --force -o " + out, &text), 1);
  EXPECT_NE(text.find("refused " + dir_ / "junk.bin"), std::string::npos) << text;
  EXPECT_NE(text.find("unchanged " + out + "/EGA-8x16.fnt"), std::string::npos) << text;

  EXPECT_EQ(Run("--name ../escape.fnt " + dir_ / "EGA.F16" + " -o " + out, &text), 1);
  EXPECT_NE(text.find("would leave"), std::string::npos) << text;
  EXPECT_FALSE(fs::exists(dir_ / "escape.fnt"));

  ASSERT_EQ(::mkfifo((dir_ / "fifo.psf").c_str(), 0600), 0);
  EXPECT_EQ(Run(dir_ / "fifo.psf" + " -o " + out, &text), 1);
  EXPECT_NE(text.find("not a regular file"), std::string::npos) << text;
  EXPECT_EQ(Run(dir_ / "missing.psf" + " -o " + out, &text), 1);
  EXPECT_NE(text.find("No such file or directory"), std::string::npos) << text;

  EXPECT_EQ(Run("--codepage 9999 " + dir_ / "EGA.F16" + " -o " + out), 2);
  // No -o and no home to find the user's collection in.
  EXPECT_EQ(Run(dir_ / "EGA.F16", nullptr, "env -u XDG_DATA_HOME -u HOME "), 2);
}

}  // namespace

namespace {

std::string Quoted(const std::string& s) {
  std::string q = "'";
  for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return q + "'";
}

TEST_F(ImportCommand, HostileBdfFontsAreRefusedAlsoAsFills) {
  const std::string out = dir_ / "out";
  const std::string head = "STARTFONT 2.1\nFONTBOUNDINGBOX 8 16 0 -4\n";
  auto glyph = [](int code, const std::string& bbx) {
    return "STARTCHAR g\nENCODING " + std::to_string(code) + "\nBBX " + bbx +
           "\nBITMAP\nFF\nENDCHAR\n";
  };
  struct Case {
    const char* name;
    std::string bdf;
    const char* reason;
  };
  const Case cases[] = {
      {"far below", head + glyph(65, "8 1 0 -2147483632"), "does not fit"},
      {"far right", head + glyph(65, "1 1 2147483647 0"), "does not fit"},
      {"second box",
       head + glyph(65, "8 1 0 0") + "FONTBOUNDINGBOX 8 8 0 0\n" + glyph(66, "8 1 0 0"),
       "a second FONTBOUNDINGBOX"},
  };
  for (const auto& c : cases) {
    dir_.Write("hostile.bdf", Bytes(c.bdf + "ENDFONT\n"));
    std::string text;
    for (const std::string& args :
         {dir_ / "hostile.bdf" + " -o " + out,
          "--fill " + dir_ / "hostile.bdf" + " " + dir_ / "EGA.F16" + " -o " + out}) {
      EXPECT_EQ(Run(args, &text), 1) << c.name << ": " << args << "\n" << text;
      EXPECT_NE(text.find(c.reason), std::string::npos) << c.name << ": " << text;
      EXPECT_TRUE(Listed().empty()) << c.name;
    }
  }
}

// A container serves as a fill like any input: its fonts of the input's cell height.
TEST_F(ImportCommand, FillsAreReadAsInputsAreContainersToo) {
  const std::string cp = std::string(kConsoleFonts) + "/737.cp";
  if (!fs::exists(cp)) GTEST_SKIP() << "kbd is not installed";
  const auto bdf = Bdf("ENCODING 65\nBBX 8 1 0 0\nBITMAP\nFF\n");
  std::string head(bdf.begin(), bdf.end());
  head.replace(head.find("8 8 0 0"), 7, "8 16 0 0");
  dir_.Write("one.bdf", Bytes(head));
  const std::string args = "--force --codepage 437 " + dir_ / "one.bdf" + " -o " + dir_ / "out";
  std::string alone, filled;
  ASSERT_EQ(Run(args, &alone), 0) << alone;
  EXPECT_NE(alone.find(", 254 codes without a glyph"), std::string::npos) << alone;
  ASSERT_EQ(Run("--fill " + cp + " " + args, &filled), 0) << filled;
  EXPECT_NE(filled.find(", 55 codes without a glyph"), std::string::npos) << filled;
}

// Raw tables have only a size, so bytes of that size are one only when nothing else says what
// they are; bytes that merely begin like a font are not one.
TEST_F(ImportCommand, BytesAreARawTableOnlyWhenNothingElseSaysWhatTheyAre) {
  auto text = [](std::size_t size) {
    std::string line = "fontpeek (0.1.0) unstable; urgency=medium\n";
    std::string out;
    while (out.size() < size) out += line;
    return Bytes(out.substr(0, size));
  };
  std::vector<std::uint8_t> binary(2025);
  for (std::size_t i = 0; i < binary.size(); ++i) binary[i] = static_cast<std::uint8_t>(i * 13);
  // A 4096-byte raw table (glyph g's rows all g) whose first bytes say something else.
  auto raw = [](const std::vector<std::uint8_t>& start) {
    auto d = Raw(16);
    std::copy(start.begin(), start.end(), d.begin());
    return d;
  };
  // The layout of a kbd .cp file: one screen entry of one 8x8 font of 507 glyphs that ends at
  // byte 4096.
  auto cpLayout = raw({});
  cpLayout[6] = 1, cpLayout[7] = 0;            // screen
  cpLayout[28 + 2] = 1, cpLayout[28 + 3] = 0;  // one font
  const std::uint8_t font[] = {8, 8, 0, 0, 507 & 0xFF, 507 >> 8};
  std::copy(std::begin(font), std::end(font), cpLayout.begin() + 34);
  auto psf1 = Cat({0x36, 0x04, 0, 8}, std::vector<std::uint8_t>(256 * 8 + 10, 0x18));
  std::vector<std::uint8_t> psf2(32 + 256 * 16, 0x18);
  const std::uint32_t header[8] = {0x864AB572u, 0, 32, 1, 256, 16, 16, 8};
  std::memcpy(psf2.data(), header, sizeof header);
  for (int g = 0; g < 256; ++g) psf2.insert(psf2.end(), {static_cast<std::uint8_t>('A'), 0xFF});
  psf2.insert(psf2.end(), {1, 2, 3});
  std::string bdf = "STARTFONT 2.1\nCOMMENT ";
  const std::string glyph =
      "\nFONTBOUNDINGBOX 8 8 0 0\nSTARTCHAR a\nENCODING 65\nBBX 8 1 0 0\n"
      "BITMAP\nFF\n";
  bdf += std::string(2048 - bdf.size() - glyph.size(), 'x') + glyph;
  struct Case {
    const char* name;
    std::vector<std::uint8_t> bytes;
    const char* line;  // what the input's line says after its name, or "raw" for a raw table
  };
  const Case cases[] = {
      {"text of a raw table's size", text(256), "not a font of a known form (plain text)"},
      {"gzip of text, itself of a raw table's size", Gzip(text(2025), 0),
       "not a font of a known form (plain text)"},
      {"gzip of bytes no form reads, itself of a raw table's size", Gzip(binary, 0),
       "not a font of a known form, nor a raw table of 256 glyphs"},
      {"raw table beginning like a 1-row PSF1", raw({0x36, 0x04, 0x00, 0x01}), "raw"},
      {"raw table beginning like gzip data", raw({0x1F, 0x8B, 0x08, 0x00}), "raw"},
      {"raw table with a .cp file's layout", cpLayout, "raw"},
      {"PSF1 with bytes after its glyphs", psf1, "10 bytes after the glyphs"},
      {"PSF2 with bytes after its table", psf2, "3 bytes after the glyphs and their Unicode table"},
      {"BDF of a raw table's size, cut short", Bytes(bdf), "a glyph without ENDCHAR"},
  };
  ASSERT_EQ(Gzip(text(2025), 0).size(), 2048u);
  ASSERT_EQ(Bytes(bdf).size(), 2048u);
  for (const auto& c : cases) {
    fs::remove_all(dir_ / "out");
    fs::create_directory(dir_ / "out");
    dir_.Write("input", c.bytes);
    std::string output;
    const int status = Run(dir_ / "input" + " -o " + dir_ / "out", &output);
    if (std::string(c.line) == "raw") {
      EXPECT_EQ(status, 0) << c.name << "\n" << output;
      EXPECT_EQ(output.rfind("written ", 0), 0u) << c.name << "\n" << output;
      EXPECT_NE(output.find("raw"), std::string::npos) << c.name << "\n" << output;
      // The glyphs as they are stored, 'A' among them.
      const auto listed = Listed();
      const auto file = listed.empty()
                            ? std::vector<std::uint8_t>()
                            : testing_support::ReadGzip(dir_ / ("out/" + *listed.begin()));
      EXPECT_EQ(file.size(), 4101u) << c.name;
      if (file.size() == 4101u) {
        EXPECT_EQ(file[5 + 65 * 16], Reverse(65)) << c.name;
      }
    } else {
      EXPECT_EQ(status, 1) << c.name << "\n" << output;
      EXPECT_EQ(output.rfind("refused " + dir_ / "input" + ": " + c.line, 0), 0u) << c.name << "\n"
                                                                                  << output;
      EXPECT_TRUE(Listed().empty()) << c.name;
    }
  }
}

// A font that would come out blank is refused, whatever its form; a lit glyph it cannot place
// (after the first 256 of a font without names) does not count.
TEST_F(ImportCommand, NothingBlankIsWritten) {
  std::vector<std::uint8_t> psf512 = {0x36, 0x04, 1, 8};
  psf512.resize(4 + 512 * 8, 0);
  psf512[4 + 300 * 8] = 0x80;  // glyph 300: beyond the 256 a font without names keeps
  struct Case {
    const char* name;
    std::vector<std::uint8_t> bytes;
  };
  const Case cases[] = {
      {"raw table of zeros", std::vector<std::uint8_t>(4096, 0)},
      {"gzipped PSF1 lit only past its first 256 glyphs", Gzip(psf512)},
      {"BDF of blank glyphs", Bdf("ENCODING 65\nBBX 8 1 0 0\nBITMAP\n00\n")},
  };
  for (const auto& c : cases) {
    dir_.Write("blank", c.bytes);
    std::string output;
    EXPECT_EQ(Run(dir_ / "blank" + " -o " + dir_ / "out", &output), 1) << c.name << "\n" << output;
    EXPECT_EQ(
        output.rfind("refused " + dir_ / "blank" + ": every glyph it can place is blank\n", 0), 0u)
        << c.name << "\n"
        << output;
    EXPECT_TRUE(Listed().empty()) << c.name;
  }
}

TEST_F(ImportCommand, DuplicateEncodingsAreReportedInTheWrittenLine) {
  dir_.Write("dup.bdf", Bdf("ENCODING 65\nBBX 8 1 0 0\nBITMAP\nFF\nENDCHAR\nSTARTCHAR b\n"
                            "ENCODING 65\nBBX 8 1 0 0\nBITMAP\n0F\n"));
  std::string text;
  EXPECT_EQ(Run(dir_ / "dup.bdf" + " -o " + dir_ / "out", &text), 0) << text;
  EXPECT_NE(text.find("1 duplicate encoding (the first glyph of each kept)"), std::string::npos)
      << text;
}

TEST_F(ImportCommand, WritingIsAllOrNothingWithTheSystemsReason) {
  const std::string out = dir_ / "out";
  const std::string input = dir_ / "EGA.F16";
  std::string text;
  // Killed while the font is written (the file size limit's signal): no partial font, and the
  // next run is not blocked by one.
  EXPECT_EQ(Run(input + " -o " + out, &text, "ulimit -f 1; "), 128 + SIGXFSZ) << text;
  EXPECT_TRUE(Listed().empty());  // not even the temporary file: the signal removed it
  EXPECT_EQ(Run(input + " -o " + out, &text), 0) << text;
  dir_.Write("out/EGA-8x16.fnt", {9});
  EXPECT_EQ(Run("--force " + input + " -o " + out, &text, "ulimit -f 1; "), 128 + SIGXFSZ);
  EXPECT_EQ(fs::file_size(out + "/EGA-8x16.fnt"), 1u);  // the old file, whole
  EXPECT_EQ(Listed(), std::set<std::string>{"EGA-8x16.fnt"});
  fs::remove_all(out);
  fs::create_directory(out);

  // A full disk, as a write that fails: the reason is the system's, and nothing stays behind.
  for (const char* force : {"", "--force "}) {
    EXPECT_EQ(Run(force + input + " -o " + out, &text, "trap '' XFSZ; ulimit -f 1; "), 1);
    EXPECT_NE(text.find("File too large"), std::string::npos) << text;
    EXPECT_TRUE(Listed().empty());
  }

  // A directory in the way.
  fs::create_directory(out + "/EGA-8x16.fnt");
  EXPECT_EQ(Run(input + " -o " + out, &text), 1);
  EXPECT_NE(text.find("exists"), std::string::npos) << text;
  EXPECT_EQ(Run("--force " + input + " -o " + out, &text), 1);
  EXPECT_NE(text.find("Is a directory"), std::string::npos) << text;
  EXPECT_EQ(Listed(), std::set<std::string>{"EGA-8x16.fnt"});
  fs::remove(out + "/EGA-8x16.fnt");

  // Long names: the temporary name does not grow with them.
  const std::string longName(250, 'n');
  for (const char* force : {"", "--force "}) {
    fs::remove(out + "/" + longName);
    EXPECT_EQ(Run(force + std::string("--name ") + longName + " " + input + " -o " + out, &text), 0)
        << force << text;
    EXPECT_EQ(fs::file_size(out + "/" + longName), 4101u);
  }
  EXPECT_EQ(Run("--name " + std::string(256, 'n') + " " + input + " -o " + out, &text), 1);
  EXPECT_NE(text.find("File name too long"), std::string::npos) << text;
  EXPECT_EQ(Listed(), std::set<std::string>{longName});
}

TEST_F(ImportCommand, ModesFollowTheUmaskOnBothPaths) {
  const std::string out = dir_ / "out";
  for (const auto& [umask, mode] : {std::pair{"027", 0640}, std::pair{"002", 0664}}) {
    for (const char* force : {"", "--force "}) {
      // Without --force a new file; with it, one put over another font.
      if (*force == '\0') fs::remove(out + "/EGA-8x16.fnt");
      if (*force != '\0') dir_.Write("out/EGA-8x16.fnt", {9});
      std::string text;
      ASSERT_EQ(
          Run(force + dir_ / "EGA.F16" + " -o " + out, &text, std::string("umask ") + umask + "; "),
          0)
          << text;
      struct stat info {};
      ASSERT_EQ(::stat((out + "/EGA-8x16.fnt").c_str(), &info), 0);
      EXPECT_EQ(fs::file_size(out + "/EGA-8x16.fnt"), 4101u);
      EXPECT_EQ(info.st_mode & 0777, static_cast<unsigned>(mode)) << umask << " " << force;
    }
  }
}

TEST_F(ImportCommand, ControlBytesInNamesReachTheTerminalEscaped) {
  const std::string name = "bad\x1b[2J\x07name.F16";
  fs::copy_file(dir_ / "EGA.F16", dir_ / name);
  std::string text;
  EXPECT_EQ(Run(Quoted(dir_ / name) + " -o " + dir_ / "out", &text), 0);
  EXPECT_NE(text.find("bad\\x1b[2J\\x07name-8x16.fnt"), std::string::npos) << text;
  EXPECT_EQ(text.find('\x1b'), std::string::npos);
  EXPECT_EQ(text.find('\x07'), std::string::npos);
  dir_.Write("out/bad\x1b[2J\x07name-8x16.fnt", {9});
  EXPECT_EQ(Run(Quoted(dir_ / name) + " -o " + dir_ / "out", &text), 1);
  EXPECT_NE(text.find("bad\\x1b[2J\\x07name.F16"), std::string::npos) << text;  // refused
  EXPECT_EQ(text.find('\x1b'), std::string::npos);

  // A folder shown escaped still leaves the summary's reason without it.
  const std::string out = dir_ / "o\x07\x07 ut";
  fs::create_directory(out);
  EXPECT_EQ(Run(dir_ / "EGA.F16" + " -o " + Quoted(out), &text), 0) << text;
  dir_.Write("o\x07\x07 ut/EGA-8x16.fnt", {9});
  EXPECT_EQ(Run(dir_ / "EGA.F16" + " -o " + Quoted(out), &text), 1);
  EXPECT_NE(text.find("summary: 0 written, 1 refused: 1 the output exists and differs (--force "
                      "replaces it)\n"),
            std::string::npos)
      << text;
}

// A raw table of 256 glyphs of height rows that no other form claims, told apart by seed.
std::vector<std::uint8_t> Table(int height, int seed) {
  std::vector<std::uint8_t> d(256u * height);
  for (std::size_t i = 0; i < d.size(); ++i) d[i] = static_cast<std::uint8_t>(i * 7 + seed * 13);
  d[0] = 0;
  return d;
}

// The files of a folder, dot-files too: "name size", "name link" or "name folder".
std::set<std::string> Files(const std::string& folder) {
  std::set<std::string> files;
  std::error_code error;
  for (const auto& entry : testing_support::FolderEntries(folder, &error)) {
    const std::string name = entry.path().filename();
    files.insert(entry.is_symlink()     ? name + " link"
                 : entry.is_directory() ? name + " folder"
                                        : name + " " + std::to_string(entry.file_size()));
  }
  return files;
}

std::string Replaced(std::string text, const std::string& in, const std::string& out) {
  for (const auto& [marker, path] : {std::pair{std::string("{in}"), in}, {"{out}", out}}) {
    for (auto at = text.find(marker); at != std::string::npos; at = text.find(marker, at)) {
      text.replace(at, marker.size(), path);
      at += path.size();
    }
  }
  return text;
}

// The runs of a user over a small tree: {in} the inputs' folder, {out} the output folder (there
// before the first run). Each step prepares the tree, runs the tool, and checks its status and
// lines; then the case's folder must hold exactly its files.
TEST(ImportRuns, OutputFolderInputsAndNames) {
  using Prepare = std::function<void(const TempDir&)>;
  struct Step {
    Prepare prepare;  // or none
    std::string args;
    int status;
    std::vector<std::string> said{};    // printed, each somewhere in the lines
    std::vector<std::string> unsaid{};  // printed nowhere
    bool unprivileged = false;          // run without the power to read every folder
  };
  struct Case {
    const char* name;
    std::vector<Step> steps;
    std::string folder;  // whose files are checked afterwards, under the tree
    std::set<std::string> files;
  };
  auto write = [](const char* name, std::vector<std::uint8_t> bytes) {
    return [name, bytes](const TempDir& dir) {
      fs::create_directories(fs::path(dir / name).parent_path());
      dir.Write(name, bytes);
    };
  };
  auto all = [](std::vector<Prepare> steps) {
    return [steps](const TempDir& dir) {
      for (const auto& step : steps) step(dir);
    };
  };
  const auto a16 = write("in/a.F16", Table(16, 1));
  const std::string aWritten = "written {out}/a-8x16.fnt from {in}/a.F16: 8x16";
  const Case cases[] = {
      // The output folder and the inputs.
      {"the output folder inside an input folder is never read",
       {{all({a16, write("in/b.F08", Table(8, 2))}), "{in} -o {in}/out", 0, {}},
        {nullptr, "{in} -o {in}/out", 0, {}},
        {nullptr,
         "{in} -o {in}/out",
         0,
         {"skipped {in}/out: the output folder, not read\n",
          "summary: 0 written, 2 unchanged, 0 refused; fontpeek {in}/out shows them\n"}}},
       "in/out",
       {"a-8x16.fnt 4101", "b-8x8.fnt 2053"}},
      {"the output folder named as an input is refused",
       {{a16, "{in}/a.F16 -o {out}", 0, {}},
        {nullptr,
         "{out} -o {out}",
         1,
         {"refused {out}: the output folder, not read as an input\n"}}},
       "out",
       {"a-8x16.fnt 4101"}},
      {"--force never replaces an input",
       {{write("out/x.fnt", Table(16, 3)),
         "--force {out}/x.fnt -o {out}",
         1,
         {"refused {out}/x.fnt: {out}/x.fnt is an input of this run, never replaced\n"}}},
       "out",
       {"x.fnt 4096"}},
      {"--force never replaces an input through a link",
       {{[&](const TempDir& dir) {
           write("in/y", Table(16, 4))(dir);
           write("in/z", Table(16, 5))(dir);
           fs::create_symlink("../in/y", dir / "out/y.fnt");
           fs::create_hard_link(dir / "in/z", dir / "out/z.fnt");
         },
         "--force {in}/y {in}/z -o {out}",
         1,
         {"refused {in}/y: {out}/y.fnt is an input of this run, never replaced\n",
          "refused {in}/z: {out}/z.fnt is an input of this run, never replaced\n"}}},
       "out",
       {"y.fnt link", "z.fnt 4096"}},
      {"one file reached by several paths is one input",
       {{[&](const TempDir& dir) {
           a16(dir);
           fs::create_symlink("a.F16", dir / "in/soft.F16");
           fs::create_hard_link(dir / "in/a.F16", dir / "in/hard.F16");
         },
         "{in} {in}/a.F16 {in}/soft.F16 -o {out}",
         0,
         {"summary: 1 written, 0 refused; fontpeek {out} shows them\n"},
         {"duplicate", "hard", "soft"}}},
       "out",
       {"a-8x16.fnt 4101"}},
      {"the output folder is made when missing",
       {{a16, "{in}/a.F16 -o {out}/new/fonts", 0, {"written {out}/new/fonts/a-8x16.fnt from "}}},
       "out/new/fonts",
       {"a-8x16.fnt 4101"}},
      // Names that never depend on the run.
      {"a rerun leaves the same font unchanged",
       {{a16, "{in} -o {out}", 0, {aWritten}},
        {nullptr,
         "{in} -o {out}",
         0,
         {"unchanged {out}/a-8x16.fnt from {in}/a.F16\n",
          "summary: 0 written, 1 unchanged, 0 refused; fontpeek {out} shows them\n"}}},
       "out",
       {"a-8x16.fnt 4101"}},
      {"another font under the output's name exists",
       {{all({a16, write("out/a-8x16.fnt", {9})}),
         "{in}/a.F16 -o {out}",
         1,
         {"refused {in}/a.F16: {out}/a-8x16.fnt exists and differs (--force replaces it)\n"}}},
       "out",
       {"a-8x16.fnt 1"}},
      {"a font added unpacked beside its .gz keeps the name",
       {{write("in/x.F16.gz", Gzip(Table(16, 6))),
         "{in} -o {out}",
         0,
         {"written {out}/x-8x16.fnt"}},
        {write("in/x.F16", Table(16, 6)),
         "{in} -o {out}",
         0,
         {"unchanged {out}/x-8x16.fnt from {in}/x.F16\n",
          "duplicate {in}/x.F16.gz: the same font as {in}/x.F16, {out}/x-8x16.fnt\n",
          "summary: 0 written, 1 unchanged, 1 duplicate, 0 refused; fontpeek {out} shows them\n"}}},
       "out",
       {"x-8x16.fnt 4101"}},
      {"inputs giving the same font give one file",
       {{all({a16, write("in/a.F16.gz", Gzip(Table(16, 1))), write("in/c.F16", Table(16, 1))}),
         "{in} -o {out}",
         0,
         {"duplicate {in}/a.F16.gz: the same font as {in}/a.F16, {out}/a-8x16.fnt\n",
          "duplicate {in}/c.F16: the same font as {in}/a.F16, {out}/a-8x16.fnt\n",
          "summary: 1 written, 2 duplicates, 0 refused; fontpeek {out} shows them\n"}}},
       "out",
       {"a-8x16.fnt 4101"}},
      {"the same font under two pages asked for is two files",
       {{write("in/a.bdf", Bdf("ENCODING 65\nBBX 8 1 0 0\nBITMAP\nFF\n")),
         "--codepage iso8859-1,iso8859-15 {in}/a.bdf -o {out}",
         0,
         {"summary: 2 written, 0 refused; fontpeek {out} shows them\n"},
         {"duplicate"}}},
       "out",
       {"a-bdf-iso8859-1.fnt 2053", "a-bdf-iso8859-15.fnt 2053"}},
      {"names say each part once and keep no source ending",
       {{all({write("in/iso05.f16", Table(16, 7)), write("in/EGA.F14", Table(14, 8)),
              write("in/cp437-8x16.f16", Table(16, 9)),
              write("in/x.psf.gz", Gzip(Cat({0x36, 0x04, 0, 8}, Table(8, 10))))}),
         "{in} -o {out}",
         0,
         {}}},
       "out",
       {"iso05-8x16.fnt 4101", "EGA-8x14.fnt 3589", "cp437-8x16.fnt 4101", "x.fnt 2053"}},
      // Folders.
      {"index files and READMEs in a folder are not fonts and fail nothing",
       {{all({a16, write("in/fonts.dir", Bytes("1\n6x13.pcf.gz -misc-fixed-medium\n")),
              write("in/fonts.alias", Bytes("fixed -misc-fixed-medium\n")),
              write("in/encodings.dir", Bytes("1\nkoi8-r /usr/share/x.enc.gz\n")),
              write("in/README", Bytes("These fonts come from far away.\n"))}),
         "{in} -o {out}",
         0,
         {"skipped {in}/fonts.dir: not a font", "skipped {in}/README: not a font", aWritten,
          "summary: 1 written, 4 not fonts, 0 refused; fontpeek {out} shows them\n"}},
        {nullptr, "{in}/README -o {out}", 1, {"refused {in}/README: not a font"}},
        {nullptr, "{in} {in}/README -o {out}", 1, {"refused {in}/README: not a font"}}},
       "out",
       {"a-8x16.fnt 4101"}},
      {"a folder that cannot be listed is passed over",
       {{[&](const TempDir& dir) {
           a16(dir);
           write("in/locked/b.F08", Table(8, 2))(dir);
           fs::permissions(dir / "in/locked", fs::perms::none);
         },
         "{in} -o {out}",
         0,
         {"skipped {in}/locked: cannot be listed: Permission denied\n",
          "summary: 1 written, 0 refused; fontpeek {out} shows them\n"},
         {},
         true},
        {nullptr,
         "{in}/locked -o {out}",
         1,
         {"refused {in}/locked: cannot be listed: Permission denied\n"},
         {},
         true}},
       "out",
       {"a-8x16.fnt 4101"}},
      {"links to folders are followed, loops are not",
       {{[&](const TempDir& dir) {
           a16(dir);
           write("other/b.F08", Table(8, 2))(dir);
           fs::create_directory_symlink("../other", dir / "in/link");
           fs::create_directory_symlink(".", dir / "other/loop");
         },
         "{in} -o {out}",
         0,
         {"followed {in}/link: a link to a folder, followed\n",
          "skipped {in}/link/loop: a link to a folder walked already, not walked again\n",
          "written {out}/b-8x8.fnt from {in}/link/b.F08: 8x8",
          "summary: 2 written, 0 refused; fontpeek {out} shows them\n"}}},
       "out",
       {"a-8x16.fnt 4101", "b-8x8.fnt 2053"}},
      {"a path too long is passed over",
       {{[&](const TempDir& dir) {
           a16(dir);
           // Made a folder at a time: the whole path is too long for the system's calls.
           int fd = ::open((dir / "in").c_str(), O_DIRECTORY | O_CLOEXEC);
           for (int i = 0; i < 17 && fd >= 0; ++i) {
             const std::string part(250, 'd');
             ::mkdirat(fd, part.c_str(), 0700);
             const int next = ::openat(fd, part.c_str(), O_DIRECTORY | O_CLOEXEC);
             ::close(fd);
             fd = next;
           }
           ASSERT_GE(fd, 0);
           const auto table = Table(8, 2);
           const int file = ::openat(fd, "b.F08", O_CREAT | O_WRONLY | O_CLOEXEC, 0600);
           ASSERT_EQ(::write(file, table.data(), table.size()), 2048);
           ::close(file);
           ::close(fd);
         },
         "{in} -o {out}",
         0,
         {"ddd: path too long, not read\n",
          "summary: 1 written, 0 refused; fontpeek {out} shows them\n"}}},
       "out",
       {"a-8x16.fnt 4101"}},
      // Reasons and usage.
      {"the summary's reasons carry no file names",
       {{all({write("in/my font.F16", Table(16, 1)), write("out/my font-8x16.fnt", {9})}),
         "{in} -o {out}",
         0,
         {"summary: 0 written, 1 refused: 1 the output exists and differs (--force replaces "
          "it)\n"}}},
       "out",
       {"my font-8x16.fnt 1"}},
      {"an empty --name is a usage error",
       {{a16, "--name '' {in}/a.F16 -o {out}", 2, {"--name needs a name"}}},
       "out",
       {}},
  };
  const std::string unprivileged =
      ::geteuid() == 0 ? "setpriv --bounding-set=-dac_override,-dac_read_search " : "";
  for (const auto& c : cases) {
    TempDir dir;
    fs::create_directory(dir / "in");
    fs::create_directory(dir / "out");
    for (const auto& step : c.steps) {
      if (step.prepare) step.prepare(dir);
      const std::string command = (step.unprivileged ? unprivileged : "") +
                                  std::string(FONTPEEK_IMPORT) + " " +
                                  Replaced(step.args, dir / "in", dir / "out") + " 2>&1";
      std::string text;
      EXPECT_EQ(testing_support::RunCommand(command, text), step.status) << c.name << "\n" << text;
      for (const auto& said : step.said) {
        EXPECT_NE(text.find(Replaced(said, dir / "in", dir / "out")), std::string::npos)
            << c.name << ": " << said << "\n"
            << text;
      }
      for (const auto& unsaid : step.unsaid) {
        EXPECT_EQ(text.find(unsaid), std::string::npos) << c.name << ": " << unsaid << "\n" << text;
      }
    }
    EXPECT_EQ(Files(dir / c.folder), c.files) << c.name;
    std::error_code ignored;
    fs::permissions(dir / "in/locked", fs::perms::owner_all, ignored);
  }
}

// count raw 8-row tables in dir/in, in/f0000.F08 on, each a font of its own.
void WriteDistinctTables(TempDir& dir, int count) {
  for (int i = 0; i < count; ++i) {
    auto table = Table(8, 0);
    table[1] = static_cast<std::uint8_t>(i);
    table[2] = static_cast<std::uint8_t>(i >> 8);
    char name[32];
    std::snprintf(name, sizeof name, "in/f%04d.F08", i);
    dir.Write(name, table);
  }
}

// A run killed halfway, its lines going to a file: every font it left has its line, and every
// line its font.
TEST(ImportRuns, AKilledRunLeavesALineForEveryFile) {
  TempDir dir;
  fs::create_directory(dir / "in");
  fs::create_directory(dir / "out");
  constexpr int kInputs = 3000;
  WriteDistinctTables(dir, kInputs);
  const std::string log = dir / "lines";
  const pid_t pid = ::fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    const int fd = ::open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    ::dup2(fd, STDOUT_FILENO);
    ::execl(FONTPEEK_IMPORT, FONTPEEK_IMPORT, (dir / "in").c_str(), "-o", (dir / "out").c_str(),
            static_cast<char*>(nullptr));
    ::_exit(127);
  }
  const int status = testing_support::KillOnceSomeAreOut(pid, dir / "out");
  ASSERT_TRUE(status != -1 && WIFSIGNALED(status)) << "the run ended before it could be killed";

  std::set<std::string> lines, files;
  std::ifstream in(log);
  const std::string prefix = "written " + dir / "out" + "/";
  for (std::string line; std::getline(in, line);) {
    if (line.rfind(prefix, 0) == 0) {
      lines.insert(line.substr(prefix.size(), line.find(" from ") - prefix.size()));
    }
  }
  for (const auto& entry : testing_support::FolderEntries(dir / "out")) {
    files.insert(entry.path().filename());
  }
  EXPECT_GE(files.size(), 19u);
  EXPECT_LT(files.size(), static_cast<std::size_t>(kInputs));
  EXPECT_EQ(lines, files);
}

// The summary names every reason while they fit in a line beside its folder, else the most
// common ones and a count of the rest; its counts add up either way.
TEST(ImportRuns, TheSummaryStaysOneReadableLine) {
  const cli::Lines lines(true);
  const std::string folder = "/" + std::string(200, 'd');
  struct Case {
    int reasons;
    const char* wanted;  // the summary less the folder's words
  };
  const Case cases[] = {
      {2,
       "summary: 1 written, 3 refused: 1 reason number 0 of a refusal; 2 reason number 1 of a "
       "refusal; fontpeek "},
      {8,
       "summary: 1 written, 36 refused: 7 reason number 6 of a refusal; 8 reason number 7 of "
       "a refusal; 21 for other reasons; fontpeek "},
  };
  for (const auto& c : cases) {
    cli::Tally tally(lines);
    tally.SetWhere("fontpeek ", folder, " shows them");
    tally.Written("");
    for (int r = 0; r < c.reasons; ++r) {
      for (int n = 0; n <= r; ++n) {
        tally.Refused("x", "y", "reason number " + std::to_string(r) + " of a refusal", false);
      }
    }
    const std::string summary = tally.Summary();
    EXPECT_EQ(summary, c.wanted + folder + " shows them") << c.reasons;
    EXPECT_LE(summary.size() - folder.size(), cli::kLineWidth) << summary;
  }
}

// Two runs of one collection at once agree: whichever writes a font first, the other finds it
// unchanged; neither calls it "exists", both end 0, and each font is one file with its facts.
TEST(ImportRuns, TwoRunsAtOnceWriteEachFontOnce) {
  TempDir dir;
  fs::create_directory(dir / "in");
  constexpr int kInputs = 400;
  WriteDistinctTables(dir, kInputs);
  auto start = [&](const std::string& log) {
    const pid_t pid = ::fork();
    if (pid == 0) {
      const int fd = ::open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
      ::dup2(fd, STDOUT_FILENO);
      ::dup2(fd, STDERR_FILENO);
      ::execl(FONTPEEK_IMPORT, FONTPEEK_IMPORT, (dir / "in").c_str(), "-o", (dir / "out").c_str(),
              static_cast<char*>(nullptr));
      ::_exit(127);
    }
    return pid;
  };
  const pid_t first = start(dir / "first"), second = start(dir / "second");
  ASSERT_GT(first, 0);
  ASSERT_GT(second, 0);
  for (const pid_t pid : {first, second}) {
    int status = -1;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  }
  for (const char* log : {"first", "second"}) {
    std::ifstream in(dir / log);
    int placed = 0;
    for (std::string line; std::getline(in, line);) {
      EXPECT_EQ(line.find("exists"), std::string::npos) << line;
      placed += line.rfind("written ", 0) == 0 || line.rfind("unchanged ", 0) == 0;
    }
    EXPECT_EQ(placed, kInputs) << log;
  }
  int fonts = 0;
  for (const auto& entry : testing_support::FolderEntries(dir / "out")) {
    if (entry.is_directory()) continue;
    ++fonts;
    EXPECT_EQ(entry.path().extension(), ".fnt") << entry.path();  // no temporary file left
    std::string error;
    const auto bytes = fontlib::ReadInputBytes(entry.path(), error);
    ASSERT_TRUE(bytes) << error;
    EXPECT_TRUE(fontlib::ReadFacts(entry.path(), *bytes).has_value()) << entry.path();
  }
  EXPECT_EQ(fonts, kInputs);
  EXPECT_EQ(testing_support::FolderEntries(dir / "out/.fontpeek-facts").size(),
            static_cast<std::size_t>(kInputs));
}

}  // namespace

// ---- The options and limits of --help and the manual page, through the built tool.
namespace {

TEST_F(ImportCommand, UsageErrorsEndWithStatusTwoSayingWhyAndWriteNothing) {
  const std::string out = dir_ / "out";
  const std::string font = dir_ / "EGA.F16";
  struct Case {
    const char* name;
    std::string args;
    const char* why;
  };
  const Case cases[] = {
      {"-o without its folder", font + " -o", "-o needs a value"},
      {"--fill without its font", font + " -o " + out + " --fill", "--fill needs a value"},
      {"--name without its name", font + " -o " + out + " --name", "--name needs a value"},
      {"no input", "-o " + out, "no input"},
      {"--name with two inputs", "--name x.fnt " + font + " " + dir_ / "junk.bin" + " -o " + out,
       "--name goes with a single input"},
      {"--name with a folder of two files", "--name x.fnt " + dir_.Path() + " -o " + out,
       "--name goes with a single input"},
  };
  for (const auto& c : cases) {
    std::string text;
    EXPECT_EQ(Run(c.args, &text), 2) << c.name << "\n" << text;
    EXPECT_EQ(text.rfind(std::string("fontpeek-import: ") + c.why + "\nusage: fontpeek-import", 0),
              0u)
        << c.name << "\n"
        << text;
    EXPECT_TRUE(Listed().empty()) << c.name;
  }
}

TEST_F(ImportCommand, DashHIsHelp) {
  std::string help, h;
  EXPECT_EQ(Run("--help", &help), 0);
  EXPECT_EQ(Run("-h", &h), 0);
  EXPECT_EQ(h, help);
  EXPECT_NE(help.find("--fill FONT"), std::string::npos) << help;
}

// The summary counts the refusals by reason: sizes and names that differ are left out of it.
TEST_F(ImportCommand, TheSummaryCountsRefusalsByReason) {
  auto psf2 = [](std::uint32_t width) {  // 256 glyphs, 16 rows
    const std::uint32_t rowBytes = (width + 7) / 8;
    std::vector<std::uint8_t> d(32 + 256 * 16 * rowBytes, 0);
    const std::uint32_t header[8] = {0x864AB572u, 0, 32, 0, 256, 16 * rowBytes, 16, width};
    std::memcpy(d.data(), header, sizeof header);
    return d;
  };
  fs::create_directory(dir_ / "in");
  dir_.Write("in/a9.psf", psf2(9));
  dir_.Write("in/b12.psf", psf2(12));
  dir_.Write("in/c.psf", {0x36, 4, 0, 8});
  dir_.Write("in/d.psf", {0x36, 4, 0, 16, 1});
  fs::copy_file(dir_ / "EGA.F16", dir_ / "in/e.F16");
  std::string text;
  // Files found in a folder may be refused without failing the run.
  EXPECT_EQ(Run(dir_ / "in" + " -o " + dir_ / "out", &text), 0) << text;
  EXPECT_NE(text.find("\nsummary: 1 written, 4 refused: 2 fonts wider than 8 pixels; 2 truncated "
                      "glyph data; fontpeek " +
                      dir_ / "out" + " shows them\n"),
            std::string::npos)
      << text;
}

// Inputs and fills of more than 16 MiB are refused unread; 16 MiB itself is read.
TEST_F(ImportCommand, InputsOverSixteenMebibytesAreRefused) {
  const std::string out = dir_ / "out";
  for (const auto& [size, reason] :
       {std::pair{std::uintmax_t{16} << 20, "not a font of a known form"},
        std::pair{(std::uintmax_t{16} << 20) + 1, "larger than 16 MiB"}}) {
    dir_.Write("big", {});
    fs::resize_file(dir_ / "big", size);  // sparse: no disk spent
    std::string text;
    EXPECT_EQ(Run(dir_ / "big" + " -o " + out, &text), 1) << size;
    EXPECT_NE(text.find("refused " + dir_ / "big" + ": " + reason), std::string::npos)
        << size << "\n"
        << text;
  }
  std::string text;
  EXPECT_EQ(Run("--fill " + dir_ / "big" + " " + dir_ / "EGA.F16" + " -o " + out, &text), 1);
  EXPECT_NE(text.find("fill font " + dir_ / "big" + ": larger than 16 MiB"), std::string::npos)
      << text;
  EXPECT_TRUE(Listed().empty());
}

}  // namespace
