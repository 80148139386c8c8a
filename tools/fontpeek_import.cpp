// fontpeek-import: turns PC screen fonts of other forms into font files for fonts/.
//
//   fontpeek-import [--codepage auto|own|PAGE[,PAGE...]] [--fill FONT]... [--name NAME] [--force]
//                   INPUT... [-o DIR]
//
// Prints one line per font: written, or refused with the reason; then one summary line. Exit
// status 0 when all were written, 1 when any was refused, 2 for a usage error. An existing file
// is replaced only with --force. --help says the rest.

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "platform/user_fonts.h"
#include "tools/import/fills.h"
#include "tools/import/font_import.h"
#include "tools/import/inputs.h"
#include "tools/import/naming.h"
#include "tools/import/output.h"
#include "tools/import/page_choice.h"

namespace {

using fontimport::Printable;

// Usage prints this after an error and Help puts it at its head, so an option added to main's
// argument loop needs its change here once, plus its own paragraph in Help.
constexpr const char* kUsage =
    "usage: fontpeek-import [--codepage auto|own|PAGE[,PAGE...]] [--fill FONT]...\n"
    "                       [--name NAME] [--force] INPUT... [-o DIR]\n";

// Returns the exit status itself, so that main can end with "return Usage(...)". The reason often
// quotes an argument as typed, hence Printable.
int Usage(const std::string& why) {
  std::fprintf(stderr, "fontpeek-import: %s\n%s", Printable(why).c_str(), kUsage);
  return 2;
}

void Help() {
  // The page names, wrapped to the width of the text around them.
  std::string pages = "  Pages:";
  // Index in pages where the current line begins. The 1 in the test below is the space put before
  // each name.
  std::size_t lineStart = 0;
  for (const auto& page : text::kCodePages) {
    if (pages.size() - lineStart + 1 + page.name.size() > 88) {
      pages += "\n ";
      lineStart = pages.size() - 2;
    }
    pages += " " + std::string(page.name);
  }
  // The format takes two strings in this order: the usage lines near the top and the wrapped page
  // names under --codepage PAGE.
  std::printf(
      "fontpeek-import: converts fonts into font files for fontpeek's fonts/ folder.\n%s\n"
      "Inputs: font files, or folders, which stand for the regular files under them at any\n"
      "depth, in sorted order. Forms read, gzip-compressed or not: PSF 1 and 2 (.psf, .psfu),\n"
      "BDF, X11 PCF, DOS code page files (.cpi: FONT and FONT.NT; not DR-DOS's compressed\n"
      "DRFONT) and kbd's .cp files, Windows raster fonts (.FNT versions 2 and 3, and .FON\n"
      "files, NE and PE, one output per font they hold; the character set gives the code page),\n"
      "GNU Unifont .hex text (its 8x16 glyphs; the 16x16 ones are passed over and counted),\n"
      "DOS/V FONTX2 fonts (single-byte ones), the font of an XBIN picture, raw glyph tables\n"
      "(256 glyphs of 1-16 rows, a byte a row) and fontpeek's own font files.\n"
      "\n"
      "Sizes: glyphs up to 8 pixels wide and 16 rows high. Narrower glyphs stay at the cell's\n"
      "left; heights other than 8, 14 and 16 go into the next of those cells, the extra rows\n"
      "blank: on top where the form gives a baseline (BDF, PCF, FNT), so that the baseline keeps\n"
      "its distance from the bottom, else shared above and below (the odd row below).\n"
      "\n"
      "--codepage auto (the default): a font that does not name its characters keeps its\n"
      "  order; a container's font, and a Windows font, keeps its own code page; a font with a\n"
      "  Unicode table or a charset (PSF, BDF, PCF, .hex) goes to the page that holds it in its\n"
      "  own order, else to the one that shows most of its letters, those of the script fewest\n"
      "  pages have first (a font of Latin letters only goes first to a page it shows whole),\n"
      "  then most of its codes; ties go to the page its charset declares, else to 437. A font\n"
      "  whose letters are largely of a script no page has (Georgian, Armenian), or none of\n"
      "  whose characters any page has (braille), keeps its order, and its line says why.\n"
      "  When another page has letters the chosen one lacks, the line names it.\n"
      "--codepage own: every font keeps its own order (a charset's font its charset's page).\n"
      "--codepage PAGE[,PAGE...]: one output per page (or own) for every font that names its\n"
      "  characters.\n%s\n"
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
      "--force: replaces existing files in DIR.\n"
      "--version: prints the version.\n"
      "\n"
      "Names: an output is named after its input's file name less \".gz\" and one format\n"
      "ending (.psf .psfu .bdf .pcf .cpi .cp .fnt .fon .hex .xb); a container's font, and a\n"
      "Windows font, adds its code page and size (EGA-437-8x16.fnt); glyphs mapped to a code\n"
      "page add the page (Uni2-VGA16-437.fnt), unless a container's font keeps its own. Inputs\n"
      "whose file names differ but would meet this way (a.psf, a.psf.gz) both keep their whole\n"
      "file name, so inputs collide only when their file names are identical: then the second\n"
      "is refused, never written over the first.\n"
      "\n"
      "Every file is written whole into DIR or not at all, and only when fontpeek's own font\n"
      "file check accepts it. Exit status: 0 all written, 1 some refused, 2 usage error.\n",
      kUsage, pages.c_str());
}

// The kind of a refusal, for the summary: without the sizes and names that differ each time.
std::string ReasonKind(std::string reason, const std::string& dir) {
  // "glyphs of 12x24: wider than 8 pixels" (after "PCF: " too) -> "glyphs wider than 8 pixels"
  const std::size_t of = reason.rfind("PCF: ", 0) == 0 ? 5 : 0;
  // The 10 is the length of "glyphs of ". Starting at 5 cannot run past the end, because of is 5
  // only when the reason begins with the five characters "PCF: ".
  if (reason.compare(of, 10, "glyphs of ") == 0) {
    const std::size_t colon = reason.find(": ", of + 10);
    // Without a colon the length wraps to a huge number, which substr cuts to the rest of the
    // text; the npos test that follows then leaves the reason as it is.
    const std::string size = reason.substr(of + 10, colon - (of + 10));
    // Only a size made of digits, x and - is dropped, such as 12x24. Other text between "glyphs of
    // " and the colon may tell two kinds of refusal apart, so it stays.
    if (colon != std::string::npos && size.find_first_not_of("0123456789x-") == std::string::npos) {
      reason = "glyphs " + reason.substr(colon + 2);
    }
  }
  // Reasons name the folder as it is shown, escaped.
  if (const std::string shown = Printable(dir) + "/"; reason.rfind(shown, 0) == 0) {
    // Whichever comes first ends the file name. "fonts/a.fnt: cannot be made" is cut after the
    // colon and its space, leaving "cannot be made"; "fonts/a.fnt exists already" is cut after the
    // space, leaving "exists already".
    const auto space = reason.find(' ', shown.size());
    const auto colon = reason.find(": ", shown.size());
    reason = reason.substr(std::min(space, colon) == colon ? colon + 2 : space + 1);
  }
  // Gives back a subject to a reason that lost its path just above: "exists already" becomes "the
  // file exists already".
  if (reason.rfind("exists ", 0) == 0) reason = "the file " + reason;
  // Must match the wording ImportFont uses for a name already written. That reason ends in the
  // output's name, which would otherwise make a separate summary entry for each file.
  if (reason.rfind("another input of this run was written as ", 0) == 0) {
    reason = "another input of this run was written under the same name";
  }
  // A reason that fits none of these patterns comes back unchanged and is counted under its full
  // text.
  return reason;
}

// The options and the running tallies of one call of the program. main fills in the options and
// opens the fills before the first font is planned; after that only the tallies change, through
// Refuse and ImportFont.
struct Run {
  std::string dir;
  bool force = false;
  std::string name;                                  // --name
  std::vector<std::optional<text::CodePage>> pages;  // empty: auto; none: own
  fontimport::Fills fills;
  // Output names without the folder, shared by all inputs of the run. ImportFont looks here before
  // it writes and adds a name only once its file is written.
  std::set<std::string> written;
  int writtenCount = 0;
  // Being a map, it also sets the order of the summary's reasons: sorted by their text, not by
  // count or first appearance.
  std::map<std::string, int> refusals;  // reason kind -> count

  // The line shows the reason in full while the tally keeps only its kind. Each refusal has to
  // pass through here, since main takes both the refused count and the exit status from refusals.
  void Refuse(const std::string& what, const std::string& why) {
    std::printf("refused %s: %s\n", Printable(what).c_str(), Printable(why).c_str());
    ++refusals[ReasonKind(why, dir)];
  }
};

// One output to make of a font: mapped to a page, or kept in order (page none).
struct Plan {
  // None means that the glyphs belong to no page known here, or that the font goes by its own
  // order alone.
  std::optional<text::CodePage> page;
  // Tells ImportFont to take the character names away before converting, so that nothing is
  // remapped.
  bool keptInOrder = false;
  std::string why;  // why a font that names its characters keeps its order
};

// Called twice for a font: by OutputsOf to name the outputs and by ImportFont to make them. Both
// calls must give the same plans, or the names worked out beforehand would not fit the files
// written, so the result may depend only on the font and on options that no longer change.
std::vector<Plan> PlanOutputs(const Run& run, const fontimport::SourceFont& font,
                              std::optional<int> containerPage) {
  // None in two cases: the font comes with no container page, or its page number is not one that
  // CodePageByName knows.
  const auto ownPage =
      containerPage ? text::CodePageByName(std::to_string(*containerPage)) : std::nullopt;
  // Without character names there is nothing to map by, so the pages asked for with --codepage are
  // passed over and the font gives a single output.
  if (!fontimport::NamesCharacters(font)) return {{std::nullopt, true, {}}};
  // The font's own order: a container's page, a charset's page, or its glyphs as they are.
  const Plan own = ownPage            ? Plan{ownPage, true, {}}
                   : font.charsetPage ? Plan{font.charsetPage, false, {}}
                                      : Plan{std::nullopt, true, "--codepage own"};
  // Automatic choice. A known container page wins outright; otherwise the fills of the same cell
  // height take part in the choice, since they may supply characters the font lacks. With no page
  // chosen, the reason travels in the plan to the written line.
  if (run.pages.empty()) {
    if (ownPage) return {own};
    auto choice = fontimport::ChooseCodePage(font, run.fills.ForCell(font.height));
    if (!choice.page) return {{std::nullopt, true, choice.why}};
    return {{choice.page, false, {}}};
  }
  std::vector<Plan> plans;
  // A page asked for that is already the container's own is kept in order instead of being mapped.
  // A container font of page 866 with --codepage 437,866 gives two plans: 437 mapped, 866 kept. A
  // none in the list stands for "own".
  for (auto page : run.pages) plans.push_back(page ? Plan{page, ownPage == page, {}} : own);
  return plans;
}

// What names an output of a font read (in.read.font) made by plan.
fontimport::OutputFacts FactsOf(const fontimport::InputFont& in, const Plan& plan) {
  // The font must have been read, as it is used here without a test; OutputsOf and ImportFont both
  // check that first.
  fontimport::OutputFacts facts;
  facts.containerPage = in.containerPage;
  facts.width = in.read.font->width;
  // The height before padding, so that the name tells the size of the source: a font of 13 rows
  // put into a 14-row cell gives 13 here.
  facts.height = in.read.font->readHeight;
  if (plan.page) facts.mappedPage = std::string(text::NameOfCodePage(*plan.page));
  if (plan.page && plan.keptInOrder && !in.containerPage) facts.mappedPage.clear();
  return facts;
}

// What names each output the fonts of an input would give.
std::vector<fontimport::OutputFacts> OutputsOf(const Run& run, const fontimport::InputRead& read) {
  std::vector<fontimport::OutputFacts> outputs;
  for (const auto& in : read.fonts) {
    // A font that could not be read gives no output and so claims no name. Its refusal is left to
    // ImportFont, which keeps it from being reported twice.
    if (!in.read.font) continue;
    for (const Plan& plan : PlanOutputs(run, *in.read.font, in.containerPage)) {
      outputs.push_back(FactsOf(in, plan));
    }
  }
  return outputs;
}

// What a written line says of the glyphs of an output, after its size.
std::string WrittenLineOf(const fontimport::SourceFont& font, std::optional<int> containerPage,
                          const Plan& plan, const fontimport::Converted& converted) {
  if (!plan.page) {
    // The container's number is still worth telling here, although no known page could be attached
    // to the plan.
    if (containerPage) {
      return ", code page " + std::to_string(*containerPage) +
             " as the container holds it (not one of the pages known here)";
    }
    // The plan's reason is filled in for --codepage own and when the automatic choice found no
    // page; it is empty for a font without character names, which gets the wording built from its
    // form.
    return ", its first 256 glyphs in order (" +
           (plan.why.empty() ? font.form + " without character names" : plan.why) + ")";
  }
  const std::string name(text::NameOfCodePage(*plan.page));
  if (plan.keptInOrder) return ", code page " + name + " as the container holds it";
  // From here each clause is added only when it applies, so a plain conversion reads just ", code
  // page 437".
  std::string line = ", code page " + name;
  if (converted.inPageOrder) line += ", the font's own glyphs in that page's order";
  if (converted.missing > 0) {
    line += ", " + std::to_string(converted.missing) + " codes without a glyph";
  }
  if (converted.ownAtCode > 0) {
    line += ", " + std::to_string(converted.ownAtCode) +
            " of codes 0-31 and 127 with the font's own glyphs there (not the PC's symbols)";
  }
  if (converted.borrowed > 0) {
    line += ", " + std::to_string(converted.borrowed) +
            (converted.borrowed > 1 ? " glyphs" : " glyph") + " borrowed from look-alikes";
  }
  // Points the user to a second page worth asking for. If 437 was used and 866 has 40 letters it
  // lacks, the line ends "; 866 has 40 of its letters that 437 lacks (--codepage 437,866 gives
  // both)".
  if (const auto other = fontimport::PageForLettersLacking(font, *plan.page)) {
    const std::string otherName(text::NameOfCodePage(other->page));
    line += "; " + otherName + " has " + std::to_string(other->letters) + " of its letters that " +
            name + " lacks (--codepage " + name + "," + otherName + " gives both)";
  }
  return line;
}

// Makes all outputs of one font. A refusal inside the loop drops only that plan and the next one
// still runs. outputsOfInput is the number of fonts the input holds, before the pages multiply it.
void ImportFont(Run& run, const std::string& input, const std::string& base,
                const fontimport::InputFont& in, std::size_t outputsOfInput) {
  const std::string what =
      in.containerPage ? input + ", code page " + std::to_string(*in.containerPage) : input;
  if (!in.read.font) {
    run.Refuse(what, in.read.error);
    return;
  }
  const fontimport::SourceFont& font = *in.read.font;
  const auto plans = PlanOutputs(run, font, in.containerPage);
  // Three fonts in a container with one plan each make 3 outputs, and one font with --codepage
  // 437,866 makes 2; either would put several files under one name. The test runs for each font,
  // so each of the three gets its own refusal line.
  if (!run.name.empty() && outputsOfInput * plans.size() > 1) {
    run.Refuse(what, "--name names one output, and this input gives several");
    return;
  }
  for (const Plan& plan : plans) {
    // A fresh copy for each plan, because a plan kept in order empties the name tables, while
    // later plans and the written line still need them.
    fontimport::SourceFont source = font;
    if (plan.keptInOrder) {
      // Convert is not told that the order is to be kept; it follows from the character names
      // being gone.
      source.glyphOf.clear();
      source.ownGlyphAt.clear();
    }
    // Convert needs some page even when the plan has none; 437 only fills that place, and the
    // written line does not mention it.
    const auto converted = fontimport::Convert(source, plan.page.value_or(text::CodePage::k437),
                                               run.fills.ForCell(source.height));
    // The facts must come from FactsOf, as they did when main worked out the bases, or inputs that
    // were kept apart there could meet here. A --name is taken exactly as typed.
    const std::string outName =
        run.name.empty() ? fontimport::OutputName(base, FactsOf(in, plan)) : run.name;
    // Also covers a name given with --name, which could hold a path leading out of the output
    // folder.
    if (!fontimport::IsSafeName(outName)) {
      run.Refuse(what, "the name \"" + outName + "\" would leave " + run.dir);
      continue;
    }
    // Tested apart from the file's existence, because with --force the second input would
    // otherwise replace what the first has just written.
    if (run.written.count(outName)) {
      run.Refuse(what, "another input of this run was written as " + outName);
      continue;
    }
    // Stops a file of nothing but blanks. The ending about other pages is added only for the
    // automatic choice, where the pages were compared; with a list, another page might still do.
    if (converted.landed == 0) {
      run.Refuse(what, "no glyph of it lands on a code of " +
                           (plan.page ? "code page " + std::string(text::NameOfCodePage(*plan.page))
                                      : std::string("its own order")) +
                           (run.pages.empty() ? " (nor of any page known here)" : ""));
      continue;
    }
    const auto file = fontimport::FontFileOf(converted);
    const fontimport::Destination dest{run.dir, outName, run.force};
    // An empty string means the file was written; anything else is the reason to show.
    if (const std::string error = fontimport::WriteFontFile(dest, file, converted.height);
        !error.empty()) {
      run.Refuse(what, error);
      continue;
    }
    // Recorded only after success, so a name whose write failed stays free for a later input.
    run.written.insert(outName);
    ++run.writtenCount;
    std::string line = "8x" + std::to_string(converted.height);
    // font.height is the cell and readHeight the glyphs as found: a 7x13 font in a 14-row cell
    // gives "8x14, padded from 7x13".
    if (font.width != 8 || font.readHeight != font.height) {
      line += ", padded from " + std::to_string(font.width) + "x" + std::to_string(font.readHeight);
    }
    line += WrittenLineOf(font, in.containerPage, plan, converted);
    for (const auto& note : font.notes) line += ", " + note;
    std::printf("written %s/%s: %s\n", Printable(run.dir).c_str(), Printable(outName).c_str(),
                Printable(line).c_str());
  }
}

// The pages of "437,866,koi8-r" ("own" as none), or none with the unknown name in error.
std::optional<std::vector<std::optional<text::CodePage>>> PagesOf(const std::string& list,
                                                                  std::string& error) {
  // Ends up with at least one entry whenever the list is accepted, since the first name is either
  // added or refused. That matters because an empty run.pages means the automatic choice.
  std::vector<std::optional<text::CodePage>> pages;
  std::size_t start = 0;
  // The test is <= so that the text after a last comma is looked at too, even when empty. For
  // "437,866" start goes 0, 4, 8, and 8 is past the length of 7.
  while (start <= list.size()) {
    const auto comma = std::min(list.find(',', start), list.size());
    const std::string name = list.substr(start, comma - start);
    const auto page = text::CodePageByName(name);
    if (name == "own") {
      // A repeated "own" or page is dropped, as it would give a second output of the same name,
      // which ImportFont would refuse. Pages are compared by value, so two spellings of one page
      // count as one.
      if (std::find(pages.begin(), pages.end(), std::nullopt) == pages.end()) pages.emplace_back();
    } else if (!page) {
      error = "unknown code page \"" + name + "\" (--help lists them)";
      return std::nullopt;
    } else if (std::find(pages.begin(), pages.end(), page) == pages.end()) {
      pages.push_back(page);
    }
    start = comma + 1;
  }
  return pages;
}

}  // namespace

int main(int argc, char** argv) {
  Run run;
  std::string pageList = "auto";
  std::vector<std::string> inputs;
  std::vector<std::string> fillPaths;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--codepage" || arg == "--fill" || arg == "--name" || arg == "-o") {
      // The next argument is taken as the value even when it begins with a dash. Of --codepage,
      // --name and -o the last one given counts; each --fill adds to the list.
      if (i + 1 >= argc) return Usage(arg + " needs a value");
      const std::string value = argv[++i];
      if (arg == "--codepage") pageList = value;
      if (arg == "--fill") fillPaths.push_back(value);
      if (arg == "--name") run.name = value;
      if (arg == "-o") run.dir = value;
    } else if (arg == "--force") {
      run.force = true;
    } else if (arg == "--help" || arg == "-h") {
      // Acts as soon as it is reached: arguments after it are not looked at, but a mistake before
      // it has already ended the run.
      Help();
      return 0;
    } else if (arg == "--version") {
      std::printf("fontpeek-import %s\n", FONTPEEK_VERSION);
      // A lone "-" and an empty argument count as inputs. A file whose name begins with a dash has
      // to be given as ./-name.
      return 0;
    } else if (!arg.empty() && arg[0] == '-' && arg != "-") {
      return Usage("unknown option " + arg);
    } else {
      inputs.push_back(arg);
    }
  }
  if (pageList != "auto") {
    std::string error;
    const auto pages = PagesOf(pageList, error);
    if (!pages) return Usage(error);
    run.pages = *pages;
  }
  if (inputs.empty()) return Usage("no input");
  // Only the default folder is made when missing; one given with -o must already exist, or the
  // stat below ends the run.
  if (run.dir.empty()) {
    // The user's collection, which the program lists; made on first use.
    run.dir = platform::UserFontDirectory();
    if (run.dir.empty())
      return Usage("no -o DIR, and neither XDG_DATA_HOME nor HOME is a full path");
    if (const std::string error = platform::MakeFolders(run.dir); !error.empty()) {
      std::fprintf(stderr, "fontpeek-import: %s\n", Printable(error).c_str());
      return 1;
    }
  }
  struct stat info {};
  // stat follows symbolic links, so a link to a folder is accepted as the output folder.
  if (::stat(run.dir.c_str(), &info) != 0) {
    std::fprintf(stderr, "fontpeek-import: %s: %s\n", Printable(run.dir).c_str(),
                 std::strerror(errno));
    return 1;
  }
  if (!S_ISDIR(info.st_mode)) {
    std::fprintf(stderr, "fontpeek-import: %s is not a folder\n", Printable(run.dir).c_str());
    return 1;
  }
  // Fills are read as inputs are; each font of a container serves inputs of its cell height.
  if (const auto refused = run.fills.Open(fillPaths)) {
    std::fprintf(stderr, "fontpeek-import: fill font %s: %s\n", Printable(refused->path).c_str(),
                 Printable(refused->error).c_str());
    return 1;
  }

  // A folder among the inputs becomes its files here. Entries that failed keep their place with an
  // error, so expanded, paths, outputs and bases all share one index.
  const auto expanded = fontimport::ExpandInputs(inputs);
  std::vector<std::string> paths;
  for (const auto& input : expanded) paths.push_back(input.path);
  // Counted after folders are expanded: a folder holding one file may go with --name, one holding
  // two is a usage error.
  if (!run.name.empty() && paths.size() != 1) return Usage("--name goes with a single input");
  // The names depend on what the inputs hold, so all are named before any is written; each is
  // read again to be written rather than all kept in memory at once.
  std::vector<std::vector<fontimport::OutputFacts>> outputs(paths.size());
  // With --name the whole naming pass is skipped, as ImportFont then makes no use of the bases. A
  // file that cannot be read says nothing here; the second reading below reports it.
  for (std::size_t i = 0; i < paths.size() && run.name.empty(); ++i) {
    if (expanded[i].error.empty()) outputs[i] = OutputsOf(run, fontimport::ReadInputFile(paths[i]));
  }
  const auto bases = fontimport::OutputBases(paths, outputs);
  for (std::size_t i = 0; i < expanded.size(); ++i) {
    if (!expanded[i].error.empty()) {
      run.Refuse(expanded[i].path, expanded[i].error);
      continue;
    }
    const auto read = fontimport::ReadInputFile(paths[i]);
    if (!read.error.empty()) {
      run.Refuse(paths[i], read.error);
      continue;
    }
    for (const auto& font : read.fonts) {
      // The number of fonts goes along so that ImportFont, which sees one font at a time, can tell
      // whether --name would have to serve several.
      ImportFont(run, paths[i], bases[i], font, read.fonts.size());
    }
  }
  int refused = 0;
  std::string reasons;
  // Builds ": 2 glyphs wider than 8 pixels; 1 the file exists already" from the kinds. With no
  // refusal the text stays empty and the summary ends after the count.
  for (const auto& [kind, count] : run.refusals) {
    refused += count;
    reasons += (reasons.empty() ? ": " : "; ") + std::to_string(count) + " " + kind;
  }
  std::printf("summary: %d written, %d refused%s\n", run.writtenCount, refused,
              Printable(reasons).c_str());
  return refused > 0 ? 1 : 0;
}
