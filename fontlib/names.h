#pragma once

// Output names of fontpeek-import. A name is a function of the input's file name and of what
// the output holds alone, never of the other inputs of the run or of the files already in the
// output folder, so that a rerun, or a run with more inputs, names every output the same.
//
// The file name loses its source endings, any case, as many as it carries: ".gz", the format
// endings (.psf .psfu .bdf .pcf .cpi .cp .fnt) and a raw table's (.f08, .f14, .f16 and the
// like, .rom). Then it gains, each only when the name does not say it already: a container
// font's code page and size ("EGA-437-8x16", but "161-8x14" for 161.cp), the size a raw
// table's ending gave ("iso01.f14" -> "iso01-8x14"), and the page the glyphs were mapped to
// ("Uni2-VGA16-437", but "cp857-8x14" and "4x6-ISO8859-1" stay as they are).

#include <optional>
#include <string>

namespace fontlib {

// The file name of path, its last component.
std::string FileNameOf(const std::string& path);

struct OutputFacts {
  std::optional<int> containerPage;  // the code page a container holds the font in
  int width = 8, height = 0;         // the glyph size as read
  std::string mappedPage;            // the page the glyphs were mapped to; empty: kept in order
};

// The output name for an input of this file name (no folder) and these facts, ".fnt" ending.
std::string OutputName(const std::string& fileName, const OutputFacts& facts);

// A name that stays inside its folder: not empty, not "." or "..", no "/" and no NUL.
bool IsSafeName(const std::string& name);

}  // namespace fontlib
