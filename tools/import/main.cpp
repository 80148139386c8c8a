// fontpeek-import: turns PC screen fonts of other forms into font files for fonts/.
//
//   fontpeek-import [--codepage auto|own|PAGE[,PAGE...]] [--fill FONT]... [--name NAME] [--force]
//                   INPUT... [-o DIR]
//
// Prints one line per font (written, unchanged, duplicate, or refused with the reason) and per
// path passed over, then one summary line. Exit status 1 when an input named was refused or a
// write failed, 2 for a usage error, else 0. An existing file of another font is replaced
// only with --force, an input of the run never. --help says the rest.

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "cli/inputs.h"
#include "cli/output.h"
#include "fontlib/fills.h"
#include "fontlib/font.h"
#include "fontlib/names.h"
#include "fontlib/page_choice.h"
#include "platform/user_fonts.h"
#include "text/utf8.h"

namespace {

using text::Shown;

constexpr const char* kUsage =
    "usage: fontpeek-import [--codepage auto|own|PAGE[,PAGE...]] [--fill FONT]...\n"
    "                       [--name NAME] [--force] INPUT... [-o DIR]\n";

int Usage(const std::string& why) {
  std::fprintf(stderr, "fontpeek-import: %s\n%s", Shown(why).c_str(), kUsage);
  return 2;
}

void Help() {
  // The page names, wrapped to the width of the text around them.
  std::string pages = "  Pages:";
  std::size_t lineStart = 0;
  for (const auto& page : text::kCodePages) {
    if (pages.size() - lineStart + 1 + page.name.size() > 88) {
      pages += "\n ";
      lineStart = pages.size() - 2;
    }
    pages += " " + std::string(page.name);
  }
  std::printf(
      "fontpeek-import: converts fonts into font files for fontpeek's fonts/ folder.\n%s\n"
      "Inputs: font files, or folders, which stand for the regular files under them at any\n"
      "depth, in sorted order (links to folders followed, each folder once; never DIR itself;\n"
      "files that are no fonts, such as fonts.dir or a README, passed over). Forms read,\n"
      "gzip-compressed or not: PSF 1 and 2 (.psf, .psfu), BDF, X11 PCF, DOS code page files\n"
      "(.cpi: FONT and FONT.NT; not DR-DOS's compressed DRFONT) and kbd's .cp files, Windows\n"
      "raster fonts (.FNT versions 2 and 3, and .FON files, NE and PE, one output per font they\n"
      "hold; the character set gives the code page), GNU Unifont .hex text (its 8x16 glyphs;\n"
      "the 16x16 ones are passed over and counted), DOS/V FONTX2 fonts (single-byte ones), the\n"
      "font of an XBIN picture, raw glyph tables (256 glyphs of 1-16 rows, a byte a row) and\n"
      "fontpeek's own font files.\n"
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
      "  characters any page has (braille), keeps its order, and its line says why. When\n"
      "  another page has letters the chosen one lacks, the line names it.\n"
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
      "--force: replaces existing files in DIR that hold another font (never an input).\n"
      "--version: prints the version.\n"
      "\n"
      "Names: an output is named after its input's file name alone, less its source endings\n"
      "(.gz .psf .psfu .bdf .pcf .cpi .cp .fnt .fon .hex .xb, and a raw table's .f08 .f14 .f16 "
      ".rom, whose\n"
      "size the name then gives: iso01-8x14.fnt); a container's font adds its code page and\n"
      "size (EGA-437-8x16.fnt), glyphs mapped to a code page add the page\n"
      "(Uni2-VGA16-437.fnt), each only where the name does not say it already (cp850-8x16.fnt).\n"
      "A font already in DIR under its name is left unchanged; a font another input of the run\n"
      "gave already is not written twice.\n"
      "\n"
      "Every file is written whole into DIR (made when missing) or not at all, only when\n"
      "fontpeek's own font file check accepts it, and never over an input. Exit status: 0\n"
      "done, 1 an input named was refused or a write failed, 2 usage error.\n",
      kUsage, pages.c_str());
}

// The kind of a refusal, for the summary: without the sizes and names that differ each time.
std::string ReasonKind(std::string reason) {
  // "glyphs of 12x24: wider than 8 pixels" (after "PCF: " too) -> "glyphs wider than 8 pixels"
  const std::size_t of = reason.rfind("PCF: ", 0) == 0 ? 5 : 0;
  if (reason.compare(of, 10, "glyphs of ") == 0) {
    const std::size_t colon = reason.find(": ", of + 10);
    const std::string size = reason.substr(of + 10, colon - (of + 10));
    if (colon != std::string::npos && size.find_first_not_of("0123456789x-") == std::string::npos) {
      reason = "glyphs " + reason.substr(colon + 2);
    }
  }
  return reason;
}

// Whether a reader's reason says the bytes are no font at all (an index, a README), rather
// than a font that cannot be taken.
bool IsNotAFont(const std::string& reason) {
  return reason.find("not a font") != std::string::npos || reason == "empty";
}

struct Run {
  std::string dir;
  bool force = false;
  std::optional<std::string> name;                   // --name
  std::vector<std::optional<text::CodePage>> pages;  // empty: auto; none: own
  fontlib::Fills fills;
  std::set<cli::FileId> inputIds;  // every input's file, never written over
  struct Given {
    std::string input;  // the input that gave it, as "what" in the lines
    std::string path;   // the input's path alone
  };
  std::map<std::string, Given> givenBy;  // an output name of this run -> its input
  std::map<std::vector<std::uint8_t>, std::string> nameOf;  // an output's bytes -> its name
  int written = 0, unchanged = 0, duplicates = 0, notFonts = 0;
  std::map<std::string, int> refusals;  // reason kind -> count
  bool failed = false;                  // a named input refused, or a write failed

  // A line about input what; kind is why without the names in it, for the summary. fails: the
  // run ends with status 1.
  void Refuse(const std::string& what, const std::string& why, const std::string& kind,
              bool fails) {
    std::printf("refused %s: %s\n", Shown(what).c_str(), Shown(why).c_str());
    ++refusals[kind];
    failed = failed || fails;
  }
  std::string ShownPath(const std::string& outName) const {
    return text::Shown(dir + "/" + outName);
  }
};

// One output to make of a font: mapped to a page, or kept in order (page none).
struct Plan {
  std::optional<text::CodePage> page;
  bool keptInOrder = false;
  std::string why;  // why a font that names its characters keeps its order
};

std::vector<Plan> PlanOutputs(const Run& run, const fontlib::SourceFont& font,
                              std::optional<int> containerPage) {
  const auto ownPage =
      containerPage ? text::CodePageByName(std::to_string(*containerPage)) : std::nullopt;
  if (!fontlib::NamesCharacters(font)) return {{std::nullopt, true, {}}};
  // The font's own order: a container's page, a charset's page, or its glyphs as they are.
  const Plan own = ownPage            ? Plan{ownPage, true, {}}
                   : font.charsetPage ? Plan{font.charsetPage, false, {}}
                                      : Plan{std::nullopt, true, "--codepage own"};
  if (run.pages.empty()) {
    if (ownPage) return {own};
    auto choice = fontlib::ChooseCodePage(font, run.fills.ForCell(font.height));
    if (!choice.page) return {{std::nullopt, true, choice.why}};
    return {{choice.page, false, {}}};
  }
  std::vector<Plan> plans;
  for (auto page : run.pages) plans.push_back(page ? Plan{page, ownPage == page, {}} : own);
  return plans;
}

// What names an output of a font read (in.read.font) made by plan.
fontlib::OutputFacts FactsOf(const fontlib::InputFont& in, const Plan& plan) {
  fontlib::OutputFacts facts;
  facts.containerPage = in.containerPage;
  facts.width = in.read.font->width;
  facts.height = in.read.font->readHeight;
  if (plan.page) facts.mappedPage = std::string(text::NameOfCodePage(*plan.page));
  if (plan.page && plan.keptInOrder && !in.containerPage) facts.mappedPage.clear();
  return facts;
}

// Puts one converted font in place, or says why not: a font another input has put in place
// already is not put twice (the same font under two pages asked for is two files); a name
// this run gave another font is not given again; a file of the same bytes is left as it is.
void PlaceFont(Run& run, const cli::Input& input, const std::string& what,
               const std::string& outName, const fontlib::Converted& converted,
               const std::string& line) {
  const auto file = fontlib::FontFileOf(converted);
  if (const auto same = run.nameOf.find(file); same != run.nameOf.end()) {
    const auto& first = run.givenBy.at(same->second);
    if (first.path != input.path || same->second == outName) {
      std::printf("duplicate %s: the same font as %s, %s\n", Shown(what).c_str(),
                  first.path == input.path ? "another of this file's" : Shown(first.input).c_str(),
                  run.ShownPath(same->second).c_str());
      ++run.duplicates;
      return;
    }
  }
  if (const auto taken = run.givenBy.find(outName); taken != run.givenBy.end()) {
    if (taken->second.path == input.path) {
      run.Refuse(
          what,
          "another font of this file, of the same code page and size, was written as " + outName,
          "another font of the file has the same code page and size", input.named);
    } else {
      run.Refuse(
          what, "another input of this run, " + taken->second.input + ", was written as " + outName,
          "another input of this run was written under the same name", input.named);
    }
    return;
  }
  const cli::Destination dest{run.dir, outName, run.force};
  auto record = [&] {
    run.givenBy[outName] = {what, input.path};
    run.nameOf.emplace(file, outName);
  };
  switch (cli::WhatIsAt(dest, file, run.inputIds)) {
    case cli::InPlace::kSame:
      std::printf("unchanged %s from %s\n", run.ShownPath(outName).c_str(),
                  Shown(input.path).c_str());
      ++run.unchanged;
      record();
      return;
    case cli::InPlace::kInput:
      run.Refuse(what, run.dir + "/" + outName + " is an input of this run, never replaced",
                 "the output is an input of this run, never replaced", input.named);
      return;
    case cli::InPlace::kOther:
      if (!run.force) {
        run.Refuse(what, run.dir + "/" + outName + " exists and differs (--force replaces it)",
                   "the output exists and differs (--force replaces it)", input.named);
        return;
      }
      break;
    case cli::InPlace::kNothing: break;
  }
  const std::string error = cli::WriteFontFile(dest, file, converted.height, [&] {
    std::printf("written %s from %s: %s\n", run.ShownPath(outName).c_str(),
                Shown(input.path).c_str(), Shown(line).c_str());
  });
  if (!error.empty()) {
    // A converter fault's line names no file; the system's reasons name the file they concern.
    const bool internal = error.rfind("internal error: ", 0) == 0;
    run.Refuse(what, internal ? error : run.dir + "/" + outName + ": " + error, error, true);
    return;
  }
  ++run.written;
  record();
}

// What a written line says of the glyphs of an output, after its size.
std::string WrittenLineOf(const fontlib::SourceFont& font, std::optional<int> containerPage,
                          const Plan& plan, const fontlib::Converted& converted) {
  if (!plan.page) {
    if (containerPage) {
      return ", code page " + std::to_string(*containerPage) +
             " as the container holds it (not one of the pages known here)";
    }
    return ", its first 256 glyphs in order (" +
           (plan.why.empty() ? font.form + " without character names" : plan.why) + ")";
  }
  const std::string name(text::NameOfCodePage(*plan.page));
  if (plan.keptInOrder) return ", code page " + name + " as the container holds it";
  std::string line = ", code page " + name;
  if (converted.inPageOrder) line += ", the font's own glyphs in that page's order";
  if (converted.missing > 0) {
    line += ", " + std::to_string(converted.missing) +
            (converted.missing == 1 ? " code without a glyph" : " codes without a glyph");
  }
  if (converted.ownAtCode > 0) {
    line += ", " + std::to_string(converted.ownAtCode) +
            " of codes 0-31 and 127 with the font's own glyphs there (not the PC's symbols)";
  }
  if (converted.borrowed > 0) {
    line += ", " + std::to_string(converted.borrowed) +
            (converted.borrowed > 1 ? " glyphs" : " glyph") + " borrowed from look-alikes";
  }
  if (const auto other = fontlib::PageForLettersLacking(font, *plan.page)) {
    const std::string otherName(text::NameOfCodePage(other->page));
    line += "; " + otherName + " has " + std::to_string(other->letters) + " of its letters that " +
            name + " lacks (--codepage " + name + "," + otherName + " gives both)";
  }
  return line;
}

void ImportFont(Run& run, const cli::Input& input, const fontlib::InputFont& in,
                std::size_t outputsOfInput) {
  const std::string what = in.containerPage
                               ? input.path + ", code page " + std::to_string(*in.containerPage)
                               : input.path;
  if (!in.read.font) {
    if (!input.named && IsNotAFont(in.read.error)) {
      std::printf("skipped %s: %s\n", Shown(what).c_str(), Shown(in.read.error).c_str());
      ++run.notFonts;
      return;
    }
    run.Refuse(what, in.read.error, ReasonKind(in.read.error), input.named);
    return;
  }
  const fontlib::SourceFont& font = *in.read.font;
  const auto plans = PlanOutputs(run, font, in.containerPage);
  if (run.name && outputsOfInput * plans.size() > 1) {
    run.Refuse(what, "--name names one output, and this input gives several",
               "--name names one output, and this input gives several", true);
    return;
  }
  for (const Plan& plan : plans) {
    fontlib::SourceFont source = font;
    if (plan.keptInOrder) {
      source.glyphOf.clear();
      source.ownGlyphAt.clear();
    }
    const auto converted = fontlib::Convert(source, plan.page.value_or(text::CodePage::k437),
                                            run.fills.ForCell(source.height));
    const std::string outName =
        run.name ? *run.name
                 : fontlib::OutputName(fontlib::FileNameOf(input.path), FactsOf(in, plan));
    if (!fontlib::IsSafeName(outName)) {
      run.Refuse(what, "the name \"" + outName + "\" would leave " + run.dir,
                 "the name would leave the output folder", true);
      continue;
    }
    if (converted.landed == 0) {
      const std::string why =
          "no glyph of it lands on a code of " +
          (plan.page ? "code page " + std::string(text::NameOfCodePage(*plan.page))
                     : std::string("its own order")) +
          (run.pages.empty() ? " (nor of any page known here)" : "");
      run.Refuse(what, why, "no glyph of it lands on a code", input.named);
      continue;
    }
    std::string line = "8x" + std::to_string(converted.height);
    if (font.width != 8 || font.readHeight != font.height) {
      line += ", padded from " + std::to_string(font.width) + "x" + std::to_string(font.readHeight);
    }
    line += WrittenLineOf(font, in.containerPage, plan, converted);
    for (const auto& note : font.notes) line += ", " + note;
    PlaceFont(run, input, what, outName, converted, line);
  }
}

// The pages of "437,866,koi8-r" ("own" as none), or none with the unknown name in error.
std::optional<std::vector<std::optional<text::CodePage>>> PagesOf(const std::string& list,
                                                                  std::string& error) {
  std::vector<std::optional<text::CodePage>> pages;
  std::size_t start = 0;
  while (start <= list.size()) {
    const auto comma = std::min(list.find(',', start), list.size());
    const std::string name = list.substr(start, comma - start);
    const auto page = text::CodePageByName(name);
    if (name == "own") {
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
  // Each line reaches the terminal or file as it is printed, so that a run killed halfway
  // leaves a line for every file it wrote.
  std::setvbuf(stdout, nullptr, _IOLBF, 0);
  Run run;
  std::string pageList = "auto";
  std::vector<std::string> inputs;
  std::vector<std::string> fillPaths;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--codepage" || arg == "--fill" || arg == "--name" || arg == "-o") {
      if (i + 1 >= argc) return Usage(arg + " needs a value");
      const std::string value = argv[++i];
      if (arg == "--codepage") pageList = value;
      if (arg == "--fill") fillPaths.push_back(value);
      if (arg == "--name") run.name = value;
      if (arg == "-o") run.dir = value;
    } else if (arg == "--force") {
      run.force = true;
    } else if (arg == "--help" || arg == "-h") {
      Help();
      return 0;
    } else if (arg == "--version") {
      std::printf("fontpeek-import %s\n", FONTPEEK_VERSION);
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
  if (run.name && run.name->empty()) return Usage("--name needs a name");
  if (inputs.empty()) return Usage("no input");
  if (run.dir.empty()) {
    // The user's collection, which the program lists; made on first use.
    run.dir = platform::UserFontDirectory();
    if (run.dir.empty())
      return Usage("no -o DIR, and neither XDG_DATA_HOME nor HOME is a full path");
    if (const std::string error = platform::MakeFolders(run.dir); !error.empty()) {
      std::fprintf(stderr, "fontpeek-import: %s\n", Shown(error).c_str());
      return 1;
    }
  }
  struct stat info {};
  if (::stat(run.dir.c_str(), &info) != 0) {
    // A missing folder is made, with its parents.
    std::error_code error(errno, std::generic_category());
    if (errno == ENOENT) {
      error.clear();
      std::filesystem::create_directories(run.dir, error);
    }
    if (error) {
      std::fprintf(stderr, "fontpeek-import: %s: %s\n", Shown(run.dir).c_str(),
                   error.message().c_str());
      return 1;
    }
  } else if (!S_ISDIR(info.st_mode)) {
    std::fprintf(stderr, "fontpeek-import: %s is not a folder\n", Shown(run.dir).c_str());
    return 1;
  }
  // Fills are read as inputs are; each font of a container serves inputs of its cell height.
  if (const auto refused = run.fills.Open(fillPaths)) {
    std::fprintf(stderr, "fontpeek-import: fill font %s: %s\n", Shown(refused->path).c_str(),
                 Shown(refused->error).c_str());
    return 1;
  }
  for (const auto& path : fillPaths) {
    if (const auto id = cli::FileIdOf(path)) run.inputIds.insert(*id);
  }

  const auto expanded = cli::ExpandInputs(inputs, run.dir);
  if (run.name && expanded.files.size() != 1) return Usage("--name goes with a single input");
  run.inputIds.insert(expanded.ids.begin(), expanded.ids.end());
  for (const auto& note : expanded.notes) {
    if (note.kind == cli::InputNote::kRefused) {
      run.Refuse(note.path, note.what, note.what, true);
    } else {
      std::printf("%s %s: %s\n", note.kind == cli::InputNote::kFollowed ? "followed" : "skipped",
                  Shown(note.path).c_str(), Shown(note.what).c_str());
    }
  }
  for (const auto& input : expanded.files) {
    const auto read = fontlib::ReadInputFile(input.path);
    if (!read.error.empty()) {
      ImportFont(run, input, {std::nullopt, {std::nullopt, read.error}}, 1);
      continue;
    }
    for (const auto& font : read.fonts) ImportFont(run, input, font, read.fonts.size());
  }
  int refused = 0;
  std::string reasons;
  for (const auto& [kind, count] : run.refusals) {
    refused += count;
    reasons += (reasons.empty() ? ": " : "; ") + std::to_string(count) + " " + kind;
  }
  std::string counts = std::to_string(run.written) + " written";
  for (const auto& [count, one, more] : {std::tuple{run.unchanged, "unchanged", "unchanged"},
                                         std::tuple{run.duplicates, "duplicate", "duplicates"},
                                         std::tuple{run.notFonts, "not a font", "not fonts"}}) {
    if (count > 0) counts += ", " + std::to_string(count) + " " + (count == 1 ? one : more);
  }
  std::printf("summary: %s, %d refused%s\n", counts.c_str(), refused, Shown(reasons).c_str());
  return run.failed ? 1 : 0;
}
