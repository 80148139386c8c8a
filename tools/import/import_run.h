#pragma once

// What fontpeek-import does with its inputs once its command line is read: each font read,
// planned into its pages, converted, named, and put into the output folder once.

#include <optional>
#include <string>
#include <vector>

#include "cli/front.h"
#include "cli/inputs.h"
#include "text/code_pages.h"

namespace importer {

struct Settings {
  std::string dir;                                   // the output folder, there already
  bool force = false;                                // replace files of other fonts
  std::optional<std::string> name;                   // --name
  std::vector<std::optional<text::CodePage>> pages;  // --codepage: empty auto, none own
  std::vector<std::string> fills;                    // --fill
};

// Imports the fonts of inputs into settings.dir, a line for each on lines and the summary last;
// returns the exit status.
int Import(const Settings& settings, const cli::Inputs& inputs, const cli::Lines& lines);

}  // namespace importer
