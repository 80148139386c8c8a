// fontpeek-import and fontpeek-export through their built binaries on small fixtures: the rules
// of the front they share (options, lines, the summary, the exit status, passing over what is no
// font, the output folder) hold in both alike, and every list of forms a user reads is the
// library's.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include "fontlib/font.h"
#include "fontlib/writers.h"
#include "test_support.h"

namespace {

namespace fs = std::filesystem;
using testing_support::TempDir;

struct Tool {
  const char* name;
  const char* path;
  const char* form;         // what the tool needs besides inputs and -o
  const char* writtenEnds;  // how its written line of an 8x8 font file ends
};
const Tool kTools[] = {
    {"fontpeek-import", FONTPEEK_IMPORT, "",
     ": 8x8, its first 256 glyphs in order (font file "
     "without character names)"},
    {"fontpeek-export", FONTPEEK_EXPORT, "--to raw",
     ": 8x8, code page 437 (taken: nothing says its page; --codepage PAGE gives another)"}};

int Shell(const std::string& args, std::string& output) {
  return testing_support::RunCommand(args + " 2>&1", output);
}

std::string Quoted(const std::string& path) { return "'" + path + "'"; }

// What a user reads of a file: man pages unescaped, Markdown without its code marks, every run
// of white space one space.
std::string Readable(const std::string& text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '\\' && i + 1 < text.size()) {
      const char next = text[i + 1];
      if (next == 'f' && i + 2 < text.size()) {  // \fB, \fI, \fR, \fP
        i += 2;
        continue;
      }
      if (next == '&') {
        ++i;
        continue;
      }
      if (next == '-') {
        out += '-';
        ++i;
        continue;
      }
    }
    if (c == '`') continue;
    const bool space = c == ' ' || c == '\n' || c == '\t';
    if (space && !out.empty() && out.back() == ' ') continue;
    out += space ? ' ' : c;
  }
  return out;
}

std::string ReadText(const std::string& path) {
  std::ifstream in(path);
  std::stringstream all;
  all << in.rdbuf();
  return all.str();
}

TEST(Tools, EveryListOfFormsAUserReadsIsTheLibrarys) {
  const std::string forms = fontlib::FormList();
  for (const char* doc : {"README.md", "docs/import.md", "docs/man/fontpeek-import.1",
                          "docs/man/fontpeek-export.1"}) {
    const std::string text = ReadText(std::string(FONTPEEK_SOURCE) + "/" + doc);
    ASSERT_FALSE(text.empty()) << doc;
    EXPECT_NE(Readable(text).find(forms), std::string::npos) << doc << " does not list " << forms;
  }
  for (const Tool& tool : kTools) {
    std::string help;
    ASSERT_EQ(Shell(std::string(tool.path) + " --help", help), 0) << tool.name;
    EXPECT_NE(Readable(help).find(forms), std::string::npos) << tool.name << " --help:\n" << help;
    // Wrapped as the lists of forms and pages are: no line wider than 90 columns (characters,
    // not the bytes of their UTF-8).
    std::istringstream lines(help);
    for (std::string line; std::getline(lines, line);) {
      const auto columns = std::count_if(line.begin(), line.end(), [](char c) {
        return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
      });
      EXPECT_LE(columns, 90) << tool.name << " --help: " << line;
    }
  }
}

class ToolRun : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::create_directory(dir_ / "in");
    dir_.Write("in/font.fnt", testing_support::CornerFont(16));
  }
  // The tool's command on inputs into folder out.
  static std::string Command(const Tool& tool, const std::string& inputs, const std::string& out) {
    return std::string(tool.path) + " " + tool.form + " " + inputs + " -o " + Quoted(out);
  }
  TempDir dir_;
};

TEST_F(ToolRun, FilesInAFolderThatAreNoFontsArePassedOverAndNamedOnesRefused) {
  dir_.Write("in/README", {'a', ' ', 'b', '\n'});
  dir_.Write("in/empty", {});
  for (const Tool& tool : kTools) {
    SCOPED_TRACE(tool.name);
    std::string text;
    const std::string out = dir_ / (std::string(tool.name) + "-folder");
    EXPECT_EQ(Shell(Command(tool, Quoted(dir_ / "in"), out), text), 0) << text;
    EXPECT_NE(text.find("skipped " + dir_ / "in/README: not a font"), std::string::npos) << text;
    EXPECT_NE(text.find("skipped " + dir_ / "in/empty: empty file"), std::string::npos) << text;
    // The summary names where the fonts went, and how each tool's user looks at them.
    const std::string where = std::string(tool.name) == "fontpeek-import"
                                  ? "fontpeek " + out + " shows them"
                                  : "in " + out;
    EXPECT_NE(text.find("\nsummary: 1 written, 2 not fonts, 0 refused; " + where + "\n"),
              std::string::npos)
        << text;
    // Named, the same files are refused, and the run fails.
    const std::string named = dir_ / (std::string(tool.name) + "-named");
    EXPECT_EQ(
        Shell(Command(tool, Quoted(dir_ / "in/empty") + " " + Quoted(dir_ / "in/README"), named),
              text),
        1)
        << text;
    EXPECT_NE(text.find("refused " + dir_ / "in/empty: empty file\n"), std::string::npos) << text;
    EXPECT_NE(text.find("summary: 0 written, 2 refused: 1 empty file; 1 not a font"),
              std::string::npos)
        << text;
  }
}

// Quiet, a run prints its refusals and the summary, nothing of what went well or was passed over.
TEST_F(ToolRun, QuietKeepsTheRefusalsAndTheSummary) {
  dir_.Write("in/README", {'a', ' ', 'b', '\n'});
  dir_.Write("empty", {});
  for (const Tool& tool : kTools) {
    for (const char* quiet : {"-q", "--quiet"}) {
      SCOPED_TRACE(std::string(tool.name) + " " + quiet);
      std::string text;
      const std::string out = dir_ / (std::string(tool.name) + quiet);
      EXPECT_EQ(Shell(Command(tool,
                              std::string(quiet) + " " + Quoted(dir_ / "in") + " " +
                                  Quoted(dir_ / "empty"),
                              out),
                      text),
                1);
      EXPECT_EQ(text.rfind("refused " + dir_ / "empty: empty file\nsummary: 1 written, 1 not a font"
                                               ", 1 refused: 1 empty file; ",
                           0),
                0u)
          << text;
      EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 2) << text;
      EXPECT_EQ(testing_support::FolderEntries(out).size(), 1u) << text;
    }
  }
}

TEST_F(ToolRun, AMissingOutputFolderIsMadeAndAnEmptyOneIsAUsageError) {
  for (const Tool& tool : kTools) {
    SCOPED_TRACE(tool.name);
    std::string text;
    const std::string out = dir_ / (std::string(tool.name) + "/made/here");
    EXPECT_EQ(Shell(Command(tool, Quoted(dir_ / "in/font.fnt"), out), text), 0) << text;
    EXPECT_EQ(testing_support::FolderEntries(out).size(), 1) << text;
    // -o "" would otherwise be the working directory, or the import's collection.
    EXPECT_EQ(Shell("env HOME=" + dir_.Path() + " XDG_DATA_HOME=" + dir_.Path() + " " +
                        Command(tool, Quoted(dir_ / "in/font.fnt"), ""),
                    text),
              2);
    EXPECT_EQ(text.rfind(std::string(tool.name) + ": -o needs a folder\nusage: ", 0), 0u) << text;
    EXPECT_FALSE(fs::exists(dir_ / "fontpeek")) << text;
  }
}

TEST_F(ToolRun, EachWrittenLineNamesItsInput) {
  for (const Tool& tool : kTools) {
    SCOPED_TRACE(tool.name);
    std::string text;
    const std::string out = dir_ / tool.name;
    ASSERT_EQ(Shell(Command(tool, Quoted(dir_ / "in"), out), text), 0) << text;
    EXPECT_EQ(text.rfind("written " + out + "/font.", 0), 0u) << text;
    EXPECT_NE(text.find(" from " + dir_ / "in/font.fnt: 8x16"), std::string::npos) << text;
  }
}

// Killed halfway by SIGTERM, a run has printed a whole written line for each file it put in
// place, and none for a file it did not.
TEST_F(ToolRun, AKilledRunLeavesAWholeLineForEveryFile) {
  constexpr int kInputs = 2000;
  for (int i = 0; i < kInputs; ++i) {
    auto glyphs = std::vector<std::uint8_t>(256 * 8, 0);
    glyphs[8 + 1] = static_cast<std::uint8_t>(i);
    glyphs[8 + 2] = static_cast<std::uint8_t>(i >> 8 | 0x80);
    char name[32];
    std::snprintf(name, sizeof name, "in/f%04d.fnt", i);
    dir_.Write(name, fontfile::FontFileBytes(8, glyphs));
  }
  for (const Tool& tool : kTools) {
    SCOPED_TRACE(tool.name);
    const std::string out = dir_ / tool.name;
    fs::create_directory(out);
    const std::string log = dir_ / (std::string(tool.name) + ".lines");
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      const int fd = ::open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
      ::dup2(fd, STDOUT_FILENO);
      ::execl("/bin/sh", "sh", "-c", ("exec " + Command(tool, Quoted(dir_ / "in"), out)).c_str(),
              static_cast<char*>(nullptr));
      ::_exit(127);
    }
    const int status = testing_support::KillOnceSomeAreOut(pid, out);
    ASSERT_TRUE(status != -1 && WIFSIGNALED(status)) << "the run ended before it could be killed";
    std::set<std::string> lines, files;
    std::ifstream in(log);
    const std::string prefix = "written " + out + "/";
    std::string line;
    while (std::getline(in, line)) {
      ASSERT_EQ(line.rfind(prefix, 0), 0u) << "a line cut short or of another kind: " << line;
      ASSERT_TRUE(line.ends_with(tool.writtenEnds)) << "a line cut short: " << line;
      lines.insert(line.substr(prefix.size(), line.find(" from ") - prefix.size()));
    }
    EXPECT_TRUE(in.eof() && line.empty()) << "the last line has no end: " << line;
    for (const auto& entry : testing_support::FolderEntries(out))
      files.insert(entry.path().filename());
    EXPECT_GE(files.size(), 19u);
    EXPECT_LT(files.size(), static_cast<std::size_t>(kInputs));
    EXPECT_EQ(lines, files);
  }
}

// "--" ends the options, so that a file whose name starts with "-" can be an input; an output
// folder that cannot be made ends the run with status 1 and one line, writing nothing.
TEST_F(ToolRun, DashDashEndsTheOptionsAndAFolderThatCannotBeMadeFails) {
  fs::copy_file(dir_ / "in/font.fnt", dir_ / "in/-font.fnt");
  dir_.Write("file", {1});
  for (const Tool& tool : kTools) {
    SCOPED_TRACE(tool.name);
    std::string text;
    const std::string out = dir_ / (std::string(tool.name) + "-dash");
    EXPECT_EQ(Shell("cd " + Quoted(dir_ / "in") + " && " + tool.path + " " + tool.form + " -o " +
                        Quoted(out) + " -- -font.fnt",
                    text),
              0)
        << text;
    EXPECT_EQ(text.rfind("written " + out + "/-font.", 0), 0u) << text;
    // "-" alone is a name too (of no file here), not an option.
    EXPECT_EQ(Shell(Command(tool, "-", out), text), 1);
    EXPECT_EQ(text.rfind("refused -: No such file or directory\n", 0), 0u) << text;
    EXPECT_EQ(Shell(Command(tool, Quoted(dir_ / "in/font.fnt"), dir_ / "file/out"), text), 1);
    EXPECT_EQ(text, std::string(tool.name) + ": " + dir_ / "file/out: Not a directory\n");
  }
}

TEST(Refusals, TheKindDecidesAndTheSummaryCountsSizesAsOne) {
  struct Case {
    const char* name;
    std::vector<std::uint8_t> bytes;
    fontlib::Refusal kind;
    const char* summary;
  };
  std::vector<std::uint8_t> wide = {0x72, 0xB5, 0x4A, 0x86, 0,  0, 0, 0, 32, 0, 0, 0, 0,  0, 0, 0,
                                    0,    1,    0,    0,    32, 0, 0, 0, 16, 0, 0, 0, 12, 0, 0, 0};
  const Case cases[] = {
      {"empty", {}, fontlib::Refusal::kEmpty, "empty file"},
      {"text",
       {'h', 'i', '\n'},
       fontlib::Refusal::kNotAFont,
       "not a font of a known form (plain text)"},
      {"12 pixels wide", wide, fontlib::Refusal::kTooLarge, "fonts wider than 8 pixels"},
      {"truncated",
       {0x72, 0xB5, 0x4A, 0x86, 0},
       fontlib::Refusal::kDamaged,
       "truncated PSF2 header"},
  };
  for (const Case& c : cases) {
    const fontlib::ReadResult read = fontlib::ReadFont(c.bytes);
    ASSERT_FALSE(read.font) << c.name;
    EXPECT_EQ(read.kind, c.kind) << c.name << ": " << read.error;
    EXPECT_EQ(fontlib::SummaryOf(read), c.summary) << c.name;
  }
}

TEST(Charts, TheCaptionShowsTheNameEscapedInCodePage437) {
  fontlib::PageFont font;
  font.name = "caf\xC3\xA9\x01\xFF\xD0\x96";  // é is 437's 0x82, Ж none of 437's
  font.height = 16;
  font.facts = fontlib::FactsFromName("", 16, text::CodePage::k866);
  EXPECT_EQ(fontlib::ChartCaption(font), "caf\x82\\x01\\xff?  8x16  code page 866");
  font.facts.page.reset();
  font.facts.width = 6;
  font.facts.height = 13;
  EXPECT_EQ(fontlib::ChartCaption(font), "caf\x82\\x01\\xff?  6x13  own order");
}

}  // namespace
