/*
 * Writes the fonts of a run's inputs into one folder, each under a name made from the font's own.
 * ExportFonts fills a Run and hands it every loaded font; ExportFont then checks the name, builds
 * the bytes, checks them and writes them, and the first failure skips the steps after it. The Run
 * carries the tally, the input files' ids and the names written so far from one font to the next.
 */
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
#include "tools/export/run_parts.h"

namespace exporter {
namespace {

// Any form not named here ends as a PNG chart, so a new form needs its own branch; scale matters
// to the chart alone.
std::vector<std::uint8_t> BytesOf(const std::string& form, const fontlib::PageFont& font,
                                  int scale) {
  if (form == "psf") return fontlib::Psf2Of(font);
  if (form == "raw") return fontlib::RawOf(font);
  const std::string text = form == "bdf" ? fontlib::BdfOf(font) : fontlib::PngChartOf(font, scale);
  return {text.begin(), text.end()};
}

// Borrows the vector's memory, so the vector must outlive the view and stay unchanged.
std::string_view View(const std::vector<std::uint8_t>& bytes) {
  return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

// Why the bytes of font in form are not to be written: empty when they read back as it.
Failure Unsound(const Settings& settings, const fontlib::PageFont& font,
                const std::vector<std::uint8_t>& bytes) {
  // Comes before the png case because a chart is never read back, and this is its one check.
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
  // Asked before any bytes are made; --force does not lift these refusals.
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
  // Entered only after a successful write, so a font that failed does not block a later one of the
  // same name.
  run.written.insert(name);
}

}  // namespace

int ExportFonts(const Settings& settings, const cli::Inputs& inputs, const cli::Lines& lines) {
  Run run(settings, lines);
  run.tally.SetWhere("in ", settings.dir, "");
  // Must be filled before the first font is exported, since Run::Blocked compares each output with
  // these ids.
  run.inputs.insert(inputs.ids.begin(), inputs.ids.end());
  cli::TellNotes(inputs, run.tally, lines);
  for (const auto& input : inputs.files) {
    for (const auto& loaded : fontlib::LoadFonts(input.path, settings.page, input.named)) {
      ExportFont(run, input, loaded);
    }
  }
  lines.Print(run.tally.Summary());
  return run.tally.Status();
}

}  // namespace exporter
