// fontpeek-export through its binary on small fixtures, each form read back here or by a tool no
// one here wrote (kbd's psfgettable, bdftopcf, libpng) and checked against the C library's
// iconv: the PSF2 header, glyphs and Unicode table, the PC's symbols at codes 1-31 and 127
// included; the BDF's name, sizes, point size at 75 dpi and every glyph encoded once as its
// character; the raw table and its ending; every cell of the PNG chart, its rightmost column
// too; and a sheet, which never writes over the files it shows.

#include <gtest/gtest.h>
#include <iconv.h>
#include <png.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "pc_form_bytes.h"
#include "platform/draw.h"
#include "test_support.h"

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;
using testing_support::TempDir;

// The PC's symbols at codes 1-31, as the console and X name them whatever the page.
const std::uint32_t kPcSymbols[32] = {
    0,      0x263A, 0x263B, 0x2665, 0x2666, 0x2663, 0x2660, 0x2022, 0x25D8, 0x25CB, 0x25D9,
    0x2642, 0x2640, 0x266A, 0x266B, 0x263C, 0x25BA, 0x25C4, 0x2195, 0x203C, 0x00B6, 0x00A7,
    0x25AC, 0x21A8, 0x2191, 0x2193, 0x2192, 0x2190, 0x221F, 0x2194, 0x25B2, 0x25BC};

// The character of code in the page iconv knows as charset: the PC's symbols at 1-31 and 127,
// else iconv's; 0 for code 0 and codes the page leaves without one.
std::uint32_t CharacterOf(const char* charset, int code) {
  if (code == 0) return 0;
  if (code < 32) return kPcSymbols[code];
  if (code == 127) return 0x2302;
  iconv_t cd = ::iconv_open("UTF-32LE", charset);
  EXPECT_NE(cd, reinterpret_cast<iconv_t>(-1)) << charset;
  char in = static_cast<char>(code);
  std::uint8_t out[8] = {};
  char* inAt = &in;
  char* outAt = reinterpret_cast<char*>(out);
  std::size_t inLeft = 1, outLeft = sizeof out;
  const std::size_t done = ::iconv(cd, &inAt, &inLeft, &outAt, &outLeft);
  ::iconv_close(cd);
  if (done == static_cast<std::size_t>(-1) || outLeft != sizeof out - 4) return 0;
  return out[0] | out[1] << 8 | out[2] << 16 | static_cast<std::uint32_t>(out[3]) << 24;
}

// A font file of 8 x height whose glyphs are all different and light every column somewhere.
Bytes TestGlyphs(int height) {
  Bytes glyphs(256 * static_cast<std::size_t>(height));
  std::uint32_t state = 12345;
  for (auto& row : glyphs) {
    state = state * 1103515245 + 12345;
    row = static_cast<std::uint8_t>(state >> 16);
  }
  return glyphs;
}

Bytes ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return Bytes((std::istreambuf_iterator<char>(in)), {});
}

std::uint8_t Reverse(std::uint8_t b) {
  std::uint8_t r = 0;
  for (int i = 0; i < 8; ++i) r = static_cast<std::uint8_t>(r | ((b >> i) & 1) << (7 - i));
  return r;
}

struct Fixture {
  const char* file;     // named as collections name them, the page in the name
  const char* charset;  // iconv's name of that page
  const char* page;     // as the export names it
  int height;
};
const Fixture kFixtures[] = {
    {"cp437-8x16.fnt", "CP437", "437", 16},
    {"cp850-8x8.fnt", "CP850", "850", 8},  // ¶ at 0x14 and 0xF4
    {"koi8-r-8x14.fnt", "KOI8-R", "koi8-r", 14},
    {"cp1251-8x16.fnt", "CP1251", "1251", 16},  // 0x98 has no character
    {"a font named at more length than its chart is wide, cp437.fnt", "CP437", "437", 16},
};

class Export : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::create_directory(dir_ / "in");
    for (const Fixture& f : kFixtures) {
      dir_.Write(std::string("in/") + f.file,
                 fontfile::FontFileBytes(f.height, TestGlyphs(f.height)));
    }
  }
  // Runs the export with args; its status, and its lines in text.
  int Run(const std::string& args, std::string& text, const std::string& before = "") const {
    return testing_support::RunCommand(before + FONTPEEK_EXPORT + " " + args + " 2>&1", text);
  }
  // Exports every fixture in form into out; the written file of each.
  std::map<std::string, std::string> ExportAll(const std::string& form,
                                               const std::string& more = "") {
    std::string text;
    const std::string out = dir_ / ("out-" + form + std::to_string(++runs_));
    EXPECT_EQ(Run("--to " + form + " " + more + " " + dir_ / "in" + " -o " + out, text), 0) << text;
    std::map<std::string, std::string> files;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
      if (line.rfind("written ", 0) != 0) continue;
      const std::string path = line.substr(8, line.find(" from ") - 8);
      const std::string input = fs::path(line.substr(line.find(" from ") + 6)).filename();
      files[input.substr(0, input.find(':'))] = path;
    }
    EXPECT_EQ(files.size(), std::size(kFixtures)) << text;
    return files;
  }
  Bytes Glyph(const Fixture& f, int code) const {
    const Bytes glyphs = TestGlyphs(f.height);
    return Bytes(glyphs.begin() + code * f.height, glyphs.begin() + (code + 1) * f.height);
  }
  TempDir dir_;
  int runs_ = 0;
};

// The PSF2 header as setfont reads it, each glyph row with its leftmost pixel in the high bit,
// and a Unicode table naming every code's character: psfgettable's reading of it is iconv's
// page, with the PC's symbols at 1-31 and 127.
TEST_F(Export, PsfIsAPsf2WhoseTableNamesEachCodesCharacter) {
  const auto files = ExportAll("psf");
  for (const Fixture& f : kFixtures) {
    SCOPED_TRACE(f.file);
    const std::string& path = files.at(f.file);
    EXPECT_EQ(fs::path(path).filename(), fs::path(f.file).replace_extension(".psf"));
    const Bytes psf = ReadAll(path);
    ASSERT_GE(psf.size(), 32u + 256 * f.height);
    auto u32 = [&](std::size_t at) {
      return psf[at] | psf[at + 1] << 8 | psf[at + 2] << 16 | std::uint32_t{psf[at + 3]} << 24;
    };
    EXPECT_EQ(u32(0), 0x864AB572u);  // the magic
    const std::uint32_t want[] = {
        0, 32, 1, 256, static_cast<std::uint32_t>(f.height), static_cast<std::uint32_t>(f.height),
        8};
    for (int i = 0; i < 7; ++i) EXPECT_EQ(u32(4 + 4 * i), want[i]) << "header field " << i;
    const Bytes glyphs = TestGlyphs(f.height);
    for (std::size_t i = 0; i < glyphs.size(); ++i) {
      ASSERT_EQ(psf[32 + i], Reverse(glyphs[i])) << "glyph byte " << i;
    }
    std::string table;
    ASSERT_EQ(testing_support::RunCommand("psfgettable '" + path + "' 2>&1", table), 0) << table;
    std::map<int, std::string> named;  // code -> the characters psfgettable gives it
    std::istringstream lines(table);
    for (std::string line; std::getline(lines, line);) {
      if (line.rfind("0x", 0) != 0) continue;
      const std::size_t tab = line.find('\t');
      named[std::stoi(line.substr(0, tab), nullptr, 16)] =
          tab == std::string::npos ? "" : line.substr(tab + 1);
    }
    ASSERT_EQ(named.size(), 256u) << table;
    for (int code = 0; code < 256; ++code) {
      const std::uint32_t cp = CharacterOf(f.charset, code);
      char name[16] = "";
      if (cp != 0) std::snprintf(name, sizeof name, "U+%04x", cp);
      EXPECT_EQ(named[code], name) << "code " << code;
    }
  }
}

// The fields of a BDF line "KEY VALUE..." once split at spaces.
std::vector<std::string> Words(const std::string& line) {
  std::vector<std::string> words;
  std::istringstream in(line);
  for (std::string word; in >> word;) words.push_back(word);
  return words;
}

std::vector<std::string> Split(const std::string& text, char by) {
  std::vector<std::string> parts(1);
  for (char c : text) {
    if (c == by) {
      parts.emplace_back();
    } else {
      parts.back() += c;
    }
  }
  return parts;
}

// A BDF that bdftopcf compiles without a word, named by an XLFD of the font's own family,
// pixel size and a point size that at 75 dpi is that pixel size; its glyphs the font's, each
// encoded as its character once, at the first code that shows it.
// A font that gives no baseline has it where most of its digits and capitals end: the bundled
// fonts end them 4 rows above the bottom of 16, 2 of 14 and 1 of 8 (Q's tail goes lower).
TEST_F(Export, TheBaselineIsWhereTheCapitalsStand) {
  for (const auto& [file, descent] :
       {std::pair{"cp437-8x16.fnt", 4}, std::pair{"cp437-8x14.fnt", 2},
        std::pair{"cp850-8x8.fnt", 1}}) {
    std::string text;
    ASSERT_EQ(Run("--to bdf " + std::string(FONTPEEK_SOURCE) + "/fonts/" + file + " -o " +
                      dir_ / "baseline",
                  text),
              0)
        << text;
    std::ifstream in(dir_ / ("baseline/" + fs::path(file).stem().string() + ".bdf"));
    const std::string bdf((std::istreambuf_iterator<char>(in)), {});
    EXPECT_NE(bdf.find("\nFONT_DESCENT " + std::to_string(descent) + "\n"), std::string::npos)
        << file;
  }
}

TEST_F(Export, BdfNamesItsSizeAt75DpiAndEncodesEachCharacterOnce) {
  const auto files = ExportAll("bdf");
  for (const Fixture& f : kFixtures) {
    SCOPED_TRACE(f.file);
    const std::string& path = files.at(f.file);
    std::ifstream in(path);
    std::map<std::string, std::vector<std::string>> header;  // up to the first STARTCHAR
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    std::size_t at = 0, propertiesAt = 0;
    for (; at < lines.size() && lines[at].rfind("STARTCHAR ", 0) != 0; ++at) {
      const auto words = Words(lines[at]);
      if (words.empty()) continue;
      header[words[0]] = words;
      if (words[0] == "STARTPROPERTIES") propertiesAt = at;
      if (words[0] == "ENDPROPERTIES") {
        EXPECT_EQ(at - propertiesAt - 1, std::stoul(header["STARTPROPERTIES"].at(1)));
      }
    }
    const std::string h = std::to_string(f.height);
    ASSERT_EQ(header["STARTFONT"], (std::vector<std::string>{"STARTFONT", "2.1"}));
    ASSERT_TRUE(header.count("ENDPROPERTIES"));
    const auto xlfd = Split(header["FONT"].at(1), '-');
    ASSERT_EQ(xlfd.size(), 15u) << header["FONT"].at(1);
    const std::string stem = fs::path(f.file).stem();
    std::string family = stem;
    for (char& c : family) c = std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
    EXPECT_EQ(xlfd[1], "fontpeek");
    EXPECT_EQ(xlfd[2], family);
    EXPECT_EQ(xlfd[7], h);  // pixel size
    const int point = std::stoi(xlfd[8]);
    EXPECT_EQ(xlfd[9], "75");
    EXPECT_EQ(xlfd[10], "75");
    EXPECT_EQ(xlfd[11] + "-" + xlfd[12], "c-80");
    EXPECT_EQ(xlfd[13] + "-" + xlfd[14], "iso10646-1");
    // The point size, in decipoints, is the pixel size at 75 dots an inch.
    EXPECT_EQ(std::lround(point * 75.0 / 720.0), f.height) << point;
    EXPECT_LE(std::abs(point * 75.0 / 720.0 - f.height), 0.5) << point;
    EXPECT_EQ(header["POINT_SIZE"].at(1), xlfd[8]);
    EXPECT_EQ(header["PIXEL_SIZE"].at(1), h);
    EXPECT_EQ(header["SIZE"], (std::vector<std::string>{"SIZE", h, "75", "75"}));
    EXPECT_EQ(header["FAMILY_NAME"].at(1), "\"" + family + "\"");
    // The baseline within the cell (where the capitals stand: TheBaselineIsWhereTheCapitalsStand).
    const int ascent = std::stoi(header["FONT_ASCENT"].at(1));
    const int descent = std::stoi(header["FONT_DESCENT"].at(1));
    EXPECT_GE(descent, 0);
    EXPECT_LT(descent, f.height);
    EXPECT_EQ(ascent + descent, f.height);
    EXPECT_EQ(header["FONTBOUNDINGBOX"],
              (std::vector<std::string>{"FONTBOUNDINGBOX", "8", h, "0", std::to_string(-descent)}));
    // The glyphs: each encoding once, the first code that shows its character.
    std::map<std::uint32_t, int> firstCode;
    for (int code = 255; code >= 1; --code) {
      if (const std::uint32_t cp = CharacterOf(f.charset, code); cp != 0) firstCode[cp] = code;
    }
    std::set<std::uint32_t> encoded;
    int chars = 0;
    for (; at < lines.size(); ++at) {
      if (lines[at].rfind("STARTCHAR ", 0) != 0) continue;
      ++chars;
      ASSERT_LT(at + 5 + f.height, lines.size());
      const auto encoding = Words(lines[at + 1]);
      ASSERT_EQ(encoding.at(0), "ENCODING");
      const auto cp = static_cast<std::uint32_t>(std::stoul(encoding.at(1)));
      EXPECT_TRUE(encoded.insert(cp).second) << "encoded twice: " << cp;
      // A code no character of the page finds (code 0 and the like) is at U+F000 + code.
      if (cp >= 0xF000 && cp <= 0xF0FF) firstCode[cp] = static_cast<int>(cp - 0xF000);
      ASSERT_TRUE(firstCode.count(cp)) << "no code of the page shows " << cp;
      // The advance in thousandths of the point size: 8 pixels at 75 dpi.
      const int swidth = std::stoi(Words(lines[at + 2]).at(1));
      EXPECT_EQ(swidth, std::lround(8 * 72000.0 / (point / 10.0 * 75.0))) << cp;
      EXPECT_EQ(lines[at + 3], "DWIDTH 8 0");
      EXPECT_EQ(lines[at + 4], "BBX 8 " + h + " 0 " + std::to_string(-descent));
      EXPECT_EQ(lines[at + 5], "BITMAP");
      const Bytes glyph = Glyph(f, firstCode[cp]);
      for (int r = 0; r < f.height; ++r) {
        char row[8];
        std::snprintf(row, sizeof row, "%02X", Reverse(glyph[r]));
        EXPECT_EQ(lines[at + 6 + r], row) << cp << ", row " << r;
      }
      EXPECT_EQ(lines[at + 6 + f.height], "ENDCHAR");
    }
    EXPECT_EQ(encoded.size(), firstCode.size());
    EXPECT_EQ(header["CHARS"].at(1), std::to_string(chars));
    EXPECT_TRUE(encoded.count(static_cast<std::uint32_t>(std::stoi(header["DEFAULT_CHAR"].at(1)))));
    EXPECT_EQ(lines.back(), "ENDFONT");
    std::string said;
    EXPECT_EQ(testing_support::RunCommand(
                  "bdftopcf -o " + dir_ / "font.pcf" + " '" + path + "' 2>&1", said),
              0);
    EXPECT_EQ(said, "");
  }
}

// The bare table of 256 x H bytes, as .f08, .f14 or .f16 by its height.
TEST_F(Export, RawIsTheBareTableEndingInItsHeight) {
  const auto files = ExportAll("raw");
  const std::map<int, std::string> endings = {{8, ".f08"}, {14, ".f14"}, {16, ".f16"}};
  for (const Fixture& f : kFixtures) {
    SCOPED_TRACE(f.file);
    const std::string& path = files.at(f.file);
    EXPECT_EQ(fs::path(path).filename(), fs::path(f.file).stem().string() + endings.at(f.height));
    const Bytes raw = ReadAll(path), glyphs = TestGlyphs(f.height);
    ASSERT_EQ(raw.size(), glyphs.size());
    for (std::size_t i = 0; i < raw.size(); ++i) ASSERT_EQ(raw[i], Reverse(glyphs[i])) << i;
  }
}

struct Picture {
  int width = 0, height = 0;
  std::vector<std::uint32_t> rgb;  // 0xRRGGBB a pixel
  std::uint32_t At(int x, int y) const {
    return rgb[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + x];
  }
};

// The PNG at path as libpng decodes it.
Picture Decode(const std::string& path) {
  Picture picture;
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (png_image_begin_read_from_file(&image, path.c_str()) == 0) {
    ADD_FAILURE() << path << ": " << image.message;
    return picture;
  }
  image.format = PNG_FORMAT_RGB;
  std::vector<std::uint8_t> bytes(PNG_IMAGE_SIZE(image));
  if (png_image_finish_read(&image, nullptr, bytes.data(), 0, nullptr) == 0) {
    ADD_FAILURE() << path << ": " << image.message;
    return picture;
  }
  picture.width = static_cast<int>(image.width);
  picture.height = static_cast<int>(image.height);
  for (std::size_t i = 0; i + 2 < bytes.size(); i += 3) {
    picture.rgb.push_back(std::uint32_t{bytes[i]} << 16 | bytes[i + 1] << 8 | bytes[i + 2]);
  }
  return picture;
}

// The chart, in unscaled pixels: a margin of 8, a caption band of 24, column labels of 20 and
// row labels of 24; cells 12 wide and max(H, 16) + 4 high, each glyph 2 in from the cell's left
// and centred in its height; white glyphs and grey labels on black. Every cell is its glyph,
// with black round it; scale N is scale 1 with each pixel N x N.
TEST_F(Export, EachCellOfThePngChartIsItsGlyphAtEveryScale) {
  constexpr std::uint32_t kWhite = 0xFFFFFF, kBlack = 0, kGrey = 0xAAAAAA;
  const auto one = ExportAll("png", "--scale 1");
  const auto three = ExportAll("png", "--scale 3");
  const auto two = ExportAll("png");
  for (const Fixture& f : kFixtures) {
    SCOPED_TRACE(f.file);
    const Picture chart = Decode(one.at(f.file));
    const int cellHeight = std::max(f.height, 16) + 4;
    const std::string caption = fs::path(f.file).stem().string() + "  8x" +
                                std::to_string(f.height) + "  code page " + f.page;
    // As wide as the grid, or as the caption and its margins where that is wider.
    EXPECT_EQ(chart.width, std::max(16 + 24 + 16 * 12, 16 + 8 * static_cast<int>(caption.size())));
    ASSERT_EQ(chart.height, 16 + 24 + 20 + 16 * cellHeight);
    std::set<std::uint32_t> colours(chart.rgb.begin(), chart.rgb.end());
    EXPECT_EQ(colours, (std::set<std::uint32_t>{kBlack, kWhite, kGrey}));
    for (int code = 0; code < 256; ++code) {
      const int left = 8 + 24 + code % 16 * 12 + 2;
      const int top = 8 + 24 + 20 + code / 16 * cellHeight + 2 + (cellHeight - 4 - f.height) / 2;
      const Bytes glyph = Glyph(f, code);
      for (int y = -2; y < f.height + 2; ++y) {
        for (int x = -2; x < 10; ++x) {
          const bool lit = x >= 0 && x < 8 && y >= 0 && y < f.height && (glyph[y] >> x & 1);
          ASSERT_EQ(chart.At(left + x, top + y), lit ? kWhite : kBlack)
              << "code " << code << ", pixel " << x << "," << y;
        }
      }
    }
    // A grey label over each column and beside each row, and a caption above.
    auto grey = [&](int x0, int y0, int w, int h) {
      for (int y = y0; y < y0 + h; ++y) {
        for (int x = x0; x < x0 + w; ++x) {
          if (chart.At(x, y) == kGrey) return true;
        }
      }
      return false;
    };
    // The labels and the caption in the program's own glyphs: "0" to "F" over the columns, "00"
    // to "F0" beside the rows, centred on them.
    auto says = [&](int x, int y, const std::string& text) {
      for (std::size_t i = 0; i < text.size(); ++i) {
        const std::uint8_t* rows =
            platform::BuiltinFont().data() + static_cast<unsigned char>(text[i]) * 16;
        for (int r = 0; r < 16; ++r) {
          for (int b = 0; b < 8; ++b) {
            const std::uint32_t want = rows[r] >> b & 1 ? kGrey : kBlack;
            if (chart.At(x + 8 * static_cast<int>(i) + b, y + r) != want) return false;
          }
        }
      }
      return true;
    };
    const char* hex = "0123456789ABCDEF";
    for (int i = 0; i < 16; ++i) {
      EXPECT_TRUE(says(8 + 24 + i * 12 + 2, 8 + 24, std::string(1, hex[i]))) << "column " << i;
      EXPECT_TRUE(
          says(8, 8 + 24 + 20 + i * cellHeight + (cellHeight - 16) / 2, std::string{hex[i], '0'}))
          << "row " << i;
    }
    EXPECT_TRUE(says(8, 8, caption)) << "caption";
    EXPECT_TRUE(grey(8, 8, 8 * static_cast<int>(caption.size()), 16)) << "caption";
    EXPECT_FALSE(grey(0, 0, chart.width, 8)) << "the top margin";

    const Picture twice = Decode(two.at(f.file));  // no --scale: 2
    EXPECT_EQ(twice.width, 2 * chart.width);
    EXPECT_EQ(twice.height, 2 * chart.height);
    const Picture big = Decode(three.at(f.file));
    ASSERT_EQ(big.width, 3 * chart.width);
    ASSERT_EQ(big.height, 3 * chart.height);
    for (int y = 0; y < big.height; ++y) {
      for (int x = 0; x < big.width; ++x) {
        ASSERT_EQ(big.At(x, y), chart.At(x / 3, y / 3)) << x << "," << y;
      }
    }
  }
}

// A sheet never writes over the files it shows, even with --force, as its page or its charts'
// folder.
TEST_F(Export, ASheetNeverReplacesAFileOfItsFolder) {
  const std::string in = dir_ / "in";
  const Bytes before = ReadAll(in + "/cp437-8x16.fnt");
  std::string text;
  EXPECT_EQ(Run("--sheet --force " + in + " -o " + in + "/cp437-8x16.fnt", text), 1);
  EXPECT_EQ(text, "refused " + in + "/cp437-8x16.fnt: " + in +
                      "/cp437-8x16.fnt is an input of this run, never replaced\nsummary: 0 "
                      "written, 1 refused: 1 the output is an input of this run, never "
                      "replaced\n");
  EXPECT_EQ(ReadAll(in + "/cp437-8x16.fnt"), before);
  // Nothing left beside them.
  EXPECT_EQ(std::distance(fs::directory_iterator(in), {}), std::size(kFixtures));
  // A page beside them is written, and lists each of them.
  EXPECT_EQ(Run("--sheet " + in + " -o " + in + "/sheet.html", text), 0) << text;
  EXPECT_EQ(text, "written " + in + "/sheet.html from " + in + ": " +
                      std::to_string(std::size(kFixtures)) + " fonts, charts in " + in +
                      "/sheet_files\nsummary: 1 written, 0 refused\n");
  // Each font's chart, its line of sample text, and its own page.
  EXPECT_EQ(std::distance(fs::directory_iterator(in + "/sheet_files"), {}),
            3 * std::size(kFixtures));
  // Run again, the page and its charts are part of the folder: still never replaced.
  EXPECT_EQ(Run("--sheet --force " + in + " -o " + in + "/cp850-8x8.fnt", text), 1);
  EXPECT_NE(text.find("is an input of this run, never replaced"), std::string::npos) << text;
}

// -h is --help, which, like --version, answers whatever else the line holds.
TEST_F(Export, DashHIsHelpAndVersionSaysTheVersion) {
  std::string help, text;
  EXPECT_EQ(Run("--help", help), 0);
  EXPECT_EQ(help.rfind("fontpeek-export: writes fonts in the forms other tools load", 0), 0u)
      << help;
  EXPECT_EQ(Run("-h", text), 0);
  EXPECT_EQ(text, help);
  EXPECT_EQ(Run("--to svg -h", text), 0);
  EXPECT_EQ(text, help);
  EXPECT_EQ(Run("--version", text), 0);
  EXPECT_EQ(text, "fontpeek-export 0.1.0\n");
}

// A sheet's page goes where -o names it, a page named without a folder into the working one, its
// charts beside it in a folder named after it less ".html" or ".htm"; an existing page is
// replaced only with --force, charts and all. What is no folder is refused.
TEST_F(Export, ASheetGoesWhereItsPageIsNamedAndIsReplacedOnlyWithForce) {
  const std::string here = "cd " + dir_.Path() + " && ";
  std::string text;
  EXPECT_EQ(Run("--sheet in -o page.htm", text, here), 0) << text;
  const std::string fonts = std::to_string(std::size(kFixtures)) + " fonts";
  EXPECT_EQ(text, "written page.htm from in: " + fonts +
                      ", charts in ./page_files\nsummary: 1 written, 0 refused\n");
  EXPECT_TRUE(fs::is_regular_file(dir_ / "page.htm"));
  EXPECT_EQ(std::distance(fs::directory_iterator(dir_ / "page_files"), {}),
            3 * std::size(kFixtures));
  const Bytes page = ReadAll(dir_ / "page.htm");
  dir_.Write("page_files/stray.png", {1});
  EXPECT_EQ(Run("--sheet --scale 2 in -o page.htm", text, here), 1);
  EXPECT_EQ(text,
            "refused page.htm: ./page.htm exists (--force replaces it)\nsummary: 0 written, "
            "1 refused: 1 the output exists (--force replaces it)\n");
  EXPECT_EQ(ReadAll(dir_ / "page.htm"), page);
  EXPECT_TRUE(fs::exists(dir_ / "page_files/stray.png"));
  EXPECT_EQ(Run("--sheet --scale 2 --force in -o page.htm", text, here), 0) << text;
  EXPECT_NE(ReadAll(dir_ / "page.htm"), page);              // the cards' sizes are a scale's
  EXPECT_FALSE(fs::exists(dir_ / "page_files/stray.png"));  // the old charts went whole
  EXPECT_EQ(std::distance(fs::directory_iterator(dir_ / "page_files"), {}),
            3 * std::size(kFixtures));
  for (const auto& entry : fs::directory_iterator(dir_.Path())) {
    EXPECT_NE(entry.path().filename().string()[0], '.') << entry.path();  // no scratch left
  }
  EXPECT_EQ(Run("--sheet in/cp437-8x16.fnt -o other.html", text, here), 1);
  EXPECT_EQ(text,
            "refused in/cp437-8x16.fnt: not a folder\nsummary: 0 written, 1 refused: 1 not "
            "a folder\n");
  EXPECT_FALSE(fs::exists(dir_ / "other.html"));
}

// The fonts of a container (each font of a .FON) are named after the file, their page and their
// size as read; a sheet lists them by those names, sorted. A font with nothing to place on its
// page is refused, and nothing written of it.
TEST(ExportFonts, ContainersNamedByPageAndSizeAndBlankFontsRefused) {
  TempDir dir;
  fs::create_directories(dir / "in");
  pc_forms::Fnt greek, cyrillic;
  greek.charSet = 161;
  cyrillic.charSet = 204;
  cyrillic.height = 12;
  cyrillic.ascent = 12;
  dir.Write("in/sys.fon", pc_forms::Ne({greek.Build(), cyrillic.Build()}));
  const std::string tool = FONTPEEK_EXPORT, in = dir / "in", out = dir / "out";
  std::string text;
  ASSERT_EQ(testing_support::RunCommand(tool + " --to raw " + in + " -o " + out + " 2>&1", text), 0)
      << text;
  EXPECT_EQ(text, "written " + out + "/sys-1253-8x16.f16 from " + in +
                      "/sys.fon, code page 1253: 8x16, code page 1253\nwritten " + out +
                      "/sys-1251-8x12.f14 from " + in +
                      "/sys.fon, code page 1251: 8x12, code page 1251\nsummary: 2 written, 0 "
                      "refused\n");
  const Bytes raw = ReadAll(out + "/sys-1251-8x12.f14");
  ASSERT_EQ(raw.size(), 256u * 14);
  // Its 12 rows in the cell of 14, the baseline at the bottom: two blank rows on top.
  for (int r = 0; r < 14; ++r) {
    EXPECT_EQ(raw[0xC6 * 14 + r], r < 2 ? 0 : pc_forms::StoredRow(0xC6, r - 2)) << r;
  }
  ASSERT_EQ(testing_support::RunCommand(
                tool + " --sheet " + in + " -o " + dir / "sheet.html" + " 2>&1", text),
            0)
      << text;
  const std::string page = [&] {
    std::ifstream file(dir / "sheet.html");
    std::stringstream all;
    all << file.rdbuf();
    return all.str();
  }();
  // Each card's name: its heading's title.
  std::vector<std::string> names;
  for (std::size_t at = 0; (at = page.find("<h2 title=\"", at)) != std::string::npos;) {
    at += 11;
    names.push_back(page.substr(at, page.find('"', at) - at));
  }
  EXPECT_EQ(names, (std::vector<std::string>{"sys.fon 1251-8x12", "sys.fon 1253-8x16"}));

  // A link to a folder among the inputs is followed, and says so.
  fs::create_directory_symlink(dir / "in", dir / "link");
  ASSERT_EQ(testing_support::RunCommand(
                tool + " --to raw --force " + dir / "link" + " -o " + out + " 2>&1", text),
            0)
      << text;
  EXPECT_EQ(text.substr(0, text.find('\n')), "written " + out + "/sys-1253-8x16.f16 from " +
                                                 dir / "link/sys.fon" +
                                                 ", code page 1253: 8x16, "
                                                 "code page 1253");
  fs::create_directory(dir / "outer");
  fs::create_directory_symlink(dir / "in", dir / "outer/inner");
  ASSERT_EQ(testing_support::RunCommand(
                tool + " --to raw --force " + dir / "outer" + " -o " + out + " 2>&1", text),
            0)
      << text;
  EXPECT_EQ(text.substr(0, text.find('\n')),
            "followed " + dir / "outer/inner" + ": a link to a folder, followed");

  // Its only lit glyph at a code 1251 gives no character (0x98), or at code 0: nothing to place.
  Bytes glyphs(256 * 8, 0);
  glyphs[0x98 * 8 + 3] = 0xFF;
  glyphs[3] = 0xFF;
  fs::create_directories(dir / "blank");
  dir.Write("blank/cp1251-8x8.fnt", fontfile::FontFileBytes(8, glyphs));
  EXPECT_EQ(
      testing_support::RunCommand(
          tool + " --to psf " + dir / "blank/cp1251-8x8.fnt -o " + dir / "none" + " 2>&1", text),
      1);
  EXPECT_EQ(text, "refused " + dir / "blank/cp1251-8x8.fnt" +
                      ": no glyph of it has a character of code page 1251\nsummary: 0 written, 1 "
                      "refused: 1 no glyph of it has a character of code page 1251\n");
  EXPECT_TRUE(fs::is_empty(dir / "none"));
}

}  // namespace
