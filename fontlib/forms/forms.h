#pragma once

// The forms the import reads, one file each in this folder, and the list they are tried in.
// A form is a test of whether bytes look like it and a reader of bytes that do; every byte is
// read through a ByteReader. read_input.cpp walks kForms, and decides in one place when bytes
// that no form reads are a raw table. A new form is one file here and one entry in kForms.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "fontlib/byte_reader.h"
#include "fontlib/font.h"

namespace fontlib::forms {

struct Form {
  std::string_view name;   // as refusals name it ("PSF2")
  std::string_view title;  // as the lists of forms users read name it ("PSF 2"): FormList()
  // Whether bytes look like this form: its magic number, or for kbd's .cp files (which have
  // none) their layout. Cheap: reads no more than that.
  bool (*looksLike)(ByteReader bytes);
  // The font of bytes that look like the form, or for a container the fonts options.take
  // accepts (the others checked, and counted in skipped unless refused); or why none. Glyphs
  // wider than options.maxWidth are refused.
  InputRead (*read)(ByteReader bytes, const ReadOptions& options);
};

// The program's own font file (fontfile/font_file.h).
extern const Form kOwnFormat;
extern const Form kPsf1;
extern const Form kPsf2;
extern const Form kBdf;
extern const Form kPcf;
// DOS code page information files (.cpi, the FONT and FONT.NT forms; DR-DOS's DRFONT refused).
extern const Form kCpi;
// kbd's .cp files: one code page entry of a .cpi file, whose fonts end at the file's end.
extern const Form kKbdCp;
// 256 glyphs of 1 to 16 rows, a byte a row, and nothing else: 256 to 4096 bytes.
extern const Form kRaw;
// The sizes of raw tables, as refusals name them.
inline constexpr std::string_view kRawSizes =
    "256 glyphs of 1-16 rows: a multiple of 256 bytes up to 4096";
// Windows raster fonts: .FNT files (versions 2 and 3), and .FON files (NE or PE executables)
// holding them as font resources, one font each.
extern const Form kWinFnt;
extern const Form kWinFon;
// GNU Unifont's .hex text: its 8x16 glyphs by code point.
extern const Form kUnifontHex;
// DOS/V's FONTX2, single-byte fonts.
extern const Form kFontx2;
// The font of an XBIN text-mode picture.
extern const Form kXbin;

// Every form with something to recognise it by, in the order tried. kRaw is not among them:
// it has only a size, so read_input.cpp takes bytes as one only when nothing else says what
// they are.
inline constexpr std::array<const Form*, 12> kForms = {
    &kPsf1,      &kPsf2,   &kBdf,    &kPcf,        &kCpi,    &kKbdCp,
    &kOwnFormat, &kWinFnt, &kWinFon, &kUnifontHex, &kFontx2, &kXbin};

// Helpers the forms share.

inline ReadResult Read(SourceFont font) { return {std::move(font), {}, {}, {}}; }

inline ReadResult Refuse(std::string why, Refusal kind = Refusal::kDamaged) {
  return {std::nullopt, std::move(why), kind, {}};
}

// A font file's read, as an input of one font.
inline InputRead One(ReadResult read) { return {{{std::nullopt, std::move(read)}}, {}}; }

// count glyphs of height rows from `at`, each row ceil(width / 8) bytes with the leftmost pixel
// in the high bit of its first, into rows of RowBytes(width) bytes with it in bit 0; pixels right
// of width (the padding of a narrow font's rows) are left out. The caller has checked that they
// fit.
std::vector<std::vector<std::uint8_t>> PcGlyphs(ByteReader& in, std::uint64_t at, std::size_t count,
                                                int height, int width = 8);

// The refusal of glyphs of width x height that the readers do not take: wider than maxWidth or
// taller than 16 rows, or damaged below 1; none when they fit. Glyphs wider than a cell are
// refused as "wider than 8 pixels" wherever they are, so the words stay those of the cell.
inline std::optional<ReadResult> SizeRefusal(long long width, long long height,
                                             int maxWidth = kCellWidth) {
  const std::string size = "glyphs of " + std::to_string(width) + "x" + std::to_string(height);
  const bool wide = width > maxWidth || (width > kCellWidth && height > 16);
  for (const auto& [over, why] : {std::pair{wide, ": wider than 8 pixels"},
                                  std::pair{height > 16, ": taller than 16 rows"}}) {
    if (over) {
      return ReadResult{std::nullopt, size + why, Refusal::kTooLarge,
                        "fonts" + std::string(why).substr(1)};
    }
  }
  if (width < 1 || height < 1) return Refuse(size);
  return std::nullopt;
}

}  // namespace fontlib::forms
