#pragma once

// What file names say, and the names of outputs. An import output name A name is a function of the
// input's file name and of what the output holds alone, never of the other inputs of the run or of
// the files already in the output folder, so that a rerun, or a run with more inputs, names every
// output the same.
//
// The file name loses its source endings, any case, as many as it carries: ".gz", the format
// endings (.psf .psfu .bdf .pcf .cpi .cp .fnt) and a raw table's (.f08, .f14, .f16 and the
// like, .rom), and its leading dots (an output is never hidden). Then it gains, each only when the
// name does not say it already: an X11 font's form, so that the console and X11 forms of one
// font never meet ("spleen-5x8-pcf-850" beside "spleen-5x8-850"); a container font's code page
// and size ("EGA-437-8x16", but "161-8x14" for 161.cp), a Windows font's size, the size a raw
// table's ending gave ("iso01.f14" -> "iso01-8x14"), and the page the glyphs were mapped to
// ("Uni2-VGA16-437", but "cp857-8x14" and "4x6-ISO8859-1-pcf" stay as they are). A word of
// letters ending in a page's number says that page ("coue1255").

#include <optional>
#include <string>

#include "text/code_pages.h"

namespace fontlib {

// The file name of path, its last component.
std::string FileNameOf(const std::string& path);

// The code page a file name says, the last it says: its source endings taken off, some one to
// three of its words in a row (runs of letters and digits) name a page ("Lat2-Terminus16-852",
// "CyrKoi-VGA8-koi8-r", "x-ISO-8859-5", "cp866_8x16", "ibm850-8x8"); none when no run does.
std::optional<text::CodePage> PageOfName(const std::string& fileName);

// Whether a file name ends in a raw glyph table's ending (.f08 ... .f16, .rom, any case, under
// .gz too), which says the bytes are one.
bool HasRawEnding(const std::string& fileName);

// The name an input's exported outputs are named after: its file name less ".gz" and one
// ending ("cp866-8x16.fnt" -> "cp866-8x16").
std::string StemOf(const std::string& path);

struct OutputFacts {
  std::optional<int> containerPage;  // the code page a container holds the font in
  int width = 8, height = 0;         // the glyph size as read
  std::string mappedPage;            // the page the glyphs were mapped to; empty: kept in order
  // The source's form as names carry it: "bdf" or "pcf" for an X11 font, so that the console's
  // PSF and the X11 forms of one font (Spleen ships both, with different glyphs) never want one
  // name; empty for every other form, and for fonts fontlib's own export wrote.
  std::string form;
  bool sized = false;  // the name carries the size (a Windows font's, whatever its charset)
};

// The form a name carries for a font of form (SourceFont::form): "bdf" and "pcf" for the X11
// forms, unless the font declares itself fontlib's (SourceFont::declared); "" for the others.
std::string FormInName(const std::string& form, bool declared);

// The output name for an input of this file name (no folder) and these facts, ".fnt" ending.
std::string OutputName(const std::string& fileName, const OutputFacts& facts);

// A name that stays inside its folder: not empty, not "." or "..", no "/" and no NUL.
bool IsSafeName(const std::string& name);

}  // namespace fontlib
