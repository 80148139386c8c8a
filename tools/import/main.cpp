// fontpeek-import: turns PC screen fonts of other forms into font files for fonts/.
//
//   fontpeek-import [--codepage auto|own|PAGE[,PAGE...]] [--fill FONT]... [--name NAME] [--force]
//                   [-q] INPUT... [-o DIR]
//
// Prints one line per font (written, unchanged, duplicate, or refused with the reason) and per
// path passed over, then one summary line. Exit status 1 when an input named was refused or a
// write failed, 2 for a usage error, else 0. An existing file of another font is replaced
// only with --force, an input of the run never. --help says the rest.

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "cli/front.h"
#include "cli/inputs.h"
#include "fontlib/font.h"
#include "platform/user_fonts.h"
#include "text/code_pages.h"
#include "text/utf8.h"
#include "tools/import/import_run.h"

namespace {

constexpr const char* kTool = "fontpeek-import";
constexpr const char* kUsage =
    "usage: fontpeek-import [--codepage auto|own|PAGE[,PAGE...]] [--fill FONT]...\n"
    "                       [--name NAME] [--force] [-q] INPUT... [-o DIR]\n";

// The four options with a second text are read for their values, with Last or All; --force, -q and
// --quiet, where it is empty, are only asked after with Has. A new option needs its entry here and
// its words in kUsage and Help.
constexpr cli::Option kOptions[] = {
    {"--codepage", "a code page"},
    {"--fill", "a font"},
    {"--name", "a name"},
    {"-o", "a folder"},
    {"--force", ""},
    {"--help", ""},
    {"-h", ""},
    {"--version", ""},
    {"-q", ""},
    {"--quiet", ""},
};

// Hands back the exit status of cli::UsageError, so that main can return it as it is and
// OutputFolder can pass it on through status.
int Usage(const std::string& why) { return cli::UsageError(kTool, why, kUsage); }

void Help() {  // NOLINT(readability-function-size): a help text
  // The pages come from text::kCodePages and the forms from fontlib::FormList, so a page or form
  // added there shows up in the help without a change here.
  std::string pages = "Pages:";
  for (const auto& page : text::kCodePages) pages += " " + std::string(page.name);
  const std::string forms =
      cli::Wrapped("Forms read, gzip-compressed or not: " + fontlib::FormList() + ".", 90);
  // The text is a printf format with three %s, filled in order by the usage lines, the forms and
  // the pages. A percent sign added to the text has to be doubled, and a fourth %s needs its
  // argument in the right place.
  std::printf(
      "fontpeek-import: converts fonts into font files for fontpeek's fonts/ folder.\n%s\n"
      "Inputs: font files, or folders, which stand for the regular files under them at any\n"
      "depth, in sorted order (links to folders followed, each folder once; never DIR itself;\n"
      "files that are no fonts, such as fonts.dir or a README, passed over).\n"
      "%s"
      "Of those: PSF with .psf or .psfu endings; .cpi in the FONT and FONT.NT forms (not\n"
      "DR-DOS's compressed DRFONT); .FNT versions 2 and 3, and .FON files (NE and PE), one\n"
      "output per font they hold, the character set giving the code page; .hex: its 8x16\n"
      "glyphs (the 16x16 ones are passed over and counted); FONTX2: single-byte fonts; raw\n"
      "tables: 256 glyphs of 1-16 rows, a byte a row (found in a folder, only with a raw\n"
      "table's ending: .F08-.F16, .ROM).\n"
      "\n"
      "Sizes: glyphs up to 8 pixels wide and 16 rows high. Narrower glyphs stay at the cell's\n"
      "left; heights other than 8, 14 and 16 go into the next of those cells, the extra rows\n"
      "blank: on top where the form gives a baseline (BDF, PCF), so that the baseline keeps its\n"
      "distance from the bottom, else shared above and below (the odd row below).\n"
      "\n"
      "--codepage auto (the default): a font that does not name its characters keeps its\n"
      "  order; a container's font keeps its own code page; a font with a Unicode table or a\n"
      "  charset (PSF, BDF, PCF) goes to the page that holds it in its own order, else to the\n"
      "  one that shows most of its letters, those of the script fewest pages have first (a\n"
      "  font of Latin letters only goes first to a page it shows whole), then most of its\n"
      "  codes; ties go to the page its charset declares, else to 437. A font whose letters\n"
      "  are largely of a script no page has (Georgian, Armenian), or none of whose\n"
      "  characters any page has (braille), keeps its order, and its line says why. Fonts of\n"
      "  one folder and charset whose names differ only by a weight or slant ending (6x13,\n"
      "  6x13B, 6x13O) go to one page, chosen from their letters together; the line says so.\n"
      "  Where another page has letters of a script the chosen one shows none of, the line\n"
      "  names it.\n"
      "--codepage own: every font keeps its own order (a charset's font its charset's page).\n"
      "--codepage PAGE[,PAGE...]: one output per page (or own) for every font that names its\n"
      "  characters.\n%s"
      "  (also as cp437, ibm850, iso-8859-5 and the like).\n"
      "Glyphs: only the font's own, or a fill's. A font already in the page's order is written\n"
      "  byte for byte. A BDF or PCF font of a code page's charset keeps its own glyphs at\n"
      "  codes 0-31 and 127 (a terminal's line pieces, not the PC's symbols). Where the font\n"
      "  names one character on two glyphs, the one at that character's code wins, else the\n"
      "  first. A font that lacks the pointers \u25BA and \u25C4 may show its triangles\n"
      "  \u25B6 and \u25C0 there: the line counts the glyphs so borrowed. A font none of whose\n"
      "  glyphs lands on a code is refused.\n"
      "--fill FONT: takes characters the input lacks from FONT (same cell height); repeatable.\n"
      "--name NAME: the output's name, for an input that gives one output.\n"
      "-o DIR: the folder written into; without it, your own collection, which fontpeek\n"
      "  lists where the working directory has no fonts/: $XDG_DATA_HOME/fontpeek/fonts\n"
      "  (by default ~/.local/share/fontpeek/fonts), made when missing.\n"
      "--force: replaces existing files in DIR that hold another font (never an input).\n"
      "-q, --quiet: prints only the refusals and the summary.\n"
      "--version: prints the version.\n"
      "\n"
      "Names: an output is named after its input's file name alone, less its source endings\n"
      "(.gz .psf .psfu .bdf .pcf .cpi .cp .fnt .fon .hex .xb, and a raw table's .f08 .f14 .f16\n"
      ".rom, whose size the name then gives: iso01-8x14.fnt); a container's font adds its code\n"
      "page and size (EGA-437-8x16.fnt), glyphs mapped to a code page add the page\n"
      "(Uni2-VGA16-437.fnt), each only where the name does not say it already (cp850-8x16.fnt,\n"
      "coue1255.fnt); an X11 font adds its form (spleen-5x8-pcf-850.fnt beside the PSF's\n"
      "spleen-5x8-850.fnt), a Windows font its size. A dot-file's output is not hidden.\n"
      "A font already in DIR under its name is left unchanged; a font another input of the run\n"
      "gave already is not written twice, nor one that another run at once wrote.\n"
      "\n"
      "Every file is written whole into DIR (made when missing) or not at all, only when\n"
      "fontpeek's own font file check accepts it, and never over an input. Exit status: 0\n"
      "done, 1 an input named was refused or a write failed, 2 usage error.\n",
      kUsage, forms.c_str(), cli::Wrapped(pages, 90, "  ").c_str());
}

// The pages of "437,866,koi8-r" ("own" as none), or none with the unknown name in error.
std::optional<std::vector<std::optional<text::CodePage>>> PagesOf(const std::string& list,
                                                                  std::string& error) {
  // Two kinds of "none" meet here: an empty element means "own", while an empty result of the
  // whole function means that a name was unknown.
  std::vector<std::optional<text::CodePage>> pages;
  std::size_t start = 0;
  // With <= a list that ends in a comma still gets a last round with an empty name, which is
  // looked up like any other and not silently skipped.
  while (start <= list.size()) {
    // After the last comma find gives npos, which min turns into the list's size. For "437,866"
    // the first round takes 0 to 3 and sets start to 4, the second takes 4 to 7 and sets start to
    // 8, past the size of 7, which ends the loop. Without min, comma + 1 would wrap to 0 and the
    // loop would start over for good.
    const auto comma = std::min(list.find(',', start), list.size());
    const std::string name = list.substr(start, comma - start);
    const auto page = text::CodePageByName(name);
    // This has to come before the test of page, or "own" would be refused as unknown when the
    // lookup has no page of that name.
    if (name == "own") {
      // Each page, and "own" too, is kept once, at the place it was first named: "437,own,437"
      // gives 437 and own. A page given twice would otherwise ask for the same output twice.
      if (std::find(pages.begin(), pages.end(), std::nullopt) == pages.end()) pages.emplace_back();
    } else if (!page) {
      error = "unknown code page \"" + name + "\" (--help lists them)";
      // One unknown name refuses the whole list; the pages gathered so far are dropped, and the
      // caller reports error.
      return std::nullopt;
    } else if (std::find(pages.begin(), pages.end(), page) == pages.end()) {
      pages.push_back(page);
    }
    start = comma + 1;
  }
  return pages;
}

// The output folder: -o's, else the user's collection, made (private) on first use; "" with
// status set when there is none.
std::string OutputFolder(const cli::Options& options, int& status) {
  // A folder given with -o is used without looking at the user's own collection, so the tool then
  // works with neither XDG_DATA_HOME nor HOME set.
  if (const auto dir = options.Last("-o")) {
    if (const std::string error = cli::MakeOutputFolder(*dir); !error.empty()) {
      std::fprintf(stderr, "%s: %s\n", kTool, error.c_str());
      status = 1;
      // An empty string is the only sign of failure main looks at, and it then exits with status.
      // Every failure here therefore sets status first; one that did not would end the run with 0
      // and nothing done.
      return {};
    }
    return *dir;
  }
  const std::string dir = platform::UserFontDirectory();
  if (dir.empty()) {
    // Having no place to write counts as a usage error, since -o would settle it; a folder that
    // cannot be made gives status 1 instead.
    status = Usage("no -o DIR, and neither XDG_DATA_HOME nor HOME is a full path");
    return {};
  }
  if (const std::string error = platform::MakeFolders(dir); !error.empty()) {
    std::fprintf(stderr, "%s: %s\n", kTool, text::Shown(error).c_str());
    status = 1;
    return {};
  }
  return dir;
}

}  // namespace

int main(int argc, char** argv) {
  // Leaves out the program's name. With an argc of 3 the words are argv[1] and argv[2]; with an
  // argc of 0 both ends are argv itself, so the list is empty and nothing past the array is read.
  const std::vector<std::string> words(argv + std::min(argc, 1), argv + std::max(argc, 0));
  const cli::Options options = cli::ParseOptions(kOptions, words);
  // Comes before the checks below, so that --help needs neither an input nor an output folder, and
  // no folder is made for it.
  if (const auto status = cli::AnswerAtOnce(options, kTool, FONTPEEK_VERSION, kUsage, Help)) {
    return *status;
  }
  const cli::Lines lines(options.Has("-q") || options.Has("--quiet"));
  importer::Settings settings;
  // "auto" leaves settings.pages empty, which Import takes as the automatic choice. "own" alone is
  // something else: a list of one element that is itself empty. "auto" has this meaning only when
  // it is the whole value, for PagesOf treats it as a page name like the rest.
  if (const auto list = options.Last("--codepage"); list && *list != "auto") {
    std::string error;
    const auto pages = PagesOf(*list, error);
    if (!pages) return Usage(error);
    settings.pages = *pages;
  }
  settings.force = options.Has("--force");
  settings.name = options.Last("--name");
  settings.fills = options.All("--fill");
  // Checked before OutputFolder, which may make folders, so a command line without inputs leaves
  // nothing behind on the disk.
  if (options.operands.empty()) return Usage("no input");
  int status = 0;
  settings.dir = OutputFolder(options, status);
  if (settings.dir.empty()) return status;
  // Needs the final output folder, which the expansion is given along with the operands, so it
  // cannot move above OutputFolder.
  const auto inputs = cli::ExpandInputs(options.operands, settings.dir);
  // Counts the files after the folders are expanded, not the words typed: a folder with one file
  // in it may go with --name, one with three may not, and neither may one that gives no file at
  // all.
  if (settings.name && inputs.files.size() != 1) return Usage("--name goes with a single input");
  return importer::Import(settings, inputs, lines);
}
