#pragma once

// Output names of fontpeek-import. An output is named after its input's file name less ".gz"
// and one format ending (.psf, .psfu, .bdf, .pcf, .cpi, .cp, .fnt), any case; a font of a
// container (.cpi, .cp) adds its code page and size ("EGA-437-8x16"); glyphs mapped to a code
// page add the page ("Uni2-VGA16-437"), except a container's font written in its own page.
// Where two inputs of a run with different file names would get one output name this way
// ("a.psf" and "a.psf.gz"; "Lat2.psf" mapped to 850 and a raw "Lat2-850"), both keep their
// whole file name as base, so inputs collide only when their file names are identical.

#include <optional>
#include <string>
#include <vector>

namespace fontimport {

// The file name of path, its last component.
std::string FileNameOf(const std::string& path);

struct OutputFacts {
  std::optional<int> containerPage;  // the code page a container holds the font in
  int width = 8, height = 0;         // the glyph size as read (only for container fonts)
  std::string mappedPage;            // the page the glyphs were mapped to; empty: kept in order
};

// The base of each input's output names, in the order of inputPaths. outputsOf[i] describes
// input i's outputs (without it, one output kept in order); inputs of different file names
// whose output names meet take their whole file name as base.
std::vector<std::string> OutputBases(const std::vector<std::string>& inputPaths,
                                     const std::vector<std::vector<OutputFacts>>& outputsOf = {});

// base, the container's page and size, the page mapped to, and ".fnt".
std::string OutputName(const std::string& base, const OutputFacts& facts);

// A name that stays inside its folder: not empty, not "." or "..", no "/" and no NUL.
bool IsSafeName(const std::string& name);

}  // namespace fontimport
