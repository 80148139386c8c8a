#include "tools/import/import_run.h"

#include <algorithm>
#include <cstdio>
#include <map>
#include <set>

#include "cli/output.h"
#include "fontlib/facts.h"
#include "fontlib/fills.h"
#include "fontlib/font.h"
#include "fontlib/names.h"
#include "fontlib/page_choice.h"
#include "text/utf8.h"

namespace importer {
namespace {

using fontlib::PagePlan;

struct Run {
  Run(const Settings& s, const cli::Lines& l) : settings(s), lines(l), tally(l) {}

  const Settings& settings;
  const cli::Lines& lines;
  cli::Tally tally;
  fontlib::Fills fills;
  std::set<cli::FileId> inputIds;  // every input's file, never written over
  struct Given {
    std::string input;  // the input that gave it, as "what" in the lines
    std::string path;   // the input's path alone
  };
  std::map<std::string, Given> givenBy;  // an output name of this run -> its input
  std::map<std::vector<std::uint8_t>, std::string> nameOf;  // an output's bytes -> its name
  // An input and a charset -> the page of its fonts' family, where that is not each font's own.
  std::map<std::pair<std::string, std::optional<text::CodePage>>, PagePlan> familyPlans;

  std::string PathOf(const std::string& outName) const { return settings.dir + "/" + outName; }
};

// One output of one font of an input, as it is being placed.
struct Output {
  const cli::Input& input;
  std::string what;  // the input as lines name it: its path, and a container font's page
  std::string name;  // the output's file name
  fontlib::Converted converted;
  std::vector<std::uint8_t> file;  // the font file of converted
  fontlib::FontFacts facts;        // what the collection keeps beside it
};

// Puts out's facts beside it; a failure is said in the line and fails the run.
void KeepFacts(Run& run, const Output& out, std::string& line) {
  const std::string error =
      cli::WriteFacts(run.settings.dir, out.name, fontlib::FactsText(out.facts, out.file));
  if (error.empty()) return;
  line += "; its facts not kept: " + error;
  run.tally.Failed();
}

// Whether out is a font another output of the run gave already: then says so. The same font
// under two pages asked for of one input is two files.
bool IsDuplicate(Run& run, const Output& out) {
  const auto same = run.nameOf.find(out.file);
  if (same == run.nameOf.end()) return false;
  const auto& first = run.givenBy.at(same->second);
  if (first.path == out.input.path && same->second != out.name) return false;
  run.tally.Duplicate(out.what + ": the same font as " +
                      (first.path == out.input.path ? "another of this file's" : first.input) +
                      ", " + run.PathOf(same->second));
  return true;
}

// Whether out's name was given to another font of this run: then refuses it.
bool IsTaken(Run& run, const Output& out) {
  const auto taken = run.givenBy.find(out.name);
  if (taken == run.givenBy.end()) return false;
  if (taken->second.path == out.input.path) {
    run.tally.Refused(
        out.what,
        "another font of this file, of the same code page and size, was written as " + out.name,
        "another font of the file has the same code page and size", out.input.named);
  } else {
    run.tally.Refused(
        out.what,
        "another input of this run, " + taken->second.input + ", was written as " + out.name,
        "another input of this run was written under the same name", out.input.named);
  }
  return true;
}

enum class Placing { kWrite, kUnchanged, kRefused };

// Whether out may go where its name points: nothing there, or another font with --force. A file
// of the same bytes is left as it is (unchanged), an input and another font without --force
// refused.
Placing PlacingOf(Run& run, const Output& out, const cli::Destination& dest) {
  const std::string path = run.PathOf(out.name);
  switch (cli::WhatIsAt(dest, out.file, run.inputIds)) {
    case cli::InPlace::kSame: {
      std::string line = path + " from " + out.input.path;
      KeepFacts(run, out, line);
      run.tally.Unchanged(line);
      return Placing::kUnchanged;
    }
    case cli::InPlace::kInput:
      run.tally.Refused(out.what, path + " is an input of this run, never replaced",
                        "the output is an input of this run, never replaced", out.input.named);
      return Placing::kRefused;
    case cli::InPlace::kOther:
      if (run.settings.force) return Placing::kWrite;
      run.tally.Refused(out.what, path + " exists and differs (--force replaces it)",
                        "the output exists and differs (--force replaces it)", out.input.named);
      return Placing::kRefused;
    case cli::InPlace::kNothing: return Placing::kWrite;
  }
  return Placing::kRefused;
}

// Puts one converted font in place, or says why not; line is what its written line says after
// the path.
void PlaceFont(Run& run, const Output& out, const std::string& line) {
  if (IsDuplicate(run, out) || IsTaken(run, out)) return;
  const cli::Destination dest{run.settings.dir, out.name, run.settings.force};
  const Placing placing = PlacingOf(run, out, dest);
  if (placing == Placing::kWrite) {
    // The facts go beside the font with the ending signals still held, before its line.
    const std::string error = cli::WriteFontFile(dest, out.file, out.converted.height, [&] {
      std::string written = run.PathOf(out.name) + " from " + out.input.path + ": " + line;
      KeepFacts(run, out, written);
      run.tally.Written(written);
    });
    // Another run put a file there since: the same font is unchanged, another refused.
    if (error == cli::kExists) {
      const Placing again = PlacingOf(run, out, dest);
      if (again == Placing::kWrite) {
        run.tally.Refused(out.what, run.PathOf(out.name) + " " + error, error, out.input.named);
      }
      if (again != Placing::kUnchanged) return;
      run.givenBy[out.name] = {out.what, out.input.path};
      run.nameOf.emplace(out.file, out.name);
      return;
    }
    if (!error.empty()) {
      // A converter fault's line names no file; the system's reasons name the file they concern.
      const bool internal = error.rfind("internal error: ", 0) == 0;
      run.tally.Refused(out.what, internal ? error : run.PathOf(out.name) + ": " + error, error,
                        true);
      return;
    }
  }
  if (placing == Placing::kRefused) return;
  run.givenBy[out.name] = {out.what, out.input.path};
  run.nameOf.emplace(out.file, out.name);
}

// What a written line says of the glyphs of a font mapped to a page, after the page; the page
// that has a script the chosen one lacks only where the user asked for no page.
std::string MappedLineOf(const fontlib::SourceFont& font, text::CodePage page,
                         const fontlib::Converted& converted, bool pagesAsked) {
  const std::string name(text::NameOfCodePage(page));
  std::string line;
  if (converted.inPageOrder) line += ", in that page's order";
  const auto count = [&](int n, const char* one, const char* more) {
    if (n > 0) line += ", " + std::to_string(n) + " " + (n == 1 ? one : more);
  };
  count(converted.missing, "code without a glyph", "codes without a glyph");
  count(converted.ownAtCode, "own glyph at codes 0-31 and 127", "own glyphs at codes 0-31 and 127");
  count(converted.borrowed, "from a look-alike", "from look-alikes");
  if (const auto other = pagesAsked ? std::nullopt : fontlib::PageForScriptLacking(font, page)) {
    const std::string otherName(text::NameOfCodePage(other->page));
    line += "; --codepage " + name + "," + otherName + " adds its " + other->script + " letters";
  }
  return line;
}

// What a written line says of an output's glyphs, after its size.
std::string PageLineOf(const fontlib::SourceFont& font, std::optional<int> containerPage,
                       const PagePlan& plan, const fontlib::Converted& converted, bool pagesAsked) {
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
  return ", code page " + name + (plan.why.empty() ? "" : " (" + plan.why + ")") +
         MappedLineOf(font, *plan.page, converted, pagesAsked);
}

// What names an output of the font in made by plan.
fontlib::OutputFacts FactsOf(const fontlib::InputFont& in, const PagePlan& plan) {
  fontlib::OutputFacts facts;
  facts.containerPage = in.containerPage;
  facts.width = in.read.font->width;
  facts.height = in.read.font->readHeight;
  facts.form = fontlib::FormInName(in.read.font->form, in.read.font->declared);
  facts.sized = in.read.font->form == "FON" || in.read.font->form == "FNT";
  if (plan.page) facts.mappedPage = std::string(text::NameOfCodePage(*plan.page));
  if (plan.page && plan.keptInOrder && !in.containerPage) facts.mappedPage.clear();
  return facts;
}

// The one output of the font in that plan makes, or why none.
void ImportPlan(Run& run, const cli::Input& input, const std::string& what,
                const fontlib::InputFont& in, const PagePlan& plan) {
  const fontlib::SourceFont& font = *in.read.font;
  fontlib::SourceFont source = font;
  if (plan.keptInOrder) {
    source.glyphOf.clear();
    source.ownGlyphAt.clear();
  }
  Output out{input, what, {}, {}, {}, {}};
  out.converted = fontlib::Convert(source, plan.page.value_or(text::CodePage::k437),
                                   run.fills.ForCell(source.height));
  out.name = run.settings.name
                 ? *run.settings.name
                 : fontlib::OutputName(fontlib::FileNameOf(input.path), FactsOf(in, plan));
  if (!fontlib::IsSafeName(out.name)) {
    run.tally.Refused(what, "the name \"" + out.name + "\" would leave " + run.settings.dir,
                      "the name would leave the output folder", true);
    return;
  }
  const std::string where = plan.page ? "code page " + std::string(text::NameOfCodePage(*plan.page))
                                      : std::string("its own order");
  if (out.converted.landed == 0) {
    run.tally.Refused(what,
                      "no glyph of it lands on a code of " + where +
                          (run.settings.pages.empty() ? " (nor of any page known here)" : ""),
                      "no glyph of it lands on a code", input.named);
    return;
  }
  // Blank is no font, wherever the blank glyphs come from (a braille .hex's space).
  const auto& table = out.converted.glyphTable;
  if (std::all_of(table.begin(), table.end(), [](std::uint8_t row) { return row == 0; })) {
    run.tally.Refused(what, "every glyph it gives " + where + " is blank", "blank fonts",
                      input.named);
    return;
  }
  std::string line = "8x" + std::to_string(out.converted.height);
  if (font.width != 8 || font.readHeight != font.height) {
    line += ", padded from " + std::to_string(font.width) + "x" + std::to_string(font.readHeight);
  }
  line += PageLineOf(font, in.containerPage, plan, out.converted, !run.settings.pages.empty());
  for (const auto& note : font.notes) line += ", " + note;
  out.file = fontlib::FontFileOf(out.converted);
  // A font file of the program's own keeps the facts it has, where it has them.
  const auto kept =
      font.form == "font file" ? fontlib::ReadFacts(input.path, out.file) : std::nullopt;
  out.facts = kept.value_or(fontlib::FactsOfImport(font, plan, out.converted, input.path));
  PlaceFont(run, out, line);
}

void ImportFont(Run& run, const cli::Input& input, const fontlib::InputFont& in,
                std::size_t outputsOfInput) {
  const std::string what = in.containerPage
                               ? input.path + ", code page " + std::to_string(*in.containerPage)
                               : input.path;
  if (!in.read.font) {
    run.tally.Refused(what, in.read, input.named);
    return;
  }
  fontlib::SourceFont font = *in.read.font;
  font.namedPage = fontlib::PageOfName(fontlib::FileNameOf(input.path));
  // The page is the font's own choice, or its family's: fills give glyphs, never the page.
  auto plans = fontlib::PlanPages(font, in.containerPage, run.settings.pages);
  const auto family = run.familyPlans.find({input.path, font.charsetPage});
  if (family != run.familyPlans.end() && fontlib::ChoosesItsPage(font, in.containerPage)) {
    plans = {family->second};
  }
  if (run.settings.name && outputsOfInput * plans.size() > 1) {
    run.tally.Refused(what, "--name names one output, and this input gives several",
                      "--name names one output, and this input gives several", true);
    return;
  }
  for (const PagePlan& plan : plans) ImportPlan(run, input, what, in, plan);
}

fontlib::InputRead ReadOf(const cli::Input& input) {
  fontlib::ReadOptions options;
  options.rawBySize = input.named || fontlib::HasRawEnding(input.path);
  return fontlib::ReadInputFile(input.path, options);
}

// A font of a family, as read.
struct Member {
  const cli::Input* input;
  std::string style;
  fontlib::SourceFont font;
};

// What a family's font's line says of its page: the other fonts that share it.
std::string FamilyWhy(const std::vector<const Member*>& family, const Member& of) {
  std::vector<std::string> others;
  for (const Member* member : family) {
    const std::string stem = fontlib::StemOf(member->input->path);
    if (stem != fontlib::StemOf(of.input->path) &&
        std::find(others.begin(), others.end(), stem) == others.end()) {
      others.push_back(stem);
    }
  }
  std::string why = "its family's: ";
  const std::size_t named = others.size() > 3 ? 2 : others.size();
  for (std::size_t i = 0; i < named; ++i) {
    why += (i == 0 ? "" : ", ") + others[i];
  }
  if (named < others.size()) why += " and " + std::to_string(others.size() - named) + " more";
  return why;
}

// Gives the fonts of a family the page ChooseFamilyPage gives them together, if any.
void PlanFamily(Run& run, const std::vector<const Member*>& family) {
  std::vector<fontlib::FamilyFont> fonts;
  for (const Member* member : family) fonts.push_back({&member->font, member->style});
  const auto page = fontlib::ChooseFamilyPage(fonts);
  if (!page) return;
  for (const Member* member : family) {
    run.familyPlans[{member->input->path, member->font.charsetPage}] = {page, false,
                                                                        FamilyWhy(family, *member)};
  }
}

// Finds the families among the inputs: fonts of one folder and one charset whose names differ
// only by a weight or slant (FamilyOfName), so that one page serves them all. Only inputs whose
// names make a family are read here, once more than the import reads them.
void PlanFamilies(Run& run, const cli::Inputs& inputs) {
  if (!run.settings.pages.empty()) return;
  std::map<std::pair<std::string, std::string>, std::vector<const cli::Input*>> byName;
  std::map<const cli::Input*, std::string> styleOf;
  for (const auto& input : inputs.files) {
    auto name = fontlib::FamilyOfName(input.path);
    if (name.family.empty()) continue;
    const std::string folder =
        input.path.substr(0, input.path.size() - fontlib::FileNameOf(input.path).size());
    byName[{folder, name.family}].push_back(&input);
    styleOf[&input] = name.style;
  }
  for (const auto& [key, named] : byName) {
    std::set<std::string> styles;
    for (const cli::Input* input : named) styles.insert(styleOf[input]);
    if (styles.size() < 2) continue;
    std::vector<Member> members;
    for (const cli::Input* input : named) {
      for (auto& in : ReadOf(*input).fonts) {
        if (!in.read.font || !fontlib::ChoosesItsPage(*in.read.font, in.containerPage)) continue;
        members.push_back({input, styleOf[input], std::move(*in.read.font)});
        members.back().font.namedPage = fontlib::PageOfName(fontlib::FileNameOf(input->path));
      }
    }
    std::map<std::optional<text::CodePage>, std::vector<const Member*>> byCharset;
    for (const Member& member : members) byCharset[member.font.charsetPage].push_back(&member);
    for (const auto& [charset, family] : byCharset) PlanFamily(run, family);
  }
}

}  // namespace

int Import(const Settings& settings, const cli::Inputs& inputs, const cli::Lines& lines) {
  Run run(settings, lines);
  run.tally.SetWhere("fontpeek ", settings.dir, " shows them");
  // Fills are read as inputs are; each font of a container serves inputs of its cell height.
  if (const auto refused = run.fills.Open(settings.fills)) {
    std::fprintf(stderr, "fontpeek-import: fill font %s: %s\n", text::Shown(refused->path).c_str(),
                 text::Shown(refused->error).c_str());
    return 1;
  }
  for (const auto& path : settings.fills) {
    if (const auto id = cli::FileIdOf(path)) run.inputIds.insert(*id);
  }
  run.inputIds.insert(inputs.ids.begin(), inputs.ids.end());
  cli::TellNotes(inputs, run.tally, lines);
  PlanFamilies(run, inputs);
  for (const auto& input : inputs.files) {
    const auto read = ReadOf(input);
    if (!read.error.empty()) {
      fontlib::ReadResult refusal;
      refusal.error = read.error;
      refusal.kind = read.kind;
      ImportFont(run, input, {std::nullopt, refusal}, 1);
      continue;
    }
    for (const auto& font : read.fonts) ImportFont(run, input, font, read.fonts.size());
  }
  lines.Print(run.tally.Summary());
  return run.tally.Status();
}

}  // namespace importer
