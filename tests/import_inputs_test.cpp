// fontpeek-import's inputs through the tool: a folder's files taken in the order of their paths,
// which decides which of two equal fonts is the duplicate, and the program's own files, which
// a run into the folder that holds them leaves as they are.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "test_support.h"

namespace {

namespace fs = std::filesystem;
using testing_support::CornerFont;
using testing_support::TempDir;

std::string Import(const std::string& args, int& status) {
  std::string text;
  status = testing_support::RunCommand(std::string(FONTPEEK_IMPORT) + " " + args + " 2>&1", text);
  return text;
}

std::vector<std::uint8_t> ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<std::uint8_t>((std::istreambuf_iterator<char>(in)), {});
}

// Byte by byte, so "b-c" < "b.fnt" < "b/z.fnt" and "B" < "a": a file beside a folder of its
// name comes before the folder's files. Named inputs keep the order they were given in.
TEST(ImportInputs, AFolderIsTakenInTheOrderOfItsPaths) {
  TempDir dir;
  fs::create_directories(dir / "in/b");
  const auto font = CornerFont(16);
  dir.Write("in/b/z.fnt", font);
  dir.Write("in/b.fnt", font);
  dir.Write("in/b-c.fnt", CornerFont(8));
  dir.Write("in/B.fnt", CornerFont(14));
  const std::string in = dir / "in", out = dir / "out";
  int status = 0;
  std::string text = Import(in + " -o " + out, status);
  EXPECT_EQ(status, 0);
  const std::string kept =
      ": 8x16, its first 256 glyphs in order (font file without character "
      "names)\n";
  EXPECT_EQ(text, "written " + out + "/B.fnt from " + in + "/B.fnt: 8x14, its first 256 glyphs " +
                      "in order (font file without character names)\nwritten " + out +
                      "/b-c.fnt from " + in + "/b-c.fnt: 8x8, its first 256 glyphs in order " +
                      "(font file without character names)\nwritten " + out + "/b.fnt from " + in +
                      "/b.fnt" + kept + "duplicate " + in + "/b/z.fnt: the same font as " + in +
                      "/b.fnt, " + out +
                      "/b.fnt\nsummary: 3 written, 1 duplicate, 0 "
                      "refused\n");
  // Named, in the order given: the folder's file first.
  fs::remove_all(out);
  text = Import(in + "/b/z.fnt " + in + "/b.fnt -o " + out, status);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(text, "written " + out + "/z.fnt from " + in + "/b/z.fnt" + kept + "duplicate " + in +
                      "/b.fnt: the same font as " + in + "/b/z.fnt, " + out +
                      "/z.fnt\nsummary: 1 written, 1 duplicate, 0 refused\n");
}

// The program's own font files, imported into the folder that holds them: each is the very file
// it would write, left unchanged (also with --force); status 0. A file there that would become
// another font file is an input, never replaced.
TEST(ImportInputs, TheProgramsOwnFilesIntoTheirOwnFolderAreUnchanged) {
  TempDir dir;
  fs::create_directory(dir / "fonts");
  const std::string fonts = dir / "fonts";
  fs::copy_file(std::string(FONTPEEK_SOURCE) + "/fonts/cp866-8x16.fnt", fonts + "/cp866-8x16.fnt");
  dir.Write("fonts/mine.fnt", CornerFont(8));
  const auto before = ReadAll(fonts + "/cp866-8x16.fnt");
  for (const char* force : {"", "--force "}) {
    SCOPED_TRACE(force);
    int status = 0;
    const std::string text =
        Import(force + fonts + "/cp866-8x16.fnt " + fonts + "/mine.fnt -o " + fonts, status);
    EXPECT_EQ(status, 0) << text;
    EXPECT_EQ(text, "unchanged " + fonts + "/cp866-8x16.fnt from " + fonts +
                        "/cp866-8x16.fnt\nunchanged " + fonts + "/mine.fnt from " + fonts +
                        "/mine.fnt\nsummary: 0 written, 2 unchanged, 0 refused\n");
  }
  EXPECT_EQ(ReadAll(fonts + "/cp866-8x16.fnt"), before);
  // A raw table named .fnt would become a font file of its own name: it is an input.
  std::vector<std::uint8_t> table(256 * 16, 0);
  table[16 * 'A' + 3] = 0x18;
  dir.Write("fonts/raw.fnt", table);
  int status = 0;
  const std::string text = Import("--force " + fonts + "/raw.fnt -o " + fonts, status);
  EXPECT_EQ(status, 1);
  EXPECT_EQ(text, "refused " + fonts + "/raw.fnt: " + fonts +
                      "/raw.fnt is an input of this run, never replaced\nsummary: 0 written, 1 "
                      "refused: 1 the output is an input of this run, never replaced\n");
  EXPECT_EQ(ReadAll(fonts + "/raw.fnt"), table);
}

// --codepage auto is what no --codepage does.
TEST(ImportInputs, CodePageAutoIsTheDefault) {
  TempDir dir;
  std::string hex;
  for (const std::uint32_t cp : {0x41u, 0x416u, 0x44Fu}) {
    char line[64];
    std::snprintf(line, sizeof line, "%04X:%s\n", cp, std::string(32, '3').c_str());
    hex += line;
  }
  std::ofstream(dir / "u.hex") << hex;
  int status = 0;
  const std::string plain = Import(dir / "u.hex -o " + dir / "a", status);
  EXPECT_EQ(status, 0) << plain;
  const std::string automatic = Import("--codepage auto " + dir / "u.hex -o " + dir / "b", status);
  EXPECT_EQ(status, 0) << automatic;
  EXPECT_NE(plain.find("written " + dir / "a/u-"), std::string::npos) << plain;
  auto without = [&](std::string text, const std::string& folder) {
    for (std::size_t at; (at = text.find(folder)) != std::string::npos;)
      text.erase(at, folder.size());
    return text;
  };
  EXPECT_EQ(without(automatic, dir / "b"), without(plain, dir / "a"));
}

}  // namespace
