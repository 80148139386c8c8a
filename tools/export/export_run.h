#pragma once

// What fontpeek-export does once its command line is read: each input's fonts written in one
// form into a folder (the sheet of a folder is sheet_run.h's).

#include <optional>
#include <string>

#include "cli/front.h"
#include "cli/inputs.h"
#include "text/code_pages.h"

namespace exporter {

constexpr int kDefaultScale = 2;

struct Settings {
  std::string form;  // psf, bdf, png or raw; empty for a sheet
  std::string dir;   // the output folder, there already (for a sheet, the page's)
  bool force = false;
  int scale = kDefaultScale;
  std::optional<text::CodePage> page;  // --codepage: for inputs nothing else gives a page
};

// Writes every font of inputs in settings.form into settings.dir, a line for each on lines and
// the summary last; returns the exit status.
int ExportFonts(const Settings& settings, const cli::Inputs& inputs, const cli::Lines& lines);

}  // namespace exporter
