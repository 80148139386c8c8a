#include "tools/export/export_run.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <functional>
#include <set>
#include <vector>

#include "cli/output.h"
#include "fontlib/names.h"
#include "fontlib/writers.h"
#include "text/utf8.h"
#include "tools/export/sheet.h"

namespace exporter {
namespace {

// Why a file was not written: the line's words (naming the file) and the summary's.
struct Failure {
  std::string why;
  std::string summary;
  bool Empty() const { return why.empty(); }
};

// Writes name into dir whole or not at all; placed runs as WriteAtomically's does.
Failure WriteWhole(const std::string& dir, const std::string& name, bool force,
                   std::string_view bytes, const std::function<void()>& placed = {}) {
  const std::string error = cli::WriteAtomically({dir, name, force}, bytes, placed);
  if (error.empty()) return {};
  const std::string path = dir + "/" + name;
  if (error.rfind("exists", 0) == 0)
    return {path + " " + error, "the output exists (--force replaces it)"};
  return {path + ": " + error, error};
}

struct Run {
  Run(const Settings& s, const cli::Lines& lines) : settings(s), tally(lines) {}

  const Settings& settings;
  cli::Tally tally;
  std::set<cli::FileId> inputs;  // never written over
  std::set<std::string> written;

  // Why settings.dir/name must not be written: empty when it may.
  Failure Blocked(const std::string& name) const {
    const std::string& dir = settings.dir;
    if (!fontlib::IsSafeName(name)) {
      return {"the name \"" + name + "\" would leave " + dir,
              "the name would leave the output folder"};
    }
    if (written.count(name)) {
      return {"another input of this run was written as " + name,
              "another input of this run was written under the same name"};
    }
    if (const auto id = cli::FileIdOf(dir + "/" + name); id && inputs.count(*id)) {
      return {dir + "/" + name + " is an input of this run, never replaced",
              "the output is an input of this run, never replaced"};
    }
    return {};
  }
};

std::vector<std::uint8_t> BytesOf(const std::string& form, const fontlib::PageFont& font,
                                  int scale) {
  if (form == "psf") return fontlib::Psf2Of(font);
  if (form == "raw") return fontlib::RawOf(font);
  const std::string text = form == "bdf" ? fontlib::BdfOf(font) : fontlib::PngChartOf(font, scale);
  return {text.begin(), text.end()};
}

std::string_view View(const std::vector<std::uint8_t>& bytes) {
  return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

// Why the bytes of font in form are not to be written: empty when they read back as it.
Failure Unsound(const Settings& settings, const fontlib::PageFont& font,
                const std::vector<std::uint8_t>& bytes) {
  if (bytes.empty()) return {"internal error: nothing to write", "internal error"};
  if (settings.form == "png") return {};
  const std::string error = fontlib::CheckReadsBack(font, settings.form, bytes);
  return {error, error};
}

void ExportFont(Run& run, const cli::Input& input, const fontlib::Loaded& loaded) {
  if (!loaded.font) {
    run.tally.Refused(loaded.what, loaded.refusal, input.named);
    return;
  }
  const fontlib::PageFont& font = *loaded.font;
  const Settings& settings = run.settings;
  const std::string name = font.name + fontlib::EndingOf(settings.form, font.height);
  Failure failure = run.Blocked(name);
  const auto bytes =
      failure.Empty() ? BytesOf(settings.form, font, settings.scale) : std::vector<std::uint8_t>{};
  if (failure.Empty()) failure = Unsound(settings, font, bytes);
  if (failure.Empty()) {
    // The line is printed as the file is put in place, so that no kill comes between them.
    failure = WriteWhole(settings.dir, name, settings.force, View(bytes), [&] {
      run.tally.Written(settings.dir + "/" + name + " from " + loaded.what + ": " +
                        std::to_string(font.facts.width) + "x" + std::to_string(font.facts.height) +
                        ", " + fontlib::PageSaid(font.facts));
    });
  }
  if (!failure.Empty()) {
    run.tally.Refused(loaded.what, failure.why, failure.summary, true);
    return;
  }
  run.written.insert(name);
}

}  // namespace

int ExportFonts(const Settings& settings, const cli::Inputs& inputs, const cli::Lines& lines) {
  Run run(settings, lines);
  run.inputs.insert(inputs.ids.begin(), inputs.ids.end());
  for (const auto& note : inputs.notes) {
    if (note.kind == cli::InputNote::kRefused) {
      run.tally.Refused(note.path, note.what, note.what, true);
    } else {
      lines.Print((note.kind == cli::InputNote::kFollowed ? "followed " : "skipped ") + note.path +
                  ": " + note.what);
    }
  }
  for (const auto& input : inputs.files) {
    for (const auto& loaded : fontlib::LoadFonts(input.path, settings.page)) {
      ExportFont(run, input, loaded);
    }
  }
  lines.Print(run.tally.Summary());
  return run.tally.Status();
}

namespace {

// A folder made here and removed again unless kept.
class ScratchFolder {
 public:
  explicit ScratchFolder(const std::string& pattern) : path_(pattern + ".XXXXXX") {
    if (::mkdtemp(path_.data()) == nullptr) path_.clear();
  }
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;
  ~ScratchFolder() {
    std::error_code ignored;
    if (!path_.empty()) std::filesystem::remove_all(path_, ignored);
  }
  const std::string& Path() const { return path_; }
  void Keep() { path_.clear(); }

 private:
  std::string path_;
};

// Where a sheet goes: its page and the charts' folder beside it.
struct SheetPlace {
  std::string dir;         // the folder of both
  std::string pageName;    // "page.html"
  std::string chartsName;  // "page_files"
  std::string PagePath() const { return dir + "/" + pageName; }
  std::string ChartsPath() const { return dir + "/" + chartsName; }
};

SheetPlace PlaceOf(const std::string& pagePath) {
  SheetPlace place;
  const std::size_t slash = pagePath.find_last_of('/');
  place.dir =
      slash == std::string::npos ? "." : pagePath.substr(0, std::max<std::size_t>(slash, 1));
  place.pageName = pagePath.substr(slash == std::string::npos ? 0 : slash + 1);
  std::string stem = place.pageName;
  for (const std::string ending : {".html", ".htm"}) {
    if (stem.size() > ending.size() && stem.ends_with(ending)) {
      stem.resize(stem.size() - ending.size());
      break;
    }
  }
  place.chartsName = stem + "_files";
  return place;
}

struct SheetRun : Run {
  SheetRun(const Settings& s, const cli::Lines& lines, const std::string& page)
      : Run(s, lines), pagePath(page) {}
  std::string pagePath;
  std::vector<sheet::SheetEntry> entries;
  std::set<std::string> chartNames;
};

// The entry of one font of the file at path (shown as name), its chart written into charts;
// false when the chart cannot be written, which a sheet cannot do without.
bool AddEntry(SheetRun& run, const std::string& charts, const SheetPlace& place,
              const std::string& name, const fontlib::PageFont& font) {
  sheet::SheetEntry entry;
  entry.name = text::Shown(name);
  std::string stem = name;
  std::replace(stem.begin(), stem.end(), '/', '_');
  std::string chart = stem + ".png";
  for (int n = 2; run.chartNames.count(chart); ++n) chart = stem + "~" + std::to_string(n) + ".png";
  const std::string png = fontlib::PngChartOf(font, run.settings.scale);
  if (const Failure failure = WriteWhole(charts, chart, false, png); !failure.Empty()) {
    // A chart that cannot be written is a disk that cannot take the sheet: nothing is kept.
    run.tally.Refused(run.pagePath, place.ChartsPath() + "/" + chart + ": " + failure.summary,
                      failure.summary, true);
    return false;
  }
  run.chartNames.insert(chart);
  const auto layout = fontlib::ChartLayoutOf(font, run.settings.scale);
  entry.chart = place.chartsName + "/" + chart;
  entry.height = font.height;
  entry.page = font.page;
  entry.width = layout.width;
  entry.pictureHeight = layout.pictureHeight;
  run.entries.push_back(std::move(entry));
  return true;
}

// The entries of every font under folder, their charts in charts; false when a chart cannot be
// written.
bool AddEntries(SheetRun& run, const std::string& folder, const cli::Inputs& inputs,
                const std::string& charts, const SheetPlace& place) {
  for (const auto& input : inputs.files) {
    std::string name = input.path.substr(std::min(input.path.size(), folder.size()));
    name.erase(0, name.find_first_not_of('/'));
    for (const auto& loaded : fontlib::LoadFonts(input.path, run.settings.page)) {
      if (!loaded.font) {
        run.tally.Refused(loaded.what, loaded.refusal, false);
        continue;
      }
      const std::string stem = fontlib::StemOf(input.path);
      // A container's font: its file name and "437-8x16".
      const std::string shown =
          loaded.font->name == stem ? name : name + " " + loaded.font->name.substr(stem.size() + 1);
      if (!AddEntry(run, charts, place, shown, *loaded.font)) return false;
    }
  }
  return true;
}

// Why the sheet may not be written at place: empty when it may.
Failure SheetBlocked(const SheetRun& run, const SheetPlace& place) {
  for (const std::string& name : {place.pageName, place.chartsName}) {
    if (Failure failure = run.Blocked(name); !failure.Empty()) return failure;
    struct stat info {};
    if (!run.settings.force && ::lstat((place.dir + "/" + name).c_str(), &info) == 0) {
      return {place.dir + "/" + name + " exists (--force replaces it)",
              "the output exists (--force replaces it)"};
    }
  }
  return {};
}

// Puts the new charts and then the page in place, the old charts stepping aside whole so that a
// failure can put them back.
Failure PutSheetInPlace(ScratchFolder& charts, const SheetPlace& place, const std::string& html,
                        bool force, const std::function<void()>& placed) {
  ScratchFolder old(place.dir + "/." + place.chartsName + ".old");
  const std::string chartsPath = place.ChartsPath();
  struct stat info {};
  const bool hadCharts = ::lstat(chartsPath.c_str(), &info) == 0;
  if (hadCharts && (old.Path().empty() || ::rename(chartsPath.c_str(), old.Path().c_str()) != 0)) {
    const std::string why = std::string("cannot be replaced: ") + std::strerror(errno);
    return {chartsPath + ": " + why, why};
  }
  if (::rename(charts.Path().c_str(), chartsPath.c_str()) != 0) {
    const std::string why = std::string("cannot be written: ") + std::strerror(errno);
    if (hadCharts) ::rename(old.Path().c_str(), chartsPath.c_str());
    return {chartsPath + ": " + why, why};
  }
  charts.Keep();
  if (Failure failure = WriteWhole(place.dir, place.pageName, force, html, placed);
      !failure.Empty()) {
    std::error_code ignored;
    std::filesystem::remove_all(chartsPath, ignored);
    if (hadCharts) ::rename(old.Path().c_str(), chartsPath.c_str());
    return failure;
  }
  return {};
}

// The inputs of a sheet of folder: the files under it, never the charts' folder.
std::optional<cli::Inputs> SheetInputs(SheetRun& run, const std::string& folder,
                                       const SheetPlace& place) {
  struct stat info {};
  std::string why;
  if (::stat(folder.c_str(), &info) != 0) {
    why = std::string("cannot be read: ") + std::strerror(errno);
  } else if (!S_ISDIR(info.st_mode)) {
    why = "not a folder";
  }
  if (!why.empty()) {
    run.tally.Refused(folder, why, why, true);
    return std::nullopt;
  }
  cli::Inputs inputs = cli::ExpandInputs({folder}, place.ChartsPath());
  for (const auto& note : inputs.notes) {
    if (note.kind == cli::InputNote::kRefused) {
      run.tally.Refused(note.path, note.what, note.what, true);
      return std::nullopt;
    }
  }
  run.inputs.insert(inputs.ids.begin(), inputs.ids.end());
  return inputs;
}

int SheetOf(SheetRun& run, const std::string& folder, const SheetPlace& place) {
  const auto inputs = SheetInputs(run, folder, place);
  if (!inputs) return run.tally.Status();
  if (const Failure failure = SheetBlocked(run, place); !failure.Empty()) {
    run.tally.Refused(run.pagePath, failure.why, failure.summary, true);
    return run.tally.Status();
  }
  ScratchFolder charts(place.dir + "/." + place.chartsName);
  if (charts.Path().empty()) {
    const std::string why = std::string("cannot be made: ") + std::strerror(errno);
    run.tally.Refused(run.pagePath, place.ChartsPath() + ": " + why, why, true);
    return run.tally.Status();
  }
  if (!AddEntries(run, folder, *inputs, charts.Path(), place)) return run.tally.Status();
  // A container's fonts come in its own order; the sheet lists every font by name.
  std::stable_sort(run.entries.begin(), run.entries.end(),
                   [](const auto& a, const auto& b) { return a.name < b.name; });
  const std::string html = sheet::SheetHtml(text::Shown(folder), run.entries);
  const Failure failure = PutSheetInPlace(charts, place, html, run.settings.force, [&] {
    run.tally.Written(run.pagePath + " from " + folder + ": " + std::to_string(run.entries.size()) +
                      " fonts, charts in " + place.ChartsPath());
  });
  if (!failure.Empty()) run.tally.Refused(run.pagePath, failure.why, failure.summary, true);
  return run.tally.Status();
}

}  // namespace

int Sheet(const Settings& settings, const std::string& folder, const std::string& pagePath,
          const cli::Lines& lines) {
  const SheetPlace place = PlaceOf(pagePath);
  Settings sheetSettings = settings;
  sheetSettings.dir = place.dir;
  SheetRun run(sheetSettings, lines, pagePath);
  const int status = SheetOf(run, folder, place);
  lines.Print(run.tally.Summary());
  return status;
}

}  // namespace exporter
