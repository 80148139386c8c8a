#pragma once

// The layout of PSF fonts (kbd's console fonts), versions 1 and 2, for the reader
// (forms/psf.cpp) and the writer (writers.cpp) alike.

#include <cstdint>
#include <string_view>

namespace fontlib::psf {

// Version 1: magic, mode, height; 256 or 512 glyphs of one byte a row; then, when the mode says
// so, a table of 16-bit little-endian code points.
inline constexpr std::string_view kPsf1Magic = "\x36\x04";
inline constexpr std::uint64_t kPsf1HeaderBytes = 4;
inline constexpr std::uint32_t kPsf1Has512 = 1;         // mode bit: 512 glyphs, not 256
inline constexpr std::uint32_t kPsf1HasTable = 2 | 4;   // mode bits: a Unicode table follows
inline constexpr std::uint32_t kPsf1TableEnd = 0xFFFF;  // ends a glyph's entry
inline constexpr std::uint32_t kPsf1Sequence = 0xFFFE;  // starts the sequences of an entry

// Version 2: a header of eight 32-bit little-endian fields (magic, version, header size,
// flags, glyph count, bytes per glyph, height, width), the glyphs, and where the flags say so a
// table of UTF-8 characters, each glyph's entry ended by kPsf2TableEnd.
inline constexpr std::string_view kPsf2Magic = "\x72\xB5\x4A\x86";
inline constexpr std::uint32_t kPsf2HeaderBytes = 32;
inline constexpr std::uint32_t kPsf2HasTable = 1;  // flags bit
inline constexpr std::uint8_t kPsf2TableEnd = 0xFF;
inline constexpr std::uint8_t kPsf2Sequence = 0xFE;

}  // namespace fontlib::psf
