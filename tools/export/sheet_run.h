#pragma once

// What fontpeek-export --sheet does once its command line is read.

#include <string>

#include "cli/front.h"
#include "tools/export/export_run.h"

namespace exporter {

// The scale of a sheet's cards unless --scale says: at 1280 pixels, five cards across.
constexpr int kSheetScale = 1;

// Writes the sheet of the fonts under folder at pagePath, its charts in the folder beside it
// named after it (page.html: page_files), both whole or not at all; returns the exit status.
int Sheet(const Settings& settings, const std::string& folder, const std::string& pagePath,
          const cli::Lines& lines);

}  // namespace exporter
