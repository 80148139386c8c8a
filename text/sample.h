#pragma once

#include <string>

#include "text/code_pages.h"

namespace text {

// A line of text in page's own script, as the page's bytes: a pangram of the script most of the
// page's letters above ASCII are of (Latin, Cyrillic, Greek, Hebrew, Arabic, Thai), then for a
// Latin page the letters it adds to ASCII; characters the page lacks are left out.
std::string SampleText(CodePage page);

}  // namespace text
