// The browser's preview: every form the font library reads, in memory, in the page the import
// gives it (the import tool itself is the judge where it takes the font: the same page, the same
// glyphs byte for byte), the font a user wants first of a container, and why a file shows none.

#include "preview/preview.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "font_forms.h"
#include "fontfile/font_file.h"
#include "fontfile/font_preview.h"
#include "preview/chart.h"
#include "test_support.h"

namespace {

using font_forms::Bytes;
using font_forms::Pixels;
using preview::Preview;
using testing_support::TempDir;

// What the import tool makes of the file at path: its page ("" when it keeps the glyphs in order)
// and the glyph data it writes; none when it takes no font of it.
struct Imported {
  bool written = false;
  std::string page;
  Bytes glyphs;
};
Imported ImportOf(const std::string& path, const TempDir& dir) {
  Imported imported;
  std::filesystem::remove_all(dir / "imported");
  std::string line;
  testing_support::RunCommand(
      std::string(FONTPEEK_IMPORT) + " '" + path + "' -o '" + (dir / "imported") + "' 2>&1", line);
  const std::string written = "written ";
  const auto from = line.find(" from ");
  if (line.rfind(written, 0) != 0 || from == std::string::npos) return imported;
  imported.written = true;
  // "..., code page 866, ..." or "..., code page koi8-r as the container holds it"
  const std::string said = "code page ";
  if (const auto at = line.find(said); at != std::string::npos) {
    const auto begin = at + said.size();
    imported.page = line.substr(begin, line.find_first_of(" ,\n", begin) - begin);
  }
  const auto file = testing_support::ReadGzip(line.substr(written.size(), from - written.size()));
  imported.glyphs.assign(file.begin() + std::min<std::size_t>(file.size(), fontfile::kHeaderSize),
                         file.end());
  return imported;
}

// The rows of code's glyph in the preview, as pixel masks (bit c the c-th pixel from the left).
std::vector<std::uint16_t> Rows(const Preview& p, int code) {
  std::vector<std::uint16_t> rows;
  for (int r = 0; r < p.height; ++r) {
    const std::uint8_t* row = p.Row(code, r);
    rows.push_back(static_cast<std::uint16_t>(row[0] | (p.width > 8 ? row[1] << 8 : 0)));
  }
  return rows;
}
std::vector<std::uint16_t> Want(int glyph, int w, int h) {
  std::vector<std::uint16_t> rows;
  for (int r = 0; r < h; ++r) rows.push_back(Pixels(glyph, r, w));
  return rows;
}

class PreviewTest : public ::testing::Test {
 protected:
  Preview Of(const std::string& name, const Bytes& bytes) {
    dir_.Write(name, bytes);
    return preview::ReadPreview(dir_ / name);
  }
  TempDir dir_;
};

struct FormCase {
  const char* file;
  Bytes bytes;
  const char* caption;  // SizeCaption, "*" standing for the page the import chose
  bool named;           // the glyphs name Cyrillic characters: code c shows the glyph of its one
  int w, h;             // glyphs as drawn (h the cell: no padding in these)
};

TEST_F(PreviewTest, EveryFormIsShownInThePageTheImportGivesIt) {
  const auto cyrillic = font_forms::CyrillicNames();
  const std::string bdf = font_forms::Bdf(8, 14, cyrillic);
  dir_.Write("for-pcf.bdf", font_forms::Text(bdf));
  std::string out;
  ASSERT_EQ(
      testing_support::RunCommand(
          "bdftopcf -o '" + (dir_ / "from-bdf.pcf") + "' '" + (dir_ / "for-pcf.bdf") + "'", out),
      0);
  const auto pcf = testing_support::ReadGzip(dir_ / "from-bdf.pcf");
  std::vector<std::uint32_t> ascii(127);  // in the order of every page that has ASCII
  for (std::uint32_t c = 32; c < 127; ++c) ascii[c] = c;
  const std::vector<FormCase> cases = {
      {"cp866-8x14.fnt", font_forms::Own(14), "fontpeek 8x14, 866", false, 8, 14},
      {"mine.fnt", font_forms::Own(8), "fontpeek 8x8, 437", false, 8, 8},
      {"table.f16", font_forms::Glyphs(8, 16), "raw 8x16, 437", false, 8, 16},
      {"koi8-r-table.f08", font_forms::Glyphs(8, 8), "raw 8x8, koi8-r", false, 8, 8},
      {"named.psf", font_forms::Psf2(8, 16, cyrillic), "PSF2 8x16, *", true, 8, 16},
      // Of the pages that hold it in its order, the one its name says.
      {"ascii-850.psf", font_forms::Psf2(8, 16, ascii), "PSF2 8x16, 850", false, 8, 16},
      {"wide.psf.gz", testing_support::Gzip(font_forms::Psf2(12, 16)), "PSF2 12x16, 437", false, 12,
       16},
      {"named.bdf", font_forms::Text(bdf), "BDF 8x14, *", true, 8, 14},
      {"named.pcf", pcf, "PCF 8x14, *", true, 8, 14},
      {"named.hex", font_forms::Text(font_forms::Hex(cyrillic)), "hex 8x16, *", true, 8, 16},
      {"dos.fx", font_forms::Fontx2(8, 16), "FONTX2 8x16, 437", false, 8, 16},
      {"dosv-wide.fx", font_forms::Fontx2(12, 16), "FONTX2 12x16, 437", false, 12, 16},
      {"picture.xb", font_forms::Xbin(14), "XBIN 8x14, 437", false, 8, 14},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    const Preview p = Of(c.file, c.bytes);
    ASSERT_TRUE(p.Shows()) << p.reason;
    EXPECT_EQ(p.fileLength, c.bytes.size());
    EXPECT_EQ(p.fonts, 1);
    const Imported imported = ImportOf(dir_ / c.file, dir_);
    std::string caption = c.caption;
    if (const auto star = caption.find('*'); star != std::string::npos) {
      ASSERT_FALSE(imported.page.empty());
      caption.replace(star, 1, imported.page);
    }
    EXPECT_EQ(preview::SizeCaption(p), caption);
    ASSERT_EQ(p.width, c.w);
    ASSERT_EQ(p.height, c.h);
    // Where the import takes it, the preview holds what the import writes.
    if (c.w <= 8) {
      ASSERT_TRUE(imported.written);
      EXPECT_EQ(p.glyphs, imported.glyphs);
    }
    if (c.named) {
      for (std::size_t i = 0; i < cyrillic.size(); ++i) {
        const auto code = text::UnicodeToCodePage(*p.page, cyrillic[i]);
        ASSERT_TRUE(code.has_value()) << cyrillic[i];
        EXPECT_EQ(Rows(p, *code), Want(static_cast<int>(i), c.w, c.h)) << cyrillic[i];
      }
    } else {
      for (int g : {0, 1, 65, 200, 255}) EXPECT_EQ(Rows(p, g), Want(g, c.w, c.h)) << g;
    }
  }
}

// The styles of a family beside each other show the page the import of their folder gives them
// all; one alone shows its own.
TEST_F(PreviewTest, AFamilyShowsThePageTheImportOfItsFolderGivesIt) {
  std::vector<std::uint32_t> latin;
  for (std::uint32_t c = 0x20; c < 0x7F; ++c) latin.push_back(c);
  for (std::uint32_t c = 0xC0; c < 0xE8; ++c) latin.push_back(c);
  std::filesystem::create_directories(dir_ / "family");
  std::filesystem::create_directories(dir_ / "alone");
  dir_.Write("family/t16.psf", font_forms::Psf2(8, 16, latin));
  dir_.Write("family/t16B.psf", font_forms::Psf2(8, 16, font_forms::CyrillicNames()));
  dir_.Write("alone/t16.psf", font_forms::Psf2(8, 16, latin));
  std::string lines;
  testing_support::RunCommand(std::string(FONTPEEK_IMPORT) + " '" + (dir_ / "family") + "' -o '" +
                                  (dir_ / "family-imported") + "' 2>&1",
                              lines);
  for (const char* name : {"t16.psf", "t16B.psf"}) {
    const Preview p = preview::ReadPreview(dir_ / "family/" + name);
    ASSERT_TRUE(p.Shows()) << p.reason;
    EXPECT_NE(lines.find("family/" + std::string(name) + ": 8x16, code page " + p.pageName + " ("),
              std::string::npos)
        << name << " shows " << p.pageName << "\n"
        << lines;
  }
  const Preview alone = preview::ReadPreview(dir_ / "alone/t16.psf");
  EXPECT_EQ(alone.pageName, ImportOf(dir_ / "alone/t16.psf", dir_).page);
  EXPECT_NE(alone.pageName, preview::ReadPreview(dir_ / "family/t16.psf").pageName);
}

// A font file of the collection shows what the collection remembers of it: the form and size of
// its source as read and its page; the same file copied alone shows what its name says.
TEST_F(PreviewTest, AFontOfTheCollectionShowsItsFacts) {
  dir_.Write("small.bdf", font_forms::Text(font_forms::Bdf(6, 13, font_forms::CyrillicNames())));
  std::string line;
  testing_support::RunCommand(std::string(FONTPEEK_IMPORT) + " '" + (dir_ / "small.bdf") +
                                  "' -o '" + (dir_ / "collection") + "' 2>&1",
                              line);
  const Imported imported = ImportOf(dir_ / "small.bdf", dir_);
  ASSERT_FALSE(imported.page.empty()) << line;
  // "written OUT from ...": the font file the collection holds.
  const auto from = line.find(" from ");
  ASSERT_EQ(line.rfind("written ", 0), 0u) << line;
  const std::string written = line.substr(8, from - 8);
  const std::string name = std::filesystem::path(written).filename().string();
  const Preview kept = preview::ReadPreview(written);
  EXPECT_EQ(preview::SizeCaption(kept), "BDF 6x13, " + imported.page);
  EXPECT_EQ(kept.height, 14);  // the glyphs as the font file holds them
  std::filesystem::copy_file(written, dir_ / name);
  const Preview alone = preview::ReadPreview(dir_ / name);
  EXPECT_EQ(preview::SizeCaption(alone), "fontpeek 8x14, " + imported.page);
  EXPECT_EQ(alone.glyphs, kept.glyphs);
}

// A container shows its 8x16 of its first page, else its tallest, and says how many fonts it
// holds; a Windows font is shown in the page its charset names.
TEST_F(PreviewTest, ContainersShowTheFontWantedFirstAndHowManyTheyHold) {
  struct Case {
    const char* file;
    Bytes bytes;
    const char* caption;
  };
  const std::string fonts = "; \xF8\xF0\xE8\xF4\xF2\xEE\xE2: ";  // "; шрифтов: "
  const Case cases[] = {
      {"EGA.cpi", font_forms::Cpi({850, 866}, {8, 14, 16}), "CPI 8x16, 850"},
      {"small.cpi", font_forms::Cpi({852, 866}, {8, 14}), "CPI 8x14, 852"},
      {"unknown.cpi", font_forms::Cpi({30033}, {16}), "CPI 8x16, 30033"},
      {"852.cp", font_forms::Cp(852, {16, 8}), "CP 8x16, 852"},
      {"system.fnt", font_forms::Fnt(12, 16), "FNT 12x16, 1252"},
  };
  const int count[] = {6, 4, 1, 2, 1};
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(cases[i].file);
    const Preview p = Of(cases[i].file, cases[i].bytes);
    ASSERT_TRUE(p.Shows()) << p.reason;
    EXPECT_EQ(preview::SizeCaption(p),
              cases[i].caption + (count[i] > 1 ? fonts + std::to_string(count[i]) : ""));
  }
}

TEST_F(PreviewTest, WhatShowsNoFontSaysWhyInItsKind) {
  using fontlib::Refusal;
  Bytes cut = font_forms::Psf2(8, 16);
  cut.resize(200);
  struct Case {
    const char* file;
    Bytes bytes;
    Refusal kind;
  };
  const Case cases[] = {
      {"empty.psf", {}, Refusal::kEmpty},
      {"README", font_forms::Text("Fonts of the console.\nSee the manual.\n"), Refusal::kNotAFont},
      {"huge.psf", font_forms::Psf2(24, 24), Refusal::kTooLarge},
      {"cut.psf", cut, Refusal::kDamaged},
      {"blank.f16", Bytes(4096, 0), Refusal::kBlank},
      // Bytes of a raw table's size are one only by their ending, as the import finds them in a
      // folder: a program of 4096 bytes is no font.
      {"program.com", font_forms::Glyphs(8, 16), Refusal::kNotAFont},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    const Preview p = Of(c.file, c.bytes);
    EXPECT_FALSE(p.Shows());
    ASSERT_TRUE(p.refusal.has_value());
    EXPECT_EQ(*p.refusal, c.kind) << p.reason;
    EXPECT_FALSE(p.reason.empty());
    EXPECT_TRUE(p.LengthKnown());
    // The panel's first line says the kind in Russian, the library's words follow.
    const auto lines = preview::ReasonLines(p, 33);
    ASSERT_GE(lines.size(), 2u);
    EXPECT_GE(static_cast<unsigned char>(lines[0][0]), 0xC0);
  }
  std::filesystem::create_directory(dir_ / "folder");
  dir_.Write("sparse", {});
  std::filesystem::resize_file(dir_ / "sparse", 17 << 20);  // beyond what any font holds
  for (const char* name : {"missing", "folder", "sparse"}) {
    const Preview p = preview::ReadPreview(dir_ / name);
    ASSERT_TRUE(p.refusal.has_value()) << name;
    EXPECT_EQ(*p.refusal, Refusal::kUnreadable) << name;
    EXPECT_FALSE(p.LengthKnown()) << name;
  }
}

// The library's words are cut into lines at spaces, never wider than the panel, and bytes
// beyond ASCII are shown as "?", not as letters of code page 1251.
TEST(ReasonLines, WrapAtSpacesWithinTheColumns) {
  Preview p;
  p.refusal = fontlib::Refusal::kDamaged;
  p.reason = "truncated glyph data of \xC3\xA9 a font whose-name-is-far-too-long-for-one-line";
  const auto lines = preview::ReasonLines(p, 20);
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(lines[1], "truncated glyph data");
  EXPECT_EQ(lines[2], "of ?? a font");
  EXPECT_EQ(lines[3], "whose-name-is-far-t\x85");
  for (const auto& line : lines) EXPECT_LE(line.size(), 20u) << line;
}

// The panel's chart of the program's own files is the one the program has always drawn, pixel
// for pixel; a glyph wider than 8 fills its 16-pixel column.
TEST_F(PreviewTest, TheChartOfTheProgramsOwnFilesIsTheirChart) {
  for (int h : {8, 14, 16}) {
    const Bytes file = font_forms::Own(h);
    const Preview p = Of("own.fnt", file);
    auto drawn = platform::CreateImage(270, 300);
    auto before = platform::CreateImage(270, 300);
    preview::DrawChart(*drawn, 10, 6, p, 1);
    fontfile::DrawFontGlyphs(*before, file.data(), file.size());
    EXPECT_EQ(testing_support::Ascii(*drawn, 0, 0, 270, 262),
              testing_support::Ascii(*before, 0, 0, 270, 262))
        << h;
  }
  const Preview wide = Of("wide.psf", font_forms::Psf2(16, 16));
  auto image = platform::CreateImage(300, 300);
  preview::DrawChart(*image, 0, 0, wide, 1);
  for (int c = 0; c < 16; ++c) {
    EXPECT_EQ(image->At(16 + c, 16 * 1 + 3) == 15, (Pixels(17, 3, 16) >> c & 1) == 1) << c;
  }
}

// At scale s every pixel is an s×s square, and text in the font takes cells of its width.
TEST_F(PreviewTest, GlyphsDrawnLargerAreSquaresOfTheirPixels) {
  const Preview p = Of("own.fnt", font_forms::Own(8));
  auto image = platform::CreateImage(24, 24);
  preview::DrawGlyph(*image, 1, 2, p, 'A', 3);
  for (int y = 0; y < 24; ++y) {
    for (int x = 0; x < 24; ++x) {
      const int c = (x - 1) / 3, r = (y - 2) / 3;
      const bool lit = x >= 1 && y >= 2 && r < 8 && (Pixels('A', r, 8) >> c & 1);
      EXPECT_EQ(image->At(x, y) == 15, lit) << x << "," << y;
    }
  }
  const Preview wide = Of("wide.psf", font_forms::Psf2(12, 16));
  auto line = platform::CreateImage(64, 16);
  preview::DrawInFont(*line, 0, 0, wide, "ab", 1);
  EXPECT_EQ(line->At(16, 0) == 15, (Pixels('b', 0, 12) & 1) == 1);  // 'b' begins at 16
}

TEST(FirstChoice, The8x16OfTheFirstPageElseTheTallest) {
  auto font = [](std::optional<int> page, int height, bool reads = true) {
    fontlib::InputFont in;
    in.containerPage = page;
    if (reads) {
      fontlib::SourceFont f;
      f.height = height;
      f.readHeight = height;
      in.read.font = f;
    }
    return in;
  };
  struct Case {
    const char* name;
    std::vector<fontlib::InputFont> fonts;
    std::optional<std::size_t> want;
  };
  const Case cases[] = {
      {"first page's 8x16", {font(850, 8), font(850, 16), font(866, 16)}, 1},
      {"no 8x16 on the first page: the tallest", {font(850, 8), font(866, 14), font(850, 12)}, 1},
      {"refused ones are passed over", {font(850, 16, false), font(850, 8), font(866, 16)}, 2},
      {"one font", {font(std::nullopt, 8)}, 0},
      {"nothing reads", {font(850, 16, false)}, std::nullopt},
  };
  for (const auto& c : cases) {
    fontlib::InputRead read;
    read.fonts = c.fonts;
    EXPECT_EQ(preview::FirstChoice(read), c.want) << c.name;
  }
}

}  // namespace
