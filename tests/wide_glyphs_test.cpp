// Glyphs 9 to 16 pixels wide, as the readers read them for a preview (ReadOptions::maxWidth 16):
// two bytes a row, bit 0 of the first the leftmost pixel, for every form that holds them; the
// cell's 8 pixels are still the limit of every reading the import does.

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "fontlib/font.h"
#include "test_support.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

constexpr int kWidth = 12;
constexpr int kHeight = 16;

// The 12-pixel row r of test glyph g, leftmost pixel in bit 0: distinct in both bytes.
std::uint16_t TestRow(int g, int r) {
  return static_cast<std::uint16_t>(((g * 37 + r * 11) ^ (r << 8) ^ (g << 6)) & 0x0FFF);
}

// row as PC fonts store it: the leftmost pixel in the high bit of the first byte.
std::uint16_t Stored(std::uint16_t row) {
  std::uint16_t out = 0;
  for (int b = 0; b < 16; ++b) {
    if (row & 1u << b) out = static_cast<std::uint16_t>(out | 0x8000u >> b);
  }
  return out;
}

Bytes Psf2() {
  Bytes d(32, 0);
  const std::uint32_t header[8] = {0x864AB572u, 0, 32, 0, 256, kHeight * 2, kHeight, kWidth};
  std::memcpy(d.data(), header, sizeof header);
  for (int g = 0; g < 256; ++g) {
    for (int r = 0; r < kHeight; ++r) {
      d.push_back(static_cast<std::uint8_t>(Stored(TestRow(g, r)) >> 8));
      d.push_back(static_cast<std::uint8_t>(Stored(TestRow(g, r))));
    }
  }
  return d;
}

// A Unicode BDF of codes 32-126, every glyph the whole 12x16 box at descent 4.
std::string Bdf() {
  std::string out =
      "STARTFONT 2.1\nFONT wide\nSIZE 16 75 75\nFONTBOUNDINGBOX 12 16 0 -4\n"
      "STARTPROPERTIES 4\nFONT_ASCENT 12\nFONT_DESCENT 4\nCHARSET_REGISTRY "
      "\"ISO10646\"\nCHARSET_ENCODING \"1\"\n"
      "ENDPROPERTIES\nCHARS 95\n";
  char line[32];
  for (int c = 32; c < 127; ++c) {
    out += "STARTCHAR c" + std::to_string(c) + "\nENCODING " + std::to_string(c) +
           "\nSWIDTH 720 0\nDWIDTH 12 0\nBBX 12 16 0 -4\nBITMAP\n";
    for (int r = 0; r < kHeight; ++r) {
      std::snprintf(line, sizeof line, "%04X\n", Stored(TestRow(c, r)));
      out += line;
    }
    out += "ENDCHAR\n";
  }
  return out + "ENDFONT\n";
}

// A version 2 Windows FNT of codes 32-126, 12 wide: each glyph two columns of 16 bytes.
Bytes Fnt() {
  constexpr int kFirst = 32, kLast = 126, kCount = kLast - kFirst + 1;
  constexpr std::size_t kTable = 118;
  const std::size_t bitsAt = kTable + 4 * (kCount + 1);
  Bytes d(bitsAt + static_cast<std::size_t>(kCount) * 2 * kHeight, 0);
  auto put16 = [&](std::size_t at, unsigned v) {
    d[at] = static_cast<std::uint8_t>(v);
    d[at + 1] = static_cast<std::uint8_t>(v >> 8);
  };
  put16(0, 0x200);
  put16(2, static_cast<unsigned>(d.size()));
  put16(4, static_cast<unsigned>(d.size() >> 16));
  put16(74, 12);  // ascent
  d[85] = 0;      // ANSI
  put16(86, kWidth);
  put16(88, kHeight);
  d[95] = kFirst;
  d[96] = kLast;
  for (int i = 0; i < kCount; ++i) {
    const std::size_t bits = bitsAt + static_cast<std::size_t>(i) * 2 * kHeight;
    put16(kTable + 4 * static_cast<std::size_t>(i), kWidth);
    put16(kTable + 4 * static_cast<std::size_t>(i) + 2, static_cast<unsigned>(bits));
    for (int r = 0; r < kHeight; ++r) {
      const std::uint16_t row = Stored(TestRow(kFirst + i, r));
      d[bits + static_cast<std::size_t>(r)] = static_cast<std::uint8_t>(row >> 8);
      d[bits + kHeight + static_cast<std::size_t>(r)] = static_cast<std::uint8_t>(row);
    }
  }
  return d;
}

// The rows of the read glyph of code, as 16-bit rows.
std::vector<std::uint16_t> RowsOf(const fontlib::SourceFont& font, std::size_t glyph) {
  std::vector<std::uint16_t> rows;
  const auto& bytes = font.glyphs.at(glyph);
  for (std::size_t r = 0; r + 1 < bytes.size(); r += 2) {
    rows.push_back(static_cast<std::uint16_t>(bytes[r] | bytes[r + 1] << 8));
  }
  return rows;
}

std::vector<std::uint16_t> Want(int g) {
  std::vector<std::uint16_t> rows;
  for (int r = 0; r < kHeight; ++r) rows.push_back(TestRow(g, r));
  return rows;
}

TEST(WideGlyphs, EachFormReadsTwelvePixelRowsForAPreviewAndTheImportRefusesThem) {
  struct Case {
    const char* name;
    Bytes bytes;
    bool positional;  // glyph n is code n; else the BDF's encodings name them
  };
  const std::string bdf = Bdf();
  const Case cases[] = {
      {"PSF2", Psf2(), true}, {"BDF", Bytes(bdf.begin(), bdf.end()), false}, {"FNT", Fnt(), true}};
  const fontlib::ReadOptions preview{{}, fontlib::kMaxWidth};
  for (const Case& c : cases) {
    const fontlib::InputRead read = fontlib::ReadInput(c.bytes, preview);
    ASSERT_EQ(read.fonts.size(), 1u) << c.name << ": " << read.error;
    const auto& font = read.fonts[0].read.font;
    ASSERT_TRUE(font) << c.name << ": " << read.fonts[0].read.error;
    EXPECT_EQ(font->width, kWidth) << c.name;
    EXPECT_EQ(font->height, kHeight) << c.name;
    EXPECT_EQ(font->RowBytes(), 2) << c.name;
    for (const auto& rows : font->glyphs) ASSERT_EQ(rows.size(), 2u * kHeight) << c.name;
    for (int code : {32, 65, 126}) {
      const std::size_t glyph = c.positional ? static_cast<std::size_t>(code)
                                             : font->glyphOf.at(static_cast<std::uint32_t>(code));
      EXPECT_EQ(RowsOf(*font, glyph), Want(code)) << c.name << " code " << code;
    }
    // A conversion keeps them as they are, two bytes a row.
    const fontlib::Converted converted = fontlib::Convert(*font, text::CodePage::k437);
    EXPECT_EQ(converted.width, kWidth) << c.name;
    ASSERT_EQ(converted.glyphTable.size(), 256u * 2 * kHeight) << c.name;
    EXPECT_EQ(converted.glyphTable[65 * 2 * kHeight + 1], TestRow(65, 0) >> 8) << c.name;
    // The font file format's cell is 8 wide: the import's reading refuses them as before.
    const fontlib::InputRead asImported = fontlib::ReadInput(c.bytes);
    ASSERT_EQ(asImported.fonts.size(), 1u) << c.name;
    const fontlib::ReadResult& imported = asImported.fonts[0].read;
    EXPECT_FALSE(imported.font) << c.name;
    EXPECT_TRUE(imported.error.ends_with(": wider than 8 pixels"))
        << c.name << ": " << imported.error;
    EXPECT_EQ(imported.kind, fontlib::Refusal::kTooLarge) << c.name;
  }
}

// A charset that names no code page keeps the glyphs by position, the codes it lacks blank:
// blank at two bytes a row too.
TEST(WideGlyphs, AFontByPositionHasEveryGlyphTwoBytesARow) {
  std::string bdf = Bdf();
  bdf.replace(bdf.find("\"ISO10646\""), 10, "\"FOO\"");
  const auto read = fontlib::ReadInput(Bytes(bdf.begin(), bdf.end()),
                                       fontlib::ReadOptions{{}, fontlib::kMaxWidth});
  ASSERT_EQ(read.fonts.size(), 1u);
  const auto& font = read.fonts[0].read.font;
  ASSERT_TRUE(font) << read.fonts[0].read.error;
  ASSERT_EQ(font->glyphs.size(), 256u);
  for (const auto& rows : font->glyphs) EXPECT_EQ(rows.size(), 2u * kHeight);
  EXPECT_EQ(RowsOf(*font, 'A'), Want('A'));
}

TEST(WideGlyphs, TallerThanSixteenOrWiderThanSixteenStaysRefused) {
  Bytes tall = Psf2();
  tall[24] = 17;  // height
  tall[20] = 34;  // bytes a glyph
  Bytes wide = Psf2();
  wide[28] = 17;
  const fontlib::ReadOptions preview{{}, fontlib::kMaxWidth};
  for (const auto& [bytes, why] : {std::pair{tall, "glyphs of 12x17: wider than 8 pixels"},
                                   std::pair{wide, "glyphs of 17x16: wider than 8 pixels"}}) {
    const fontlib::InputRead read = fontlib::ReadInput(bytes, preview);
    ASSERT_EQ(read.fonts.size(), 1u);
    EXPECT_EQ(read.fonts[0].read.error, why);
  }
}

// Every layout bdftopcf writes of a 12-pixel font reads as pcf2bdf reads it back, and, for the
// layout of the X server's own fonts, as the BDF it came from.
TEST(WideGlyphs, PcfOfEveryLayoutReadsAsPcf2bdfReadsIt) {
  if (std::system("command -v bdftopcf >/dev/null && command -v pcf2bdf >/dev/null") != 0) {
    GTEST_SKIP() << "needs bdftopcf (xfonts-utils) and pcf2bdf";
  }
  testing_support::TempDir dir;
  const std::string bdf = dir / "w.bdf", pcf = dir / "w.pcf", back = dir / "back.bdf";
  std::ofstream(bdf) << Bdf();
  auto read = [](const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    const Bytes bytes((std::istreambuf_iterator<char>(in)), {});
    auto got = fontlib::ReadInput(bytes, fontlib::ReadOptions{{}, fontlib::kMaxWidth});
    return got.fonts.size() == 1 ? got.fonts[0].read : fontlib::ReadResult{};
  };
  const auto original = read(bdf);
  ASSERT_TRUE(original.font) << original.error;
  for (const char* pad : {"-p1", "-p2", "-p4"}) {
    for (const char* unit : {"-u1", "-u2", "-u4"}) {
      for (const char* order : {"-m -M", "-l -L", "-m -L", "-l -M"}) {
        const std::string command = std::string("bdftopcf ") + pad + " " + unit + " " + order +
                                    " -o " + pcf + " " + bdf + " && pcf2bdf -o " + back + " " + pcf;
        ASSERT_EQ(std::system(command.c_str()), 0) << command;
        const auto got = read(pcf);
        const auto want = read(back);
        if (!want.font) {
          EXPECT_EQ(got.error, want.error) << command;
          continue;
        }
        ASSERT_TRUE(got.font) << command << ": " << got.error;
        EXPECT_EQ(got.font->width, kWidth) << command;
        EXPECT_TRUE(got.font->glyphs == want.font->glyphs) << command;
        if (std::string(pad) == "-p4" && std::string(unit) == "-u1") {
          EXPECT_TRUE(got.font->glyphs == original.font->glyphs) << command;
        }
      }
    }
  }
}

}  // namespace
