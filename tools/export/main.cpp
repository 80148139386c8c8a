// fontpeek-export: gives fonts back to the tools people load fonts with, and draws a sheet of a
// whole folder.
//
//   fontpeek-export --to psf|bdf|png|raw [--codepage PAGE] [--scale N] [--force] INPUT... -o DIR
//   fontpeek-export --sheet [--codepage PAGE] [--scale N] [--force] FOLDER -o PAGE.html
//
// Prints one line per output: written, or refused with the reason; then one summary line. Exit
// status 0 when all were written, 1 when any was refused, 2 for a usage error. An existing file
// is replaced only with --force, an input never. --help says the rest.

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "cli/inputs.h"
#include "cli/output.h"
#include "fontlib/names.h"
#include "fontlib/names.h"
#include "fontlib/writers.h"
#include "text/utf8.h"
#include "tools/export/sheet.h"

namespace {

using text::Shown;

constexpr const char* kUsage =
    "usage: fontpeek-export --to psf|bdf|png|raw [--codepage PAGE] [--scale N] [--force]\n"
    "                       INPUT... -o DIR\n"
    "       fontpeek-export --sheet [--codepage PAGE] [--scale N] [--force] FOLDER -o PAGE.html\n";

constexpr int kDefaultScale = 2;

int Usage(const std::string& why) {
  std::fprintf(stderr, "fontpeek-export: %s\n%s", Shown(why).c_str(), kUsage);
  return 2;
}

void Help() {
  std::printf(
      "fontpeek-export: writes fonts in the forms other tools load, or a sheet of a folder.\n%s\n"
      "Inputs: fontpeek's font files and every form fontpeek-import reads (PSF 1 and 2, BDF,\n"
      "X11 PCF, .cpi and .cp containers, raw glyph tables; gzip-compressed or not), or folders,\n"
      "which stand for the regular files under them. Each input's 256 glyphs are in the code\n"
      "page its file name carries as a part (cp866-8x16.fnt, Lat2-koi8-r.psf), else in\n"
      "--codepage PAGE, else in 437; a font that names its characters is mapped to that page,\n"
      "a container's font keeps its own.\n"
      "\n"
      "--to psf: PSF2 with a Unicode table naming each glyph's character, the PC's symbols at\n"
      "  codes 1-31 and 127 included (setfont loads it).\n"
      "--to bdf: BDF named -fontpeek-NAME-medium-r-normal--H-...-c-80-iso10646-1, each glyph\n"
      "  encoded as its character (bdftopcf compiles it for X11).\n"
      "--to png: a chart of the 16x16 glyphs with hex labels and a caption (name, size, code\n"
      "  page), each pixel N x N (--scale 1 to 8, default %d).\n"
      "--to raw: the bare glyph table, 256 x H bytes, as .f08, .f14 or .f16.\n"
      "--sheet FOLDER -o PAGE.html: one HTML page listing every font of FOLDER by name, each\n"
      "  with its size, code page and chart, and a box that filters the list as you type; the\n"
      "  charts go into the folder PAGE_files beside the page.\n"
      "--force: replaces existing outputs (never an input).\n"
      "--version: prints the version.\n"
      "\n"
      "Names: an output is named after its input's file name less \".gz\" and one ending, a\n"
      "container's font adding its code page and size (EGA-437-8x16.psf). Every file is written\n"
      "whole or not at all; a PSF, BDF or raw table only once it reads back as the same glyphs.\n"
      "Exit status: 0 all written, 1 some refused, 2 usage error.\n",
      kUsage, kDefaultScale);
}

// The device and inode of each input, so that no output is written over one.
using cli::FileId;

// Writes name into dir whole or not at all; the reason, when it fails, names the file.
std::string WriteWhole(const std::string& dir, const std::string& name, bool force,
                       std::string_view bytes) {
  const std::string error = cli::WriteAtomically({dir, name, force}, bytes);
  if (error.empty()) return error;
  const std::string path = dir + "/" + name;
  return error.rfind("exists", 0) == 0 ? path + " " + error : path + ": " + error;
}

struct Run {
  std::string form;  // psf, bdf, png, raw; empty for a sheet
  std::string dir;
  bool force = false;
  int scale = kDefaultScale;
  text::CodePage page = text::CodePage::k437;
  std::set<FileId> inputs;
  std::set<std::string> written;
  int writtenCount = 0;
  std::map<std::string, int> refusals;  // reason, less the names that differ -> count

  void Refuse(const std::string& what, const std::string& why) {
    std::printf("refused %s: %s\n", Shown(what).c_str(), Shown(why).c_str());
    // Reasons that start with a path count by what follows it.
    std::string kind = why;
    if (const std::size_t colon = kind.find(": "); colon != std::string::npos && kind[0] == '/') {
      kind = kind.substr(colon + 2);
    }
    if (kind.find(" exists (--force") != std::string::npos) kind = "the file exists";
    ++refusals[kind];
  }

  // Why dir/name must not be written: "" when it may.
  std::string Blocked(const std::string& name) const {
    if (!fontlib::IsSafeName(name)) return "the name \"" + name + "\" would leave " + dir;
    if (written.count(name)) return "another input of this run was written as " + name;
    if (const auto id = cli::FileIdOf(dir + "/" + name); id && inputs.count(*id)) {
      return dir + "/" + name + " is an input of this run, never replaced";
    }
    return {};
  }

  void Written(const std::string& path, const fontlib::Font& font) {
    ++writtenCount;
    std::printf("written %s: 8x%d, code page %s\n", Shown(path).c_str(), font.height,
                std::string(text::NameOfCodePage(font.page)).c_str());
  }

  int Summary() const {
    int refused = 0;
    std::string reasons;
    for (const auto& [kind, count] : refusals) {
      refused += count;
      reasons += (reasons.empty() ? ": " : "; ") + std::to_string(count) + " " + kind;
    }
    std::printf("summary: %d written, %d refused%s\n", writtenCount, refused,
                Shown(reasons).c_str());
    return refused > 0 ? 1 : 0;
  }
};

std::vector<std::uint8_t> BytesOf(const std::string& form, const fontlib::Font& font, int scale) {
  if (form == "psf") return fontlib::Psf2Of(font);
  if (form == "raw") return fontlib::RawOf(font);
  const std::string text = form == "bdf" ? fontlib::BdfOf(font) : fontlib::PngChartOf(font, scale);
  return {text.begin(), text.end()};
}

std::string_view View(const std::vector<std::uint8_t>& bytes) {
  return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

void ExportFont(Run& run, const fontlib::Loaded& loaded) {
  if (!loaded.font) {
    run.Refuse(loaded.what, loaded.error);
    return;
  }
  const fontlib::Font& font = *loaded.font;
  const std::string name = font.name + fontlib::EndingOf(run.form, font.height);
  if (const std::string why = run.Blocked(name); !why.empty()) {
    run.Refuse(loaded.what, why);
    return;
  }
  const auto bytes = BytesOf(run.form, font, run.scale);
  std::string error = bytes.empty() ? "internal error: nothing to write" : "";
  if (error.empty() && run.form != "png") error = fontlib::CheckReadsBack(font, run.form, bytes);
  if (error.empty()) error = WriteWhole(run.dir, name, run.force, View(bytes));
  if (!error.empty()) {
    run.Refuse(loaded.what, error);
    return;
  }
  run.written.insert(name);
  run.Written(run.dir + "/" + name, font);
}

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

// The sheet of folder at pagePath: the charts first, into a new folder that replaces the old
// one whole, then the page, which names only charts that are there.
int Sheet(Run& run, const std::string& folder, const std::string pagePath) {
  const std::size_t slash = pagePath.find_last_of('/');
  run.dir = slash == std::string::npos ? "." : pagePath.substr(0, std::max<std::size_t>(slash, 1));
  const std::string pageName = pagePath.substr(slash == std::string::npos ? 0 : slash + 1);
  std::string stem = pageName;
  for (const char* ending : {".html", ".htm"}) {
    const std::string e = ending;
    if (stem.size() > e.size() && stem.compare(stem.size() - e.size(), e.size(), e) == 0) {
      stem.resize(stem.size() - e.size());
      break;
    }
  }
  const std::string chartsName = stem + "_files";
  const std::string chartsPath = run.dir + "/" + chartsName;

  DIR* listing = ::opendir(folder.c_str());
  if (listing == nullptr) {
    run.Refuse(folder, std::string("cannot be read: ") + std::strerror(errno));
    return run.Summary();
  }
  std::vector<std::string> names;
  while (const dirent* entry = ::readdir(listing)) {
    if (entry->d_name[0] != '.') names.emplace_back(entry->d_name);
  }
  ::closedir(listing);
  std::sort(names.begin(), names.end());
  std::vector<std::string> paths;
  for (const auto& name : names) {
    const std::string path = folder + "/" + name;
    struct stat info {};
    if (::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode)) {
      paths.push_back(path);
      run.inputs.insert(FileId{info.st_dev, info.st_ino});
    }
  }
  for (const std::string& name : {pageName, chartsName}) {
    if (std::string why = run.Blocked(name); !why.empty()) {
      run.Refuse(pagePath, why);
      return run.Summary();
    }
    struct stat info {};
    if (!run.force && ::lstat((run.dir + "/" + name).c_str(), &info) == 0) {
      run.Refuse(pagePath, run.dir + "/" + name + " exists (--force replaces it)");
      return run.Summary();
    }
  }

  ScratchFolder charts(run.dir + "/." + chartsName);
  if (charts.Path().empty()) {
    run.Refuse(pagePath, chartsPath + ": cannot be made: " + std::strerror(errno));
    return run.Summary();
  }
  std::vector<sheet::SheetEntry> entries;
  std::set<std::string> chartNames;
  for (const auto& path : paths) {
    for (const auto& loaded : fontlib::LoadFonts(path, run.page)) {
      if (!loaded.font) {
        run.Refuse(loaded.what, loaded.error);
        continue;
      }
      const fontlib::Font& font = *loaded.font;
      sheet::SheetEntry entry;
      entry.name = path.substr(path.find_last_of('/') + 1);
      if (const std::string fileStem = fontlib::StemOf(path); font.name != fileStem) {
        entry.name += " " + font.name.substr(fileStem.size() + 1);  // a container's "437-8x16"
      }
      std::string chart = entry.name + ".png";
      for (int n = 2; chartNames.count(chart); ++n)
        chart = entry.name + "~" + std::to_string(n) + ".png";
      const std::string png = fontlib::PngChartOf(font, run.scale);
      const std::string error = WriteWhole(charts.Path(), chart, false, png);
      if (!error.empty()) {
        // A chart that cannot be written is a disk that cannot take the sheet: nothing is kept.
        run.Refuse(pagePath, chartsPath + "/" + chart + ": " + error.substr(error.find(": ") + 2));
        return run.Summary();
      }
      chartNames.insert(chart);
      const auto layout = fontlib::ChartLayoutOf(font, run.scale);
      entry.chart = chartsName + "/" + chart;
      entry.height = font.height;
      entry.page = font.page;
      entry.width = layout.width;
      entry.pictureHeight = layout.pictureHeight;
      entries.push_back(std::move(entry));
    }
  }
  // A container's fonts come in its own order; the sheet lists every font by name.
  std::stable_sort(entries.begin(), entries.end(),
                   [](const auto& a, const auto& b) { return a.name < b.name; });
  const std::string html = sheet::SheetHtml(Shown(folder), entries);

  // The old charts step aside whole, so that a failure below can put them back.
  ScratchFolder old(run.dir + "/." + chartsName + ".old");
  struct stat info {};
  const bool hadCharts = ::lstat(chartsPath.c_str(), &info) == 0;
  if (hadCharts && (old.Path().empty() || ::rename(chartsPath.c_str(), old.Path().c_str()) != 0)) {
    run.Refuse(pagePath, chartsPath + ": cannot be replaced: " + std::strerror(errno));
    return run.Summary();
  }
  if (::rename(charts.Path().c_str(), chartsPath.c_str()) != 0) {
    const std::string why = std::strerror(errno);
    if (hadCharts) ::rename(old.Path().c_str(), chartsPath.c_str());
    run.Refuse(pagePath, chartsPath + ": cannot be written: " + why);
    return run.Summary();
  }
  charts.Keep();
  if (const std::string error = WriteWhole(run.dir, pageName, run.force, html); !error.empty()) {
    std::error_code ignored;
    std::filesystem::remove_all(chartsPath, ignored);
    if (hadCharts) ::rename(old.Path().c_str(), chartsPath.c_str());
    run.Refuse(pagePath, error);
    return run.Summary();
  }
  run.writtenCount = 1;
  std::printf("written %s: %zu fonts, charts in %s\n", Shown(pagePath).c_str(), entries.size(),
              Shown(chartsPath).c_str());
  return run.Summary();
}

}  // namespace

int main(int argc, char** argv) {
  Run run;
  bool sheet = false;
  bool scaleGiven = false;
  std::vector<std::string> inputs;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--to" || arg == "--codepage" || arg == "--scale" || arg == "-o") {
      if (i + 1 >= argc) return Usage(arg + " needs a value");
      const std::string value = argv[++i];
      if (arg == "--to") {
        if (value != "psf" && value != "bdf" && value != "png" && value != "raw") {
          return Usage("unknown form \"" + value + "\" (psf, bdf, png or raw)");
        }
        run.form = value;
      } else if (arg == "--codepage") {
        const auto page = text::CodePageByName(value);
        if (!page)
          return Usage("unknown code page \"" + value + "\" (fontpeek-import --help lists them)");
        run.page = *page;
      } else if (arg == "--scale") {
        const bool digits = !value.empty() && value.size() <= 2 &&
                            value.find_first_not_of("0123456789") == std::string::npos;
        run.scale = digits ? std::atoi(value.c_str()) : 0;
        if (run.scale < fontlib::kMinScale || run.scale > fontlib::kMaxScale) {
          return Usage("scale \"" + value + "\" is out of range (1 to 8)");
        }
        scaleGiven = true;
      } else {
        run.dir = value;
      }
    } else if (arg == "--sheet") {
      sheet = true;
    } else if (arg == "--force") {
      run.force = true;
    } else if (arg == "--help" || arg == "-h") {
      Help();
      return 0;
    } else if (arg == "--version") {
      std::printf("fontpeek-export %s\n", FONTPEEK_VERSION);
      return 0;
    } else if (!arg.empty() && arg[0] == '-' && arg != "-") {
      return Usage("unknown option " + arg);
    } else {
      inputs.push_back(arg);
    }
  }
  if (sheet == !run.form.empty()) return Usage("give one of --to FORM and --sheet");
  if (scaleGiven && !sheet && run.form != "png")
    return Usage("--scale goes with --to png or --sheet");
  if (inputs.empty()) return Usage("no input");
  if (run.dir.empty()) return Usage(sheet ? "no page (-o PAGE.html)" : "no output folder (-o DIR)");
  if (sheet) {
    if (inputs.size() != 1) return Usage("--sheet takes one folder");
    return Sheet(run, inputs[0], run.dir);
  }
  struct stat info {};
  if (::stat(run.dir.c_str(), &info) != 0) {
    std::fprintf(stderr, "fontpeek-export: %s: %s\n", Shown(run.dir).c_str(), std::strerror(errno));
    return 1;
  }
  if (!S_ISDIR(info.st_mode)) {
    std::fprintf(stderr, "fontpeek-export: %s is not a folder\n", Shown(run.dir).c_str());
    return 1;
  }
  const auto expanded = cli::ExpandInputs(inputs, run.dir);
  run.inputs.insert(expanded.ids.begin(), expanded.ids.end());
  for (const auto& note : expanded.notes) {
    if (note.kind == cli::InputNote::kRefused) {
      run.Refuse(note.path, note.what);
    } else {
      std::printf("%s %s: %s\n", note.kind == cli::InputNote::kFollowed ? "followed" : "skipped",
                  Shown(note.path).c_str(), Shown(note.what).c_str());
    }
  }
  for (const auto& input : expanded.files) {
    for (const auto& loaded : fontlib::LoadFonts(input.path, run.page)) ExportFont(run, loaded);
  }
  return run.Summary();
}
