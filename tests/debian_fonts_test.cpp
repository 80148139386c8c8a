// fontpeek-import on whole folders of fonts no one here made: Debian's console fonts
// (console-setup-linux, kbd, console-data, fonts-spleen, psf-unifont) and its X11 bitmap fonts
// (xfonts-base). Each folder is imported in one run; the test then checks that no input was
// lost to naming, that as many fonts were written as the test itself finds fitting, and every
// glyph against an independent reading: a PSF font's glyphs under its own Unicode table, read
// here, and each PCF font against the same font as BDF, made by Debian's pcf2bdf. One test per
// folder, so that ctest runs them side by side.

#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "test_support.h"
#include "text/code_pages.h"

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

using testing_support::ReadGzip;
using testing_support::RunCommand;

std::uint8_t Reverse(std::uint8_t b) {
  std::uint8_t r = 0;
  for (int i = 0; i < 8; ++i) r = static_cast<std::uint8_t>(r | ((b >> i) & 1) << (7 - i));
  return r;
}

// A PSF font read the plain way, from its own documentation of the format.
struct Psf {
  int width = 0, height = 0;
  std::size_t count = 0;
  bool hasTable = false;
  std::vector<Bytes> glyphs;                   // rows as stored: leftmost pixel in the high bit
  std::map<std::uint32_t, std::size_t> first;  // code point -> first glyph showing it alone
  std::vector<std::set<std::uint32_t>> names;  // glyph -> the code points it shows alone
};

bool IsControl(std::uint32_t u) { return u < 0x20 || (u >= 0x7F && u < 0xA0); }

// Whether the font holds its glyphs in page's order: every glyph of codes 1-255 that names a
// character other than a control character names the page's character of its code (codes the
// page has none for aside), at least one does.
bool InPageOrder(const Psf& font, text::CodePage page) {
  bool any = false;
  for (std::size_t code = 1; code < 256 && code < font.count; ++code) {
    const std::uint32_t want = text::CodePageToUnicode(page, static_cast<std::uint8_t>(code));
    bool named = false;
    for (std::uint32_t u : font.names[code]) named = named || !IsControl(u);
    if (want == 0 || !named) continue;
    if (font.names[code].count(want) == 0) return false;
    any = true;
  }
  return any;
}

std::uint32_t Le32(const Bytes& d, std::size_t at) {
  return d[at] | d[at + 1] << 8 | d[at + 2] << 16 | static_cast<std::uint32_t>(d[at + 3]) << 24;
}

std::optional<Psf> ReadPsf(const Bytes& d) {
  Psf font;
  std::size_t at = 0, glyphBytes = 0;
  if (d.size() >= 4 && d[0] == 0x36 && d[1] == 0x04) {
    font.width = 8;
    font.height = d[3];
    font.count = (d[2] & 1) ? 512 : 256;
    font.hasTable = (d[2] & 6) != 0;
    glyphBytes = font.height;
    at = 4;
  } else if (d.size() >= 32 && Le32(d, 0) == 0x864AB572u) {
    at = Le32(d, 8);
    font.hasTable = (Le32(d, 12) & 1) != 0;
    font.count = Le32(d, 16);
    glyphBytes = Le32(d, 20);
    font.height = static_cast<int>(Le32(d, 24));
    font.width = static_cast<int>(Le32(d, 28));
  } else {
    return std::nullopt;
  }
  if (at + font.count * glyphBytes > d.size()) return std::nullopt;
  for (std::size_t g = 0; g < font.count; ++g) {
    font.glyphs.emplace_back(d.begin() + static_cast<std::ptrdiff_t>(at + g * glyphBytes),
                             d.begin() + static_cast<std::ptrdiff_t>(at + (g + 1) * glyphBytes));
  }
  at += font.count * glyphBytes;
  font.names.resize(font.count);
  const bool psf1 = d[0] == 0x36;
  std::size_t glyph = 0;
  bool sequence = false;
  while (font.hasTable && glyph < font.count && at < d.size()) {
    std::uint32_t u;
    if (psf1) {
      if (at + 1 >= d.size()) break;
      u = d[at] | d[at + 1] << 8;
      at += 2;
      if (u == 0xFFFF || u == 0xFFFE) {
        sequence = u == 0xFFFE;
        glyph += u == 0xFFFF;
        continue;
      }
    } else {
      if (d[at] == 0xFF || d[at] == 0xFE) {
        sequence = d[at] == 0xFE;
        glyph += d[at] == 0xFF;
        ++at;
        continue;
      }
      const int extra = d[at] < 0x80 ? 0 : d[at] < 0xE0 ? 1 : d[at] < 0xF0 ? 2 : 3;
      u = extra == 0 ? d[at] : d[at] & (0x3F >> extra);
      for (int k = 1; k <= extra && at + k < d.size(); ++k) u = u << 6 | (d[at + k] & 0x3F);
      at += 1 + extra;
    }
    if (!sequence) {
      font.first.emplace(u, glyph);
      if (glyph < font.count) font.names[glyph].insert(u);
    }
  }
  return font;
}

// The output lines of a run: name -> what follows "written DIR/name from INPUT: ".
std::map<std::string, std::string> Written(const std::string& output, const std::string& dir) {
  std::map<std::string, std::string> out;
  std::istringstream lines(output);
  std::string line;
  const std::string prefix = "written " + dir + "/";
  while (std::getline(lines, line)) {
    if (line.rfind(prefix, 0) != 0) continue;
    const auto from = line.find(" from ", prefix.size());
    const auto colon = line.find(": ", from);
    out.emplace(line.substr(prefix.size(), from - prefix.size()), line.substr(colon + 2));
  }
  return out;
}

// The output each input went to: input path -> output name, from the "written DIR/name from
// INPUT: " lines and the "duplicate INPUT: the same font as OTHER, DIR/name" lines.
std::map<std::string, std::string> OutputOf(const std::string& output, const std::string& dir) {
  std::map<std::string, std::string> out;
  std::istringstream lines(output);
  std::string line;
  const std::string written = "written " + dir + "/", duplicate = "duplicate ";
  while (std::getline(lines, line)) {
    if (line.rfind(written, 0) == 0) {
      const auto from = line.find(" from ", written.size());
      const auto colon = line.find(": ", from);
      out.emplace(line.substr(from + 6, colon - from - 6),
                  line.substr(written.size(), from - written.size()));
    } else if (line.rfind(duplicate, 0) == 0) {
      const auto colon = line.find(": the same font as ");
      out.emplace(line.substr(duplicate.size(), colon - duplicate.size()),
                  line.substr(line.rfind(", " + dir + "/") + dir.size() + 3));
    }
  }
  return out;
}

std::size_t Count(const std::string& text, const std::string& part) {
  std::size_t n = 0;
  for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

// Output names people can read: no word twice ("161-161-8x14", "4x6-ISO8859-1-iso8859-1"), no
// ending of a source form before ".fnt" ("spleen-6x12.pcf.gz-850", "iso05.f16-1251").
void ExpectReadableNames(const std::map<std::string, std::string>& written) {
  for (const auto& [name, line] : written) {
    std::string lower;
    for (char c : name.substr(0, name.size() - 4)) lower += static_cast<char>(std::tolower(c));
    // A page's name is one word: "lat4-10-iso8859-10" says 10 once as a size, once in a page.
    for (auto at = lower.find("iso8859-"); at != std::string::npos; at = lower.find("iso8859-")) {
      lower.erase(at + 7, 1);
    }
    std::set<std::string> words;
    std::string word;
    for (char c : lower + "-") {
      if (std::isalnum(static_cast<unsigned char>(c))) {
        word += c;
      } else if (!word.empty()) {
        EXPECT_TRUE(words.insert(word).second) << name << ": \"" << word << "\" twice";
        word.clear();
      }
    }
    for (const char* ending :
         {".gz", ".psf", ".pcf", ".bdf", ".cp", ".fnt", ".f08", ".f14", ".f16", ".rom"}) {
      EXPECT_EQ(lower.find(ending), std::string::npos) << name << ": " << ending;
    }
  }
}

// A second run over the same folders writes nothing: every output is there, unchanged.
void ExpectASecondRunUnchanged(const std::string& command, const std::string& dir,
                               std::size_t written) {
  std::set<std::string> before, after;
  for (const auto& entry : testing_support::FolderEntries(dir))
    before.insert(entry.path().filename());
  std::string output;
  EXPECT_EQ(RunCommand(command, output), 0) << output.substr(output.rfind('\n', output.size() - 2));
  EXPECT_EQ(Count(output, "\nwritten "), 0u);
  EXPECT_EQ(Count("\n" + output, "\nunchanged " + dir + "/"), written);
  EXPECT_NE(output.find("summary: 0 written, " + std::to_string(written) + " unchanged"),
            std::string::npos)
      << output.substr(output.rfind('\n', output.size() - 2));
  for (const auto& entry : testing_support::FolderEntries(dir))
    after.insert(entry.path().filename());
  EXPECT_EQ(before, after);
}

// The page an output line names ("8x16, code page koi8-r, 3 codes ..." -> "koi8-r"), or "".
std::string CodePageOf(const std::string& line) {
  const auto at = line.find("code page ");
  if (at == std::string::npos) return {};
  const auto start = at + 10;
  return line.substr(start, line.find_first_of(", ", start) - start);
}

// The cell row at which a glyph of `height` rows starts when it has no baseline: centred.
int CentredTop(int height) {
  const int cell = height <= 8 ? 8 : height <= 14 ? 14 : 16;
  return (cell - height) / 2;
}

std::string Base(const std::string& file) {
  std::string name = file;
  for (const char* ending : {".gz", ".psfu", ".psf", ".cp", ".pcf", ".bdf"}) {
    const std::string e = ending;
    if (name.size() > e.size() && name.compare(name.size() - e.size(), e.size(), e) == 0) {
      name.resize(name.size() - e.size());
      if (e == ".gz") continue;
      break;
    }
  }
  return name;
}

Bytes ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return Bytes((std::istreambuf_iterator<char>(in)), {});
}

void ExpectNoNameLost(const std::string& output) {
  EXPECT_EQ(output.find("another input of this run"), std::string::npos) << output;
}

TEST(DebianFonts, TheConsoleFontFolderImportsWholeWithEachGlyphInPlace) {
  const std::string folder = "/usr/share/consolefonts";
  if (!fs::exists(folder + "/CyrKoi-VGA16.psf.gz") || !fs::exists(folder + "/spleen-5x8.psfu.gz") ||
      !fs::exists(folder + "/737.cp")) {
    GTEST_SKIP() << "needs console-setup-linux, kbd, console-data, fonts-spleen, psf-unifont";
  }
  testing_support::TempDir out;
  std::string output;
  const std::string command =
      std::string(FONTPEEK_IMPORT) + " " + folder + " -o " + out.Path() + " 2>&1";
  EXPECT_EQ(RunCommand(command, output), 0);
  ExpectNoNameLost(output);
  const auto written = Written(output, out.Path());
  const auto outputOf = OutputOf(output, out.Path());
  ExpectReadableNames(written);

  std::size_t expected = 0, checkedPsf = 0, inPageOrder = 0, keptInOrder = 0;
  for (const auto& entry : testing_support::FolderEntries(folder)) {
    const std::string file = entry.path().filename().string();
    const std::string base = Base(file);
    if (entry.path().extension() == ".cp") {
      const Bytes d = ReadFile(entry.path().string());
      const int page = d[0x10] | d[0x11] << 8;
      std::size_t at = 0x22;
      for (int font = 0; font < 3; ++font) {
        const int height = d[at];
        // kbd names its files after their page: the name says it once.
        const std::string name = base +
                                 (base == std::to_string(page) ? "" : "-" + std::to_string(page)) +
                                 "-8x" + std::to_string(height) + ".fnt";
        const auto glyphs = d.begin() + static_cast<std::ptrdiff_t>(at + 6);
        if (std::all_of(glyphs, glyphs + 256 * height, [](std::uint8_t b) { return b == 0; })) {
          // 972.cp's 8x8 font is blank.
          EXPECT_NE(output.find("refused " + entry.path().string() + ", code page " +
                                std::to_string(page) + ": every glyph it can place is blank\n"),
                    std::string::npos)
              << name;
          at += 6 + 256u * height;
          continue;
        }
        ++expected;
        ASSERT_TRUE(written.count(name)) << name;
        const Bytes got = ReadFile(out.Path() + "/" + name);
        ASSERT_EQ(got.size(), 5u + 256u * height) << name;
        for (std::size_t i = 0; i < 256u * height; ++i) {
          ASSERT_EQ(got[5 + i], Reverse(d[at + 6 + i])) << name << " byte " << i;
        }
        at += 6 + 256u * height;
      }
      continue;
    }
    const auto psf = ReadPsf(ReadGzip(entry.path().string()));
    if (!psf) continue;
    const bool fits = psf->width >= 1 && psf->width <= 8 && psf->height >= 1 && psf->height <= 16 &&
                      (psf->count == 256 || psf->count == 512 || psf->hasTable);
    if (!fits) {
      EXPECT_NE(output.find("refused " + entry.path().string() + ": "), std::string::npos) << file;
      continue;
    }
    ++expected;
    // Written under a name that starts as the input's, holding the page its line says when the
    // font names its characters; or the same font as another input's, checked through that.
    ASSERT_TRUE(outputOf.count(entry.path().string())) << file << " has no output";
    const std::string name = outputOf.at(entry.path().string());
    ASSERT_TRUE(written.count(name)) << name;
    if (output.find("written " + out.Path() + "/" + name + " from " + entry.path().string() +
                    ": ") == std::string::npos) {
      EXPECT_NE(output.find("duplicate " + entry.path().string() + ": the same font as "),
                std::string::npos)
          << file;
      continue;
    }
    EXPECT_EQ(name.rfind(base.substr(0, base.find('.')), 0), 0u) << file << " is named " << name;
    // A font that names its characters holds a page, or keeps its order and says why.
    std::optional<text::CodePage> page;
    if (psf->hasTable) {
      page = text::CodePageByName(CodePageOf(written.at(name)));
      if (!page) {
        EXPECT_NE(written.at(name).find("in no code page known here"), std::string::npos)
            << file << ": " << written.at(name);
        ++keptInOrder;
      }
    }
    const Bytes got = ReadFile(out.Path() + "/" + name);
    const int cell = psf->height <= 8 ? 8 : psf->height <= 14 ? 14 : 16;
    ASSERT_EQ(got.size(), 5u + 256u * cell) << name;
    const int top = CentredTop(psf->height);
    // A font in its page's order is written byte for byte: no code it fills is blank, but a
    // code whose glyph names nothing shows the font's glyph of its character where there is one.
    // Else each code shows the glyph at that code when it names the code's character, else the
    // first that does, else (counted in the line) a look-alike of the font's own, else nothing.
    const bool inOrder = page && InPageOrder(*psf, *page);
    inPageOrder += inOrder;
    int borrowed = 0;
    for (int code = 0; code < 256; ++code) {
      std::optional<std::size_t> glyph;
      const std::size_t at = static_cast<std::size_t>(code);
      const std::uint32_t u =
          page ? text::CodePageToUnicode(*page, static_cast<std::uint8_t>(code)) : 0;
      const auto elsewhere = psf->first.find(u);
      if (inOrder && at < psf->count && psf->names[at].empty() && u != 0 &&
          elsewhere != psf->first.end()) {
        glyph = elsewhere->second;
      } else if (!page || inOrder) {
        if (at < psf->count) glyph = at;
      } else if (u != 0 && at < psf->count && psf->names[at].count(u)) {
        glyph = at;
      } else if (auto found = psf->first.find(u); u != 0 && found != psf->first.end()) {
        glyph = found->second;
      } else if (u == 0x25BA || u == 0x25C4) {
        if (auto alike = psf->first.find(u == 0x25BA ? 0x25B6 : 0x25C0);
            alike != psf->first.end()) {
          glyph = alike->second;
          ++borrowed;
        }
      }
      for (int r = 0; r < cell; ++r) {
        const int row = r - top;
        const std::uint8_t want =
            glyph && row >= 0 && row < psf->height ? Reverse(psf->glyphs[*glyph][row]) : 0;
        ASSERT_EQ(got[5 + code * cell + r], want) << name << " code " << code << " row " << r;
      }
    }
    const std::string line = written.at(name);
    EXPECT_EQ(line.find("own glyphs in that page's order") != std::string::npos, inOrder) << line;
    if (borrowed > 0) {
      EXPECT_NE(line.find(", " + std::to_string(borrowed) + " glyph"), std::string::npos) << line;
    } else {
      EXPECT_EQ(line.find("borrowed"), std::string::npos) << line;
    }
    ++checkedPsf;
  }
  // Every font is written, or is the same as one written.
  const std::size_t duplicates = Count(output, "\nduplicate ");
  EXPECT_EQ(written.size() + duplicates, expected);
  EXPECT_EQ(static_cast<std::size_t>(testing_support::FolderEntries(out.Path()).size()),
            written.size());
  EXPECT_GT(checkedPsf, 350u);  // the rest are the same font as one checked
  // cp857-8x*, default8x*, the iso0N and koi8u fonts, the tis fonts.
  EXPECT_GT(inPageOrder, 20u);
  // Georgian, Armenian, Lao, Ethiopic, braille.
  EXPECT_GT(keptInOrder, 20u);
  // Fonts go to the page of their script's letters (each checked glyph by glyph above).
  const std::pair<const char*, const char*> pages[] = {
      {"CyrKoi-VGA16.psf.gz", "koi8-u"}, {"Hebrew-Terminus16.psf.gz", "862"},
      {"Arabic-Fixed15.psf.gz", "1256"}, {"cp857-8x16.psf.gz", "857"},
      {"Georgian-Fixed16.psf.gz", ""},   {"brl-16.psf.gz", ""}};
  for (const auto& [input, pageName] : pages) {
    const std::string path = folder + "/" + input;
    ASSERT_TRUE(outputOf.count(path)) << path;
    const std::string& line = written.at(outputOf.at(path));
    const bool inOwnOrder = line.find("in no code page known here") != std::string::npos;
    EXPECT_EQ(inOwnOrder ? "" : CodePageOf(line), pageName) << path << ": " << line;
  }
  EXPECT_NE(output.find("summary: " + std::to_string(written.size()) + " written, " +
                        std::to_string(duplicates) + " duplicates"),
            std::string::npos)
      << output.substr(output.rfind('\n', output.size() - 2));
  ExpectASecondRunUnchanged(command, out.Path(), written.size());
}

TEST(DebianFonts, EachX11FontImportsAsItsBdfFormDoes) {
  const std::string folder = "/usr/share/fonts/X11/misc";
  if (!fs::exists(folder + "/6x13.pcf.gz") || std::system("command -v pcf2bdf >/dev/null") != 0) {
    GTEST_SKIP() << "needs xfonts-base and pcf2bdf";
  }
  testing_support::TempDir work;
  const std::string bdfDir = work.Path() + "/bdf", fromPcf = work.Path() + "/pcf-out",
                    fromBdf = work.Path() + "/bdf-out";
  fs::create_directories(bdfDir);
  fs::create_directories(fromPcf);
  fs::create_directories(fromBdf);
  std::size_t expected = 0, pcfs = 0;
  for (const auto& entry : testing_support::FolderEntries(folder)) {
    const std::string file = entry.path().filename().string();
    if (file.size() < 7 || file.substr(file.size() - 7) != ".pcf.gz") continue;
    ++pcfs;
    const std::string bdf = bdfDir + "/" + Base(file) + ".bdf";
    std::string ignored;
    ASSERT_EQ(RunCommand("pcf2bdf -o " + bdf + " " + entry.path().string() + " 2>&1", ignored), 0)
        << file;
    // Fits when the BDF's cell does: at most 8 wide and 16 high.
    std::ifstream in(bdf);
    std::string line;
    while (std::getline(in, line)) {
      int w, h, x, y;
      if (std::sscanf(line.c_str(), "FONTBOUNDINGBOX %d %d %d %d", &w, &h, &x, &y) == 4) {
        if (w >= 1 && w <= 8 && h >= 1 && h <= 16) ++expected;
        break;
      }
    }
  }
  std::string pcfOutput, bdfOutput;
  const std::string command =
      std::string(FONTPEEK_IMPORT) + " " + folder + " -o " + fromPcf + " 2>&1";
  // The index files (fonts.dir, fonts.alias, encodings.dir) are no fonts, and fail nothing.
  EXPECT_EQ(RunCommand(command, pcfOutput), 0);
  EXPECT_NE(pcfOutput.find(" 3 not fonts, "), std::string::npos);
  RunCommand(std::string(FONTPEEK_IMPORT) + " " + bdfDir + " -o " + fromBdf + " 2>&1", bdfOutput);
  ExpectNoNameLost(pcfOutput);
  const auto pcfWritten = Written(pcfOutput, fromPcf);
  const auto bdfWritten = Written(bdfOutput, fromBdf);
  ExpectReadableNames(pcfWritten);
  EXPECT_EQ(pcfWritten.size() + Count(pcfOutput, "\nduplicate "), expected);
  EXPECT_GT(expected, 250u);
  EXPECT_GT(pcfs, 400u);
  for (const auto& [name, line] : pcfWritten) {
    // The same name but for the form it carries, the same line but for the form it names.
    std::string bdfName = name;
    const auto form = bdfName.find("-pcf");
    ASSERT_NE(form, std::string::npos) << name;
    bdfName.replace(form, 4, "-bdf");
    ASSERT_TRUE(bdfWritten.count(bdfName)) << bdfName;
    std::string same = line;
    if (const auto at = same.find("(PCF "); at != std::string::npos) same.replace(at, 5, "(BDF ");
    EXPECT_EQ(same, bdfWritten.at(bdfName)) << name;
    EXPECT_TRUE(ReadFile(fromPcf + "/" + name) == ReadFile(fromBdf + "/" + bdfName)) << name;
  }
  EXPECT_EQ(pcfWritten.size(), bdfWritten.size());

  // A font of a code page's charset keeps its own glyphs at codes 0-31 and 127, as pcf2bdf
  // reads them: each code the font has a glyph at is lit in the output exactly when that glyph
  // is (where it has none, the page's character may show: ¶ and § at 20 and 21).
  std::size_t withOwnCodes = 0;
  const auto pcfOutputOf = OutputOf(pcfOutput, fromPcf);
  for (const auto& entry : testing_support::FolderEntries(bdfDir)) {
    const std::string base = Base(entry.path().filename().string());
    const auto source = pcfOutputOf.find(folder + "/" + base + ".pcf.gz");
    if (source == pcfOutputOf.end() || !pcfWritten.count(source->second) ||
        pcfWritten.at(source->second).find(" of codes 0-31 and 127 ") == std::string::npos) {
      continue;
    }
    const std::string name = source->second;
    std::map<int, bool> lit;  // code -> whether the font's glyph there has a pixel
    std::ifstream in(entry.path());
    std::string line;
    int encoding = -1;
    bool inBitmap = false;
    while (std::getline(in, line)) {
      if (line.rfind("ENCODING ", 0) == 0) encoding = std::atoi(line.c_str() + 9);
      if (line.rfind("ENDCHAR", 0) == 0) inBitmap = false;
      if (inBitmap && (encoding < 32 || encoding == 127) &&
          line.find_first_not_of("0\r") != std::string::npos) {
        lit[encoding] = true;
      }
      if (line.rfind("BITMAP", 0) == 0) {
        inBitmap = true;
        if (encoding < 32 || encoding == 127) lit.emplace(encoding, false);
      }
    }
    const Bytes got = ReadFile(fromPcf + "/" + name);
    const std::size_t cell = (got.size() - 5) / 256;
    ASSERT_EQ(got.size(), 5 + 256 * cell) << name;
    for (int code = 0; code < 128; code = code == 31 ? 127 : code + 1) {
      bool any = false;
      for (std::size_t r = 0; r < cell; ++r) any = any || got[5 + code * cell + r] != 0;
      if (lit.count(code) != 0) {
        EXPECT_EQ(any, lit[code]) << name << " code " << code;
      }
    }
    ++withOwnCodes;
  }
  EXPECT_GT(withOwnCodes, 200u);
  ExpectASecondRunUnchanged(command, fromPcf, pcfWritten.size());
}

// Every Windows raster font of fonts-wine that fits (8 wide at most, 16 high) is written, and
// each is, byte for byte, what the same font gives once Debian's FontForge has read the .fon
// and written it as BDF (one BDF per font it holds); every other font of a .fon is refused.
TEST(DebianFonts, EachWineFontImportsAsFontForgeReadsIt) {
  const std::string folder = "/usr/share/wine/fonts";
  if (!fs::exists(folder + "/vgafix.fon") || std::system("command -v fontforge >/dev/null") != 0) {
    GTEST_SKIP() << "needs fonts-wine and fontforge";
  }
  testing_support::TempDir work;
  const std::string bdfDir = work.Path() + "/bdf", fromFon = work.Path() + "/fon-out",
                    fromBdf = work.Path() + "/bdf-out";
  for (const auto& dir : {bdfDir, fromFon, fromBdf}) fs::create_directories(dir);
  // base of the .fon -> its fitting fonts as FontForge's BDF gives them: file stem, rows.
  std::map<std::string, std::vector<std::pair<std::string, int>>> fitting;
  std::size_t fonts = 0, refusedExpected = 0;
  for (const auto& entry : testing_support::FolderEntries(folder)) {
    if (entry.path().extension() != ".fon") continue;
    const std::string base = entry.path().stem().string();
    std::string ignored;
    ASSERT_EQ(RunCommand("fontforge -lang=ff -c 'Open($1); Generate($2, \"bdf\")' " +
                             entry.path().string() + " " + bdfDir + "/" + base + ". 2>&1",
                         ignored),
              0)
        << base;
    fitting[base];
  }
  for (const auto& entry : testing_support::FolderEntries(bdfDir)) {
    std::ifstream in(entry.path());
    std::string line;
    const std::string file = entry.path().filename().string();
    const std::string base = file.substr(0, file.rfind('-'));
    ++fonts;
    while (std::getline(in, line)) {
      int w, h, x, y;
      if (std::sscanf(line.c_str(), "FONTBOUNDINGBOX %d %d %d %d", &w, &h, &x, &y) == 4) {
        if (w >= 1 && w <= 8 && h >= 1 && h <= 16) {
          fitting[base].emplace_back(entry.path().stem().string(), h);
        } else {
          ++refusedExpected;
          fs::remove(entry.path());
        }
        break;
      }
    }
  }
  std::string fonOutput, bdfOutput;
  RunCommand(std::string(FONTPEEK_IMPORT) + " " + folder + " -o " + fromFon + " 2>&1", fonOutput);
  RunCommand(std::string(FONTPEEK_IMPORT) + " " + bdfDir + " -o " + fromBdf + " 2>&1", bdfOutput);
  ExpectNoNameLost(fonOutput);
  const auto fonWritten = Written(fonOutput, fromFon);
  const auto bdfWritten = Written(bdfOutput, fromBdf);
  EXPECT_GT(fonts, 70u);
  std::size_t expected = 0, refused = 0;
  for (const auto& [base, heights] : fitting) {
    expected += heights.size();
    for (const auto& [stem, h] : heights) {
      // FontForge's charset names no page, so its BDF keeps the order the .fon holds its
      // glyphs in, as the .fon's own output does in its character set's page.
      std::string fromFonName;
      for (const auto& [name, line] : fonWritten) {
        if (name.rfind(base + "-", 0) == 0 &&
            name.find("-8x" + std::to_string(h) + ".fnt") != std::string::npos) {
          fromFonName = name;
        }
      }
      ASSERT_FALSE(fromFonName.empty()) << base << " 8x" << h << "\n" << fonOutput;
      const std::string bdfName = stem + "-bdf.fnt";  // an X11 font's name carries its form
      ASSERT_TRUE(bdfWritten.count(bdfName)) << bdfName << "\n" << bdfOutput;
      const Bytes got = ReadFile(fromFon + "/" + fromFonName);
      EXPECT_GT(got.size(), 5u) << fromFonName;
      EXPECT_TRUE(got == ReadFile(fromBdf + "/" + bdfName)) << fromFonName << " vs " << bdfName;
    }
  }
  std::istringstream lines(fonOutput);
  for (std::string line; std::getline(lines, line);) {
    if (line.rfind("refused " + folder + "/", 0) == 0 &&
        line.find(".fon, code page ") != std::string::npos) {
      ++refused;
      EXPECT_NE(line.find(": glyphs of "), std::string::npos) << line;
    }
  }
  EXPECT_EQ(fonWritten.size(), expected);
  EXPECT_EQ(expected, 9u);  // the eight Courier fonts (8x13) and Fixedsys (8x15)
  EXPECT_EQ(refused, refusedExpected);
}

// unifont.hex's 8x16 glyphs, mapped to 437, 866 and 1252, are byte for byte those of the same
// glyphs turned into BDF by unifont-bin's own hex2bdf. hex2bdf gives every font a 16-pixel
// bounding box; of the half-width glyphs alone the true box is 8 wide, and the test says so.
TEST(DebianFonts, UnifontHexImportsAsHex2bdfWritesIt) {
  const std::string hex = "/usr/share/unifont/unifont.hex";
  if (!fs::exists(hex) || std::system("command -v hex2bdf >/dev/null") != 0) {
    GTEST_SKIP() << "needs unifont and unifont-bin";
  }
  testing_support::TempDir work;
  const std::string half = work.Path() + "/half.hex", bdf = work.Path() + "/half.bdf",
                    out = work.Path() + "/out";
  fs::create_directories(out);
  std::size_t halfWidth = 0, fullWidth = 0;
  {
    std::ifstream in(hex);
    std::ofstream keep(half);
    for (std::string line; std::getline(in, line);) {
      const auto colon = line.find(':');
      if (colon != std::string::npos && line.size() - colon - 1 == 32) {
        keep << line << "\n";
        ++halfWidth;
      } else if (colon != std::string::npos && line.size() - colon - 1 == 64) {
        ++fullWidth;
      }
    }
  }
  std::string output;
  ASSERT_EQ(RunCommand("hex2bdf " + half +
                           " | sed 's/^FONTBOUNDINGBOX 16 /FONTBOUNDINGBOX 8 /' > " + bdf + " 2>&1",
                       output),
            0)
      << output;
  // Two runs: in one, the second input's same fonts would be told duplicates, not written.
  const std::string fromBdf = out + "/bdf";
  std::string bdfOutput;
  ASSERT_EQ(RunCommand(std::string(FONTPEEK_IMPORT) + " --codepage 437,866,1252 " + bdf + " -o " +
                           fromBdf + " 2>&1",
                       bdfOutput),
            0)
      << bdfOutput;
  ASSERT_EQ(RunCommand(std::string(FONTPEEK_IMPORT) + " --codepage 437,866,1252 " + hex + " -o " +
                           out + " 2>&1",
                       output),
            0)
      << output;
  EXPECT_GT(halfWidth, 7000u);
  for (const char* page : {"437", "866", "1252"}) {
    const std::string name = std::string("unifont-") + page + ".fnt";
    const auto written = Written(output, out);
    ASSERT_TRUE(written.count(name)) << output;
    EXPECT_NE(written.at(name).find(", " + std::to_string(fullWidth) +
                                    " full-width glyphs (16x16) passed over"),
              std::string::npos)
        << written.at(name);
    const Bytes got = ReadFile(out + "/" + name);
    EXPECT_EQ(got.size(), 5u + 256 * 16) << name;
    EXPECT_TRUE(got == ReadFile(fromBdf + "/half-bdf-" + page + ".fnt")) << name;
  }
}

}  // namespace
