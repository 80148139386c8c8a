// What a collection remembers beside each font (its facts), where users meet it: fontpeek-import
// keeps them across reruns, --force and duplicates, and fontpeek-export gives each font back as
// it came in from them; a font without facts, or with damaged or stale ones, falls back to its
// name and says when it took 437.

#include "fontlib/facts.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>

#include "fontlib/font.h"
#include "test_support.h"
#include "text/utf8.h"

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;
using testing_support::TempDir;

int Shell(const std::string& command, std::string& output) {
  return testing_support::RunCommand(command + " 2>&1", output);
}

Bytes ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return Bytes((std::istreambuf_iterator<char>(in)), {});
}

std::string Text(const std::string& path) {
  const Bytes bytes = ReadAll(path);
  return std::string(bytes.begin(), bytes.end());
}

// A Unicode BDF of the ASCII letters and digits only, w x h with the baseline `descent` rows
// above the bottom, of the weight and slant given; glyph c lights row c % h.
std::string AsciiBdf(int w, int h, int descent, const std::string& weight,
                     const std::string& slant) {
  std::string out = "STARTFONT 2.1\nFONT -test-Sample-" + weight + "-" + slant +
                    "-normal--13-120-75-75-c-60-iso10646-1\nSIZE 13 75 75\nFONTBOUNDINGBOX " +
                    std::to_string(w) + " " + std::to_string(h) + " 0 " + std::to_string(-descent) +
                    "\nSTARTPROPERTIES 6\nFAMILY_NAME \"Sample\"\nWEIGHT_NAME \"" + weight +
                    "\"\nSLANT \"" + slant + "\"\nFONT_ASCENT " + std::to_string(h - descent) +
                    "\nFONT_DESCENT " + std::to_string(descent) +
                    "\nCHARSET_REGISTRY \"ISO10646\"\nCHARSET_ENCODING \"1\"\nENDPROPERTIES\n";
  char line[16];
  for (int c = 0x30; c < 0x7B; ++c) {
    out += "STARTCHAR c\nENCODING " + std::to_string(c) + "\nSWIDTH 500 0\nDWIDTH " +
           std::to_string(w) + " 0\nBBX " + std::to_string(w) + " " + std::to_string(h) + " 0 " +
           std::to_string(-descent) + "\nBITMAP\n";
    for (int r = 0; r < h; ++r) {
      std::snprintf(line, sizeof line, "%02X\n", r == c % h ? 0x80 : 0);
      out += line;
    }
    out += "ENDCHAR\n";
  }
  return out + "ENDFONT\n";
}

// The characters a PSF2's table names on each glyph.
std::map<int, std::vector<std::uint32_t>> TableOf(const Bytes& psf) {
  std::map<int, std::vector<std::uint32_t>> table;
  if (psf.size() < 32 || !(psf[12] & 1)) return table;
  const std::size_t count = psf[16] | psf[17] << 8, size = psf[20];
  const std::string text(psf.begin() + 32 + static_cast<std::ptrdiff_t>(count * size), psf.end());
  int glyph = 0;
  for (std::size_t at = 0; at < text.size();) {
    if (static_cast<unsigned char>(text[at]) == 0xFF) {
      ++glyph;
      ++at;
      continue;
    }
    if (const auto cp = text::DecodeUtf8(text, at)) table[glyph].push_back(*cp);
  }
  return table;
}

class Facts : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::create_directories(dir_ / "in");
    std::ofstream(dir_ / "in/Sample-6x13B.bdf") << AsciiBdf(6, 13, 2, "Bold", "R");
  }
  int Import(const std::string& args, std::string& output) {
    return Shell(std::string(FONTPEEK_IMPORT) + " " + args, output);
  }
  int Export(const std::string& args, std::string& output) {
    return Shell(std::string(FONTPEEK_EXPORT) + " " + args, output);
  }
  TempDir dir_;
};

TEST_F(Facts, TheExportGivesAFontBackAsItCameInAndTheImportTakesItAgainByteForByte) {
  std::string text;
  ASSERT_EQ(Import(dir_ / "in -o " + dir_ / "col", text), 0) << text;
  const std::string font = dir_ / "col/Sample-6x13B-bdf-437.fnt";
  ASSERT_TRUE(fs::exists(font)) << text;
  ASSERT_TRUE(fontlib::ReadFacts(font, ReadAll(font))) << text;
  for (const char* form : {"psf", "bdf"}) {
    ASSERT_EQ(Export(std::string("--to ") + form + " " + dir_ / "col -o " + dir_ / form, text), 0)
        << text;
    EXPECT_NE(text.find("from " + font + ": 6x13, code page 437\n"), std::string::npos) << text;
  }
  // PSF: a code names what the font showed there, and nothing where the source had no glyph.
  const auto table = TableOf(ReadAll(dir_ / "psf/Sample-6x13B-bdf-437.psf"));
  EXPECT_EQ(table.at('A'), std::vector<std::uint32_t>{'A'});
  for (int code = 0x80; code < 256; ++code) EXPECT_EQ(table.count(code), 0u) << code;
  // BDF: the size, baseline, weight and slant as read; the point size at 75 dots an inch.
  const std::string bdf = Text(dir_ / "bdf/Sample-6x13B-bdf-437.bdf");
  for (const char* line : {"FONT -fontpeek-Sample-bold-r-normal--13-125-75-75-c-60-iso10646-1\n",
                           "FONTBOUNDINGBOX 6 13 0 -2\n", "FONT_DESCENT 2\n", "POINT_SIZE 125\n",
                           "ENCODING 61440\n" /* code 0, U+F000 */, "ENCODING 65\n"}) {
    EXPECT_NE(bdf.find(line), std::string::npos) << line;
  }
  // Taken in again with no options: the same font file under the same name.
  for (const char* form : {"psf", "bdf"}) {
    const std::string back = dir_ / (std::string("back-") + form);
    ASSERT_EQ(Import(dir_ / form + " -o " + back, text), 0) << text;
    EXPECT_EQ(ReadAll(back + "/Sample-6x13B-bdf-437.fnt"), ReadAll(font)) << form << "\n" << text;
  }
}

TEST_F(Facts, TheyHoldAcrossRerunsForceAndDuplicates) {
  std::string text;
  const std::string col = dir_ / "col";
  const std::string facts = col + "/.fontpeek-facts/Sample-6x13B-bdf-437.fnt.facts";
  ASSERT_EQ(Import(dir_ / "in -o " + col, text), 0) << text;
  const std::string first = Text(facts);
  ASSERT_FALSE(first.empty());
  // A rerun finds the font unchanged and puts back facts that went missing.
  fs::remove(facts);
  ASSERT_EQ(Import(dir_ / "in -o " + col, text), 0) << text;
  EXPECT_NE(text.find("unchanged "), std::string::npos) << text;
  EXPECT_EQ(Text(facts), first);
  // The same font from another file is a duplicate: its facts stay the first's.
  fs::copy_file(dir_ / "in/Sample-6x13B.bdf", dir_ / "in/Twin-437.bdf");
  ASSERT_EQ(Import(dir_ / "in -o " + col, text), 0) << text;
  EXPECT_NE(text.find("duplicate "), std::string::npos) << text;
  EXPECT_EQ(Text(facts), first);
  // --force over another font: the new font's facts.
  std::ofstream(dir_ / "in/Sample-6x13B.bdf") << AsciiBdf(6, 13, 3, "Medium", "I");
  ASSERT_EQ(Import("--force " + dir_ / "in/Sample-6x13B.bdf -o " + col, text), 0) << text;
  const auto now = fontlib::ReadFacts(col + "/Sample-6x13B-bdf-437.fnt",
                                      ReadAll(col + "/Sample-6x13B-bdf-437.fnt"));
  ASSERT_TRUE(now) << Text(facts);
  EXPECT_EQ(now->slant, "I");
  EXPECT_EQ(now->descent, std::optional<int>(3));
}

// Copied alone, with facts of other bytes, or with damaged ones, a font file is what its name
// says, and where that is nothing the line says 437 was taken.
TEST_F(Facts, AFontWithoutSoundFactsFallsBackToItsName) {
  std::string text;
  const std::string col = dir_ / "col";
  ASSERT_EQ(Import(dir_ / "in -o " + col, text), 0) << text;
  const std::string facts = col + "/.fontpeek-facts/Sample-6x13B-bdf-437.fnt.facts";
  const std::string sound = Text(facts);
  fs::create_directory(dir_ / "alone");
  fs::copy_file(col + "/Sample-6x13B-bdf-437.fnt", dir_ / "alone/Sample.fnt");
  ASSERT_EQ(Export("--to psf " + dir_ / "alone/Sample.fnt -o " + dir_ / "out1", text), 0) << text;
  EXPECT_NE(text.find(": 8x14, code page 437 (taken: nothing says its page; --codepage PAGE "
                      "gives another)\n"),
            std::string::npos)
      << text;
  ASSERT_EQ(
      Export("--to psf --codepage 866 " + dir_ / "alone/Sample.fnt -o " + dir_ / "out2", text), 0)
      << text;
  EXPECT_NE(text.find(": 8x14, code page 866\n"), std::string::npos) << text;
  const std::string damaged[] = {
      sound.substr(0, sound.size() / 2),                               // cut short
      std::string(sound).replace(sound.find("size 6"), 6, "size 99"),  // out of its rules
      "fontpeek-facts 1\n" + std::string(70000, 'x'),                  // larger than any facts
      sound + "code 41 41\n",                                          // not as written
  };
  for (const std::string& bad : damaged) {
    std::ofstream(facts, std::ios::trunc) << bad;
    ASSERT_EQ(Export("--force --to psf " + col + " -o " + dir_ / "out3", text), 0) << text;
    EXPECT_NE(text.find("Sample-6x13B-bdf-437.fnt: 8x14, code page 437\n"), std::string::npos)
        << bad.substr(0, 40) << "\n"
        << text;
  }
  // Facts of other bytes: the font changed after its facts were written.
  std::ofstream(facts, std::ios::trunc) << sound;
  Bytes changed = ReadAll(col + "/Sample-6x13B-bdf-437.fnt");
  changed[5 + 'A' * 14] ^= 0x01;
  dir_.Write("col/Sample-6x13B-bdf-437.fnt", changed);
  ASSERT_EQ(Export("--force --to psf " + col + " -o " + dir_ / "out3", text), 0) << text;
  EXPECT_NE(text.find("Sample-6x13B-bdf-437.fnt: 8x14, code page 437\n"), std::string::npos)
      << text;
}

// A font of a script no page has keeps its own order: its facts say so, and the PSF names on
// each glyph what the source named there.
TEST_F(Facts, AFontOfItsOwnOrderComesBackWithItsOwnCharacters) {
  Bytes psf(32, 0);
  const std::uint32_t header[8] = {0x864AB572u, 0, 32, 1, 256, 8, 8, 8};
  std::memcpy(psf.data(), header, sizeof header);
  for (int g = 0; g < 256; ++g) {
    for (int r = 0; r < 8; ++r) psf.push_back(static_cast<std::uint8_t>(r == g % 8 ? g | 1 : 0));
  }
  for (int g = 0; g < 256; ++g) {
    std::string name;
    text::AppendUtf8(name, 0x10D0 + static_cast<std::uint32_t>(g % 40));  // Georgian letters
    if (g < 40) psf.insert(psf.end(), name.begin(), name.end());
    psf.push_back(0xFF);
  }
  dir_.Write("in/geo.psf", psf);
  std::string text;
  ASSERT_EQ(Import(dir_ / "in/geo.psf -o " + dir_ / "col", text), 0) << text;
  ASSERT_EQ(Export("--to psf " + dir_ / "col/geo.fnt -o " + dir_ / "out", text), 0) << text;
  EXPECT_NE(text.find(": 8x8, own order\n"), std::string::npos) << text;
  const auto table = TableOf(ReadAll(dir_ / "out/geo.psf"));
  EXPECT_EQ(table.size(), 40u);
  EXPECT_EQ(table.at(3), std::vector<std::uint32_t>{0x10D3});
  EXPECT_EQ(table.count(200), 0u);
}

}  // namespace
