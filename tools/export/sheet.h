#pragma once

// The HTML sheet of a folder of fonts, as fontpeek-export --sheet writes it.

#include <string>
#include <vector>

#include "text/code_pages.h"

namespace sheet {

struct SheetEntry {
  std::string name;   // the font's name as listed
  std::string chart;  // the chart's path relative to the page
  int height = 0;
  text::CodePage page = text::CodePage::k437;
  int width = 0, pictureHeight = 0;  // the chart's size in pixels
};

// The HTML page of a sheet: every entry with its name, size, code page and chart (linked), and
// a filter box that hides, as the user types, the entries whose name does not hold its text.
std::string SheetHtml(const std::string& title, const std::vector<SheetEntry>& entries);

}  // namespace sheet
