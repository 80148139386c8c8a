// fontpeek-export: gives fonts back to the tools people load fonts with, and draws a sheet of a
// whole folder.
//
//   fontpeek-export --to psf|bdf|png|raw [--codepage PAGE] [--scale N] [--force] [-q] INPUT...
//                   -o DIR
//   fontpeek-export --sheet [--codepage PAGE] [--scale N] [--force] [-q] FOLDER -o PAGE.html
//
// Prints one line per output (written, or refused with the reason) and per file passed over,
// then one summary line. Exit status 1 when an input named was refused or a write failed, 2 for
// a usage error, else 0. An existing file is replaced only with --force, an input never.
// --help says the rest.

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "cli/front.h"
#include "cli/inputs.h"
#include "fontlib/font.h"
#include "fontlib/writers.h"
#include "text/code_pages.h"
#include "tools/export/export_run.h"
#include "tools/export/sheet_run.h"

namespace {

constexpr const char* kTool = "fontpeek-export";
// Shared by the usage errors, the help text and AnswerAtOnce, so the three show the same synopsis.
constexpr const char* kUsage =
    "usage: fontpeek-export --to psf|bdf|png|raw [--codepage PAGE] [--scale N] [--force]\n"
    "                       [-q] INPUT... -o DIR\n"
    "       fontpeek-export --sheet [--codepage PAGE] [--scale N] [--force] [-q] FOLDER\n"
    "                       -o PAGE.html\n";

// The scale of --to png, under a short name for the help text; a sheet gets exporter::kSheetScale
// in main instead.
constexpr int kDefaultScale = exporter::kDefaultScale;

// The second text says what value the option takes; it is empty for a plain switch. SettingsOf and
// main look options up by these exact spellings, so a renamed entry must be renamed there too.
constexpr cli::Option kOptions[] = {
    {"--to", "a form"},     {"--codepage", "a code page"},
    {"--scale", "a scale"}, {"-o", "a folder"},
    {"--sheet", ""},        {"--force", ""},
    {"--help", ""},         {"-h", ""},
    {"--version", ""},      {"-q", ""},
    {"--quiet", ""},
};

// Binds the tool's name and synopsis, so that main can return a usage error's exit status in one
// step.
int Usage(const std::string& why) { return cli::UsageError(kTool, why, kUsage); }

// The text is a printf format: its two %s and one %d take kUsage, forms and kDefaultScale in that
// order, and a literal percent sign would have to be doubled. The scale range 1 to 8 and the
// sheet's default of 1 are typed into the text, so a change of those constants has to be made here
// as well.
void Help() {  // NOLINT(readability-function-size): a help text
  const std::string forms =
      cli::Wrapped("Inputs, gzip-compressed or not, of every form fontpeek-import reads: " +
                       fontlib::FormList() + "; or folders.",
                   90);
  std::printf(
      "fontpeek-export: writes fonts in the forms other tools load, or a sheet of a folder.\n%s\n"
      "%s"
      "Folders stand for the regular files under them. A font file of a collection is given\n"
      "back as it came in, from the facts fontpeek-import kept beside it: its code page or own\n"
      "order, what each code shows, its size, baseline, family, weight and slant. Another input,\n"
      "or a font file without facts, is in the code page its name carries (cp866-8x16.fnt,\n"
      "Lat2-koi8-r.psf), else --codepage PAGE, else 437 (its line then says so); a font that\n"
      "names its characters is mapped to that page, a container's font keeps its own.\n"
      "\n"
      "--to psf: PSF2 whose Unicode table names on each glyph what its code shows (setfont\n"
      "  loads it).\n"
      "--to bdf: BDF named -fontpeek-FAMILY-WEIGHT-SLANT-normal--H-...-iso10646-1, of the size\n"
      "  and baseline as read; each character once, at its first code, and every other code at\n"
      "  U+F000 + code (bdftopcf compiles it for X11; fontpeek-import takes either back whole).\n"
      "--to png: a chart of the 16x16 glyphs with hex labels and a caption (name, size, code\n"
      "  page), each pixel N x N (--scale 1 to 8, default %d).\n"
      "--to raw: the bare glyph table, 256 x H bytes, as .f08, .f14 or .f16.\n"
      "--sheet FOLDER -o PAGE.html: one HTML page of every font of FOLDER, a card each in a\n"
      "  grid (names with case aside and numbers by value): its name, size as read, code page\n"
      "  or own order and form, as the collection remembers them, its chart and a line of\n"
      "  sample text in its page's script, at --scale N (default 1). A box keeps the cards\n"
      "  matching every word typed in the name, page (866, cp866, koi8-r), size (8x14) or\n"
      "  form; choosers of a page and a size give their counts. Each card leads to the font's\n"
      "  page: its chart at 3x, its sample at 1x and 2x, each code's character and Unicode\n"
      "  name. Files it cannot show are listed with the reason. The pictures and the fonts'\n"
      "  pages go into the folder PAGE_files beside the page, the page last; runs into one\n"
      "  place take turns, and the page may live in FOLDER.\n"
      "--force: replaces existing outputs (never an input).\n"
      "-q, --quiet: prints only the refusals and the summary.\n"
      "--version: prints the version.\n"
      "\n"
      "Names: an output is named after its input's file name less \".gz\" and one ending, a\n"
      "container's font adding its code page and size (EGA-437-8x16.psf). Every file is written\n"
      "whole or not at all; a PSF, BDF or raw table only once it reads back as the same glyphs.\n"
      "Lines: written, skipped (a file inside a folder that is no font) or refused, one for\n"
      "each; then the summary. Exit status: 0 done, 1 an input named was refused or a write\n"
      "failed, 2 usage error.\n",
      kUsage, forms.c_str(), kDefaultScale);
}

// The settings of options, or the usage error in error.
exporter::Settings SettingsOf(const cli::Options& options, std::string& error) {
  // The checks run in a fixed order and the first error found is the one kept, which is why the
  // later ones ask for error.empty(). The caller must pass error in empty, and may use the
  // settings only if it is still empty afterwards.
  exporter::Settings settings;
  settings.form = options.Last("--to").value_or("");
  settings.force = options.Has("--force");
  settings.dir = options.Last("-o").value_or("");
  const bool sheet = options.Has("--sheet");
  // An empty form passes here, because --sheet has none; whether one was needed is settled further
  // down. With an unknown form the code page is not looked at, so only the form is reported.
  if (!settings.form.empty() && settings.form != "psf" && settings.form != "bdf" &&
      settings.form != "png" && settings.form != "raw") {
    error = "unknown form \"" + settings.form + "\" (psf, bdf, png or raw)";
  } else if (const auto name = options.Last("--codepage")) {
    const auto page = text::CodePageByName(*name);
    if (!page) error = "unknown code page \"" + *name + "\" (fontpeek-import --help lists them)";
    settings.page = page;
  }
  if (const auto scale = options.Last("--scale"); scale && error.empty()) {
    const bool digits =
        scale->size() <= 2 && scale->find_first_not_of("0123456789") == std::string::npos;
    settings.scale = digits ? std::stoi(*scale) : 0;
    if (settings.scale < fontlib::kMinScale || settings.scale > fontlib::kMaxScale) {
      error = "scale \"" + *scale + "\" is out of range (1 to 8)";
    } else if (!sheet && settings.form != "png") {
      // A scale that would have no effect is refused rather than ignored: --to psf --scale 3 ends
      // here. The sheet test comes first because a sheet leaves the form empty.
      error = "--scale goes with --to png or --sheet";
    }
  }
  // True when both were given or neither: --sheet with --to psf compares true with true, no option
  // at all compares false with false. Just one of them gives unequal sides and passes.
  if (error.empty() && sheet == !settings.form.empty()) error = "give one of --to FORM and --sheet";
  if (error.empty() && options.operands.empty()) error = "no input";
  if (error.empty() && settings.dir.empty()) {
    error = sheet ? "no page (-o PAGE.html)" : "no output folder (-o DIR)";
  }
  // main takes operands[0] as the folder on the strength of this check and the one for no input.
  if (error.empty() && sheet && options.operands.size() != 1) error = "--sheet takes one folder";
  return settings;
}

}  // namespace

// Runs in stages that each may end the program: options answered at once, then usage errors, then
// either the sheet or the export. No folder is made here until the whole command line has been
// accepted, so a mistyped option leaves no empty output folder behind.
int main(int argc, char** argv) {
  // Leaves out the program's name: with argc 3 the range is argv + 1 to argv + 3, two words. With
  // argc 0 both ends are argv, which gives an empty list instead of a range that starts past its
  // end.
  const std::vector<std::string> words(argv + std::min(argc, 1), argv + std::max(argc, 0));
  const cli::Options options = cli::ParseOptions(kOptions, words);
  // Stands before SettingsOf, so a call answered here is not asked for a form, an input or a
  // folder.
  if (const auto status = cli::AnswerAtOnce(options, kTool, FONTPEEK_VERSION, kUsage, Help)) {
    return *status;
  }
  const cli::Lines lines(options.Has("-q") || options.Has("--quiet"));
  std::string error;
  exporter::Settings settings = SettingsOf(options, error);
  if (!error.empty()) return Usage(error);
  if (options.Has("--sheet")) {
    // SettingsOf leaves the chart's default of 2 when no scale is given, so the sheet's own
    // default has to be put in here; a scale that was given stays.
    if (!options.Has("--scale")) settings.scale = exporter::kSheetScale;
    // For a sheet, settings.dir holds the path of the page given with -o, not a folder, which is
    // why this branch returns before MakeOutputFolder.
    return exporter::Sheet(settings, options.operands[0], settings.dir, lines);
  }
  // The folder has to exist before fonts are written into it. A failure here returns 1, as a
  // failed write does, and not the status of a usage error, since the command line itself was in
  // order.
  if (const std::string problem = cli::MakeOutputFolder(settings.dir); !problem.empty()) {
    std::fprintf(stderr, "%s: %s\n", kTool, problem.c_str());
    return 1;
  }
  // The expanded inputs are a temporary that lives until ExportFonts returns, so that function may
  // refer to them throughout its run but must not keep a reference afterwards.
  return exporter::ExportFonts(settings, cli::ExpandInputs(options.operands, settings.dir), lines);
}
