#pragma once

// What the browser shows of a font file: the font of it a user would want first, read in memory
// by the font library in every form it reads (glyphs up to 16 pixels wide) and put in the code
// page the import would give it, or why there is none. Pure: no drawing, no services, no
// threads; the loader (loader.h) runs it off the frame loop, chart.h draws it.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "fontlib/font.h"
#include "text/code_pages.h"

namespace preview {

struct Preview {
  std::uint64_t fileLength = 0;
  // The font shown, when there is one.
  std::string form;   // as the library names it: "PSF2", "BDF", "font file", ...
  int width = 0;      // columns of every glyph of glyphs, 1 to 16
  int readWidth = 0;  // the size as read: of the source, for a file of the collection
  int readHeight = 0;
  int height = 0;  // rows of every glyph of glyphs: 8, 14 or 16
  // 256 glyphs in code order, each height rows of fontlib::RowBytes(width) bytes, bit 0 of a
  // row's first byte its leftmost pixel.
  std::vector<std::uint8_t> glyphs;
  std::string pageName;                // "866", "koi8-r"; a container's own number; "": own order
  std::optional<text::CodePage> page;  // the page whose script a sample line is written in
  int fonts = 0;                       // fonts the file holds: several for a container
  bool ownFile = false;                // the program's own font file
  // Why nothing is shown: the library's kind and its words.
  std::optional<fontlib::Refusal> refusal;
  std::string reason;

  bool Shows() const { return !glyphs.empty(); }
  // Whether fileLength is the file's: not for one that could not be read.
  bool LengthKnown() const { return refusal != fontlib::Refusal::kUnreadable; }
  // The bytes of glyph code's row r.
  const std::uint8_t* Row(int code, int r) const {
    const auto rowBytes = static_cast<std::size_t>(fontlib::RowBytes(width));
    return glyphs.data() + (static_cast<std::size_t>(code) * height + r) * rowBytes;
  }
};

// Of the fonts a file holds, the one a user would want first: for a container, its 8x16 of the
// first code page it holds, else its tallest (the first of them); the only one of any other
// file. None when no font reads.
std::optional<std::size_t> FirstChoice(const fontlib::InputRead& read);

// The page of the family of a font that chooses its page (fontlib::ChooseFamilyPage), if any.
using FamilyPageOf = std::function<std::optional<text::CodePage>(const fontlib::SourceFont&)>;

// The preview of a file's bytes. fileName, the file's own name, may say its page (a font that
// names no characters keeps its order, in the page its name says, else in 437); familyPage, when
// given, gives its family's page.
Preview PreviewOf(const std::vector<std::uint8_t>& bytes, const std::string& fileName,
                  const FamilyPageOf& familyPage = {});

// Reads the regular file at path, at most fontlib::kMaxInputBytes, and previews it in the page the
// import of its folder gives it, its family's where the fonts beside it make one. A font file of
// the program's own shows what its collection remembers of it (fontlib/facts.h): its page or own
// order, and the form and size of its source as read.
Preview ReadPreview(const std::string& path);

}  // namespace preview
