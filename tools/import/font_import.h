#pragma once

// Turns PC screen fonts of other forms into the program's font file: raw glyph tables, PSF
// (versions 1 and 2, gzip-compressed or not) and BDF. Fonts that name their characters
// (a PSF Unicode table, BDF encodings) are remapped to a code page; others keep their first 256
// glyphs in order.

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/code_pages.h"

namespace fontimport {

// Inputs larger than this, compressed or not, are refused: no screen font comes near it.
constexpr std::size_t kMaxInputBytes = 16 << 20;

// A font as read: glyphs of 8 pixels by `height` rows, one byte a row, bit 0 the leftmost pixel.
struct SourceFont {
  std::string form;  // "raw", "PSF1", "PSF2", "BDF", "font file"
  int height = 0;
  std::vector<std::vector<std::uint8_t>> glyphs;
  // Code point -> index of the first glyph that shows it; empty when the font names none.
  std::map<std::uint32_t, std::size_t> glyphOf;
};

struct ReadResult {
  std::optional<SourceFont> font;
  std::string error;  // why it was refused, when font is empty
};

// Decompresses gzip data (bytes starting 1F 8B); other bytes come back as they are. None, with
// the reason in error, for damaged data or more than kMaxInputBytes.
std::optional<std::vector<std::uint8_t>> Decompress(const std::vector<std::uint8_t>& bytes,
                                                    std::string& error);

// Reads a font of any supported form from its (decompressed) bytes.
ReadResult ReadFont(const std::vector<std::uint8_t>& bytes);

// Reads and decompresses the regular file at path.
ReadResult ReadFontFile(const std::string& path);

struct Converted {
  std::vector<std::uint8_t> glyphTable;  // 256 × height bytes
  int height = 0;
  int missing = 0;        // codes of the page that no font had a glyph for (left blank)
  bool remapped = false;  // false: the first 256 glyphs were kept in order
};

// The 256 glyphs of `page` from font, each code's glyph taken from the first of font, fills
// (same height) and the few glyphs drawn here by hand that has its character. A font that names
// no characters keeps its first 256 glyphs in order (fills then serve only where it has fewer).
Converted Convert(const SourceFont& font, platform::CodePage page,
                  const std::vector<SourceFont>& fills = {});

// The program's font file for a glyph table: byte 254, the length, the table.
std::vector<std::uint8_t> FontFileBytes(const std::vector<std::uint8_t>& glyphTable);

// The output name for an input path: its file name less the font endings it carries, plus
// ".fnt" ("Uni2-VGA16.psf.gz" -> "Uni2-VGA16.fnt").
std::string OutputName(const std::string& inputPath);

// A name that stays inside its folder: not empty, not "." or "..", no "/" and no NUL.
bool IsSafeName(const std::string& name);

}  // namespace fontimport
