#include "tools/export/sheet_run.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <map>
#include <optional>
#include <tuple>
#include <utility>
#include <vector>

#include "cli/output.h"
#include "fontlib/characters.h"
#include "fontlib/facts.h"
#include "fontlib/names.h"
#include "fontlib/writers.h"
#include "text/order.h"
#include "text/sample.h"
#include "text/utf8.h"
#include "tools/export/run_parts.h"
#include "tools/export/sheet.h"
#include "tools/export/sheet_files.h"

namespace exporter {
namespace {

// The sample text is wrapped to the width of a chart's glyphs, so that its first line fits a
// card.
constexpr int kSampleColumns = 29;

// What the sheet says of a font beyond its glyphs, read in this one place: its facts, as the
// collection remembers them beside a font file of its own, else as the font was read
// (fontlib::LoadFonts).
sheet::FontFacts FactsOf(const fontlib::Loaded& loaded) {
  const fontlib::PageFont& font = *loaded.font;
  sheet::FontFacts facts;
  facts.page = font.facts.page;
  facts.pageTaken = font.facts.pageGuessed;
  facts.pageSaid = fontlib::PageSaid(font.facts);
  facts.size = std::to_string(font.facts.width) + "x" + std::to_string(font.facts.height);
  facts.cell = "8x" + std::to_string(font.height);
  facts.form = font.facts.form.empty() ? loaded.form : font.facts.form;
  facts.characters = font.facts.characters;
  facts.own = font.facts.own;
  return facts;
}

struct SheetRun : Run {
  SheetRun(const Settings& s, const cli::Lines& l, std::string page, std::string shown)
      : Run(s, l),
        lines(l),
        pagePath(std::move(page)),
        place(PlaceOf(pagePath)),
        folder(std::move(shown)) {}
  const cli::Lines& lines;
  std::string pagePath;  // as named
  SheetPlace place;
  std::string folder;  // as named
  std::string title;   // the folder's name
  std::vector<sheet::SheetEntry> entries;
  std::vector<sheet::NotShown> notShown;
  // The fonts' tables of codes, by what the codes show and the height.
  std::map<std::tuple<std::array<std::vector<std::uint32_t>, 256>, std::string, int>,
           sheet::CodeTable>
      codeTables;

  void Fail(const std::string& why, const std::string& summary) {
    tally.Refused(pagePath, why, summary, true);
  }
};

// The name of a folder as a title: its last part, not the path to it.
std::string TitleOf(const std::string& folder) {
  std::error_code ignored;
  std::filesystem::path path = std::filesystem::absolute(folder, ignored).lexically_normal();
  if (path.filename().empty()) path = path.parent_path();
  const std::string name = path.filename().string();
  return text::Shown(name.empty() ? path.string() : name);
}

bool Lit(const fontlib::PageFont& font, int code) {
  const std::uint8_t* rows = font.Glyph(code);
  return std::any_of(rows, rows + font.height, [](std::uint8_t row) { return row != 0; });
}

// The codes of a font's sample text: its page's (text::SampleText); for a font in its own
// order, the codes that show letters of the script most of its letters beyond Latin are of, in
// code order (else of Latin, else its lit glyphs above ASCII).
std::string SampleCodes(const fontlib::PageFont& font, const sheet::FontFacts& facts) {
  if (facts.page) return text::SampleText(*facts.page);
  std::array<std::string, 256> scripts;
  std::map<std::string, int> counts;
  for (int code = 1; code < 256; ++code) {
    const auto& characters = facts.characters[static_cast<std::size_t>(code)];
    if (characters.empty() || !Lit(font, code)) continue;
    scripts[static_cast<std::size_t>(code)] = fontlib::ScriptOfLetter(characters.front());
    if (const std::string& script = scripts[static_cast<std::size_t>(code)]; !script.empty()) {
      counts[script] += script == "Latin" ? 1 : 1 << 16;  // Latin only where nothing else is
    }
  }
  const auto most =
      std::max_element(counts.begin(), counts.end(),
                       [](const auto& a, const auto& b) { return a.second < b.second; });
  std::string codes;
  for (int code = 1; code < 256; ++code) {
    const bool wanted = most != counts.end()
                            ? scripts[static_cast<std::size_t>(code)] == most->first
                            : code >= 128 && Lit(font, code);
    if (wanted) codes += static_cast<char>(code);
  }
  return codes;
}

// The sample's lines: its words wrapped at kSampleColumns, a longer word cut.
std::vector<std::string> SampleLines(const std::string& codes) {
  std::vector<std::string> lines;
  const std::string wrapped = cli::Wrapped(codes, kSampleColumns);
  for (std::size_t at = 0; at < wrapped.size();) {
    const std::size_t end = std::min(wrapped.find('\n', at), wrapped.size());
    for (std::size_t cut = at; cut < end; cut += kSampleColumns) {
      lines.push_back(wrapped.substr(cut, std::min<std::size_t>(kSampleColumns, end - cut)));
    }
    at = end + 1;
  }
  return lines;
}

// The sample's characters, as the codes show them.
std::string SampleText(const std::string& codes, const sheet::FontFacts& facts) {
  std::string out;
  for (char c : codes) {
    const auto& characters = facts.characters[static_cast<unsigned char>(c)];
    if (!characters.empty()) text::AppendUtf8(out, characters.front());
  }
  return out;
}

// The font's entry with its pictures (no folder yet) and sample: what the sheet and the font's
// page say of it. The PNGs are the chart's and the sample's bytes.
sheet::SheetEntry EntryOf(const std::string& name, const fontlib::Loaded& loaded,
                          std::string& chartPng, std::string& samplePng) {
  const fontlib::PageFont& font = *loaded.font;
  sheet::SheetEntry entry;
  entry.name = text::Shown(name);
  entry.facts = FactsOf(loaded);
  const auto layout = fontlib::ChartLayoutOf(font, 1);
  entry.chart = {{}, layout.width, layout.pictureHeight};
  entry.bodyTop = layout.bodyTop;
  entry.bodyWidth = layout.bodyWidth;
  const std::string codes = SampleCodes(font, entry.facts);
  entry.sampleText = SampleText(codes, entry.facts);
  const auto lines = SampleLines(codes);
  std::size_t longest = 1;
  for (const auto& line : lines) longest = std::max(longest, line.size());
  entry.sample = {
      {}, 8 * static_cast<int>(longest), font.height * std::max(1, static_cast<int>(lines.size()))};
  entry.lineHeight = font.height;
  chartPng = fontlib::PngChartOf(font, 1);
  samplePng = fontlib::PngTextOf(font, lines, 1);
  return entry;
}

const sheet::CodeTable& CodeTable(SheetRun& run, const sheet::SheetEntry& entry,
                                  const fontlib::PageFont& font) {
  sheet::CodeTable& table =
      run.codeTables[{entry.facts.characters, entry.facts.own.to_string(), font.height}];
  if (table.rows.empty()) table = sheet::CodeTableOf(entry.facts, fontlib::ChartLayoutOf(font, 1));
  return table;
}

// Writes the pictures and the page of one font (shown as name) into charts and adds its card;
// false when a file cannot be written, which a sheet cannot do without.
bool AddEntry(SheetRun& run, ChartsFolder& charts, const std::string& name,
              const fontlib::Loaded& loaded) {
  std::string chartPng, samplePng, error;
  sheet::SheetEntry entry = EntryOf(name, loaded, chartPng, samplePng);
  std::optional<std::string> chart = charts.Put(name, ".png", chartPng, error);
  std::optional<std::string> sample, page;
  if (chart) sample = charts.Put(name + "-sample", ".png", samplePng, error);
  if (sample) {
    entry.chart.path = *chart;
    entry.sample.path = *sample;
    const std::string html = sheet::FontPageHtml(run.title, "../" + run.place.pageName, entry,
                                                 CodeTable(run, entry, *loaded.font));
    page = charts.Put(name, ".html", html, error);
  }
  if (!page) {
    // A file that cannot be written is a disk that cannot take the sheet: nothing is kept.
    run.Fail(run.place.ChartsPath() + ": " + error, error);
    return false;
  }
  const std::string folder = run.place.chartsName + "/";
  entry.chart.path = folder + *chart;
  entry.sample.path = folder + *sample;
  entry.fontPage = folder + *page;
  run.entries.push_back(std::move(entry));
  return true;
}

enum class Outcome { kDone, kFailed, kInterrupted };

// The entries of every font of inputs, their files in charts; what is no font, or cannot be
// shown, in the list of what is not shown.
Outcome AddEntries(SheetRun& run, const cli::Inputs& inputs, ChartsFolder& charts) {
  for (const auto& input : inputs.files) {
    if (cli::EndingSignalWaits()) return Outcome::kInterrupted;
    std::string name = input.path.substr(std::min(input.path.size(), run.folder.size()));
    name.erase(0, name.find_first_not_of('/'));
    for (const auto& loaded : fontlib::LoadFonts(input.path, run.settings.page, input.named)) {
      if (!loaded.font) {
        run.tally.Refused(loaded.what, loaded.refusal, false);
        // The line's words for the file: its name in the folder, and a container font's page.
        run.notShown.push_back(
            {text::Shown(name + loaded.what.substr(input.path.size())), loaded.refusal.error});
        continue;
      }
      const std::string stem = fontlib::StemOf(input.path);
      // A container's font: its file name and "437-8x16".
      const std::string shown =
          loaded.font->name == stem ? name : name + " " + loaded.font->name.substr(stem.size() + 1);
      if (!AddEntry(run, charts, shown, loaded)) return Outcome::kFailed;
    }
  }
  return Outcome::kDone;
}

// Why folder cannot be shown: "" when it is a folder there to read.
std::string Unreadable(const std::string& folder) {
  struct stat info {};
  if (::stat(folder.c_str(), &info) != 0)
    return std::string("cannot be read: ") + std::strerror(errno);
  return S_ISDIR(info.st_mode) ? "" : "not a folder";
}

// Whether the file at path is one of the sheet's own beside its page: the lock, the page's
// temporary file, and the page itself unless it is a font.
bool IsOurs(const SheetPlace& place, const std::string& path,
            std::map<std::string, std::optional<cli::FileId>>& folders) {
  const std::size_t slash = path.find_last_of('/');
  const std::string name = path.substr(slash + 1);
  if (name != place.pageName && name != place.LockName() && name != place.TemporaryName()) {
    return false;
  }
  const std::string dir = slash == std::string::npos ? "." : path.substr(0, slash);
  if (!folders.count(dir)) folders[dir] = cli::FileIdOf(dir);
  if (!folders[dir] || folders[dir] != cli::FileIdOf(place.dir)) return false;
  if (name != place.pageName) return true;
  const auto fonts = fontlib::LoadFonts(path, std::nullopt);
  return std::all_of(fonts.begin(), fonts.end(), [](const fontlib::Loaded& loaded) {
    return !loaded.font && fontlib::IsNoFont(loaded.refusal.kind);
  });
}

// The inputs of a sheet of folder: the files under it, never the sheet's own files.
std::optional<cli::Inputs> SheetInputs(SheetRun& run) {
  const SheetPlace& place = run.place;
  cli::Inputs inputs = cli::ExpandInputs({run.folder}, place.ChartsPath());
  const auto charts = cli::FileIdOf(place.ChartsPath(), false);
  std::map<std::string, std::optional<cli::FileId>> folders;
  std::vector<cli::Input> files;
  for (auto& input : inputs.files) {
    if (!IsOurs(place, input.path, folders)) {
      files.push_back(std::move(input));
    } else if (const auto id = cli::FileIdOf(input.path)) {
      inputs.ids.erase(*id);
    }
  }
  inputs.files = std::move(files);
  for (const auto& note : inputs.notes) {
    if (note.kind == cli::InputNote::kRefused) {
      run.tally.Refused(note.path, note.what, note.what, true);
      return std::nullopt;
    }
    if (charts && cli::FileIdOf(note.path, false) == charts) continue;
    run.lines.Tell(cli::NoteLine(note));
    if (note.kind != cli::InputNote::kFollowed) {
      run.notShown.push_back({text::Shown(note.path), note.what});
    }
  }
  run.inputs.insert(inputs.ids.begin(), inputs.ids.end());
  return inputs;
}

// Why the sheet may not be written: empty when it may.
Failure SheetBlocked(const SheetRun& run, const ChartsFolder& charts) {
  const SheetPlace& place = run.place;
  for (const std::string& name : {place.pageName, place.chartsName}) {
    if (Failure failure = run.Blocked(name); !failure.Empty()) return failure;
  }
  struct stat info {};
  const bool pageThere = ::lstat(place.PagePath().c_str(), &info) == 0;
  if (!run.settings.force && (pageThere || (charts.Exists() && !charts.OnlyOurs()))) {
    return {(pageThere ? place.PagePath() : place.ChartsPath()) + " exists (--force replaces it)",
            "the output exists (--force replaces it)"};
  }
  return {};
}

// Writes the page once every file it names is on the disk, then clears the charts' folder of
// the files no longer named.
void PlacePage(SheetRun& run, ChartsFolder& charts) {
  std::stable_sort(run.entries.begin(), run.entries.end(),
                   [](const auto& a, const auto& b) { return text::NaturalLess(a.name, b.name); });
  const std::string html =
      sheet::SheetHtml(run.title, run.entries, run.notShown, run.settings.scale);
  if (const std::string error = charts.Sync(); !error.empty()) {
    run.Fail(run.place.ChartsPath() + ": " + error, error);
    return;
  }
  const SheetPlace& place = run.place;
  const Failure failure = WriteWhole(
      place.dir, place.pageName, run.settings.force, html,
      [&] {
        run.tally.Written(run.pagePath + " from " + run.folder + ": " +
                          std::to_string(run.entries.size()) + " fonts, charts in " +
                          place.ChartsPath());
      },
      place.TemporaryName());
  if (!failure.Empty()) {
    run.Fail(failure.why, failure.summary);
    return;
  }
  charts.Keep();
}

// The sheet, the place locked.
Outcome SheetOf(SheetRun& run) {
  // What a run killed outright left under the page's temporary name is this run's to clear.
  ::unlink((run.place.dir + "/" + run.place.TemporaryName()).c_str());
  const auto inputs = SheetInputs(run);
  if (!inputs) return Outcome::kFailed;
  ChartsFolder charts(run.place.ChartsPath(), run.inputs);
  if (const Failure failure = SheetBlocked(run, charts); !failure.Empty()) {
    run.Fail(failure.why, failure.summary);
    return Outcome::kFailed;
  }
  if (const std::string error = charts.Open(run.settings.force); !error.empty()) {
    run.Fail(run.place.ChartsPath() + ": " + error, error);
    return Outcome::kFailed;
  }
  const Outcome outcome = AddEntries(run, *inputs, charts);
  if (outcome == Outcome::kDone) PlacePage(run, charts);
  return outcome;
}

}  // namespace

int Sheet(const Settings& settings, const std::string& folder, const std::string& pagePath,
          const cli::Lines& lines) {
  const SheetPlace place = PlaceOf(pagePath);
  Settings sheetSettings = settings;
  sheetSettings.dir = place.dir;
  SheetRun run(sheetSettings, lines, pagePath, folder);
  run.title = TitleOf(folder);
  if (const std::string why = Unreadable(folder); !why.empty()) {
    run.tally.Refused(folder, why, why, true);
  } else if (const std::string problem = cli::MakeOutputFolder(place.dir); !problem.empty()) {
    run.Fail(problem, "the page's folder cannot be made");
  } else {
    // Held to the end, and asked for between fonts: a signal ends the run where it can clear
    // what it made, and acts once the lock is let go.
    const cli::SignalsHeld held;
    const SheetLock lock(place);
    if (!lock.Held()) {
      run.Fail("cannot be written: " + lock.Error(), "cannot be written: " + lock.Error());
    } else {
      SheetOf(run);
    }
  }
  lines.Print(run.tally.Summary());
  return run.tally.Status();
}

}  // namespace exporter
