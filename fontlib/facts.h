#pragma once

// What a collection remembers of each of its fonts beside the font file, where the file's 256
// glyphs cannot say it: the page its codes are in (or that it keeps its own order), what each
// code shows, which codes hold the font's own glyphs, the size and baseline as read and where
// the glyphs sit in the cell, the source's form, file, family, weight and slant.
//
// The facts of FOLDER/NAME live in FOLDER/.fontpeek-facts/NAME.facts (FactsName), a short text that
// names the length and CRC-32 of the font file it was written for: a file copied alone, renamed or
// changed since has none, and falls back to what its name says (FactsFromName). The text is
// outside bytes like any other: ParseFacts reads it by strict rules, and anything damaged,
// stale, hand-edited beyond them or hostile is no facts at all.

#include <array>
#include <bitset>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "fontlib/font.h"
#include "fontlib/page_choice.h"
#include "text/code_pages.h"

namespace fontlib {

struct FontFacts {
  std::optional<text::CodePage> page;  // the page its codes are in; none: its own order
  // Taken as 437 because nothing said the page: no facts, no page in the file's name.
  bool pageGuessed = false;
  std::string form;            // the source's form ("PSF2", "BDF", ...); empty when not known
  std::string source;          // the source file as the import was given it
  int width = 8;               // columns of the glyphs as read
  int height = 0;              // rows of the glyphs as read
  int top = 0;                 // blank rows above them in the font file's cell
  std::optional<int> descent;  // rows of them below the baseline; none: not given
  std::string family, weight, slant;  // as the source names them; empty: not given
  // What each code shows; empty where the font shows no known character.
  std::array<std::vector<std::uint32_t>, 256> characters;
  std::bitset<256> own;  // codes holding the font's own glyphs rather than the page's characters

  bool operator==(const FontFacts&) const = default;
};

// The folder beside the fonts that holds their facts; no font is ever named so.
inline constexpr std::string_view kFactsFolder = ".fontpeek-facts";

// The name of the facts of the font file named fontName: NAME.facts, or for a name too long to
// take the ending, one derived from it.
std::string FactsName(const std::string& fontName);

// FOLDER/.fontpeek-facts/FactsName(NAME) for the font file FOLDER/NAME.
std::string FactsPath(const std::string& fontPath);

// The text of facts for the font file of bytes fontFile.
std::string FactsText(const FontFacts& facts, std::span<const std::uint8_t> fontFile);

// The facts text holds for the font file fontFile; none when text is damaged, of another
// version, larger than any facts are, not as FactsText writes it, written for other bytes than
// fontFile's, or of glyphs that do not fit its cell as the import puts them there.
std::optional<FontFacts> ParseFacts(std::span<const std::uint8_t> text,
                                    std::span<const std::uint8_t> fontFile);

// The facts beside the font file at path whose bytes are fontFile; none when there are none
// that hold for those bytes. The one reading of a collection's facts.
std::optional<FontFacts> ReadFacts(const std::string& fontPath,
                                   std::span<const std::uint8_t> fontFile);

// What the file's name says of a font file of cellHeight rows that has no facts: the page its
// name carries (fontlib::PageOfName), else `page` taken (pageGuessed when nothing was given),
// each code showing the page's character.
FontFacts FactsFromName(const std::string& fileName, int cellHeight,
                        std::optional<text::CodePage> page = std::nullopt);

// The size, cell and baseline of source as read, and its family, weight and slant, in facts.
void TakeGeometry(const SourceFont& source, FontFacts& facts);

// What the import knew of a font it converted: source read from the file at sourcePath, made
// by plan into converted.
FontFacts FactsOfImport(const SourceFont& source, const PagePlan& plan, const Converted& converted,
                        const std::string& sourcePath);

}  // namespace fontlib
