#pragma once

// The font file: byte 254, the data length (32-bit little-endian), then 256 glyphs of 8 pixels
// by H rows, one byte per row with bit 0 the leftmost pixel. H is 8, 14 or 16, so a file is
// 2053, 3589 or 4101 bytes long.

#include <cstddef>
#include <cstdint>

namespace fontfile {

enum class FontKind : int { kInvalid = 0, k8x8 = 1, k8x14 = 2, k8x16 = 3 };

constexpr std::size_t kHeaderSize = 5;
constexpr std::uint8_t kTag = 254;

// The kind of a whole file of size bytes: its length, byte 0 and the height in byte 2 must
// agree. No byte is read unless size is one of the three valid lengths.
FontKind CheckFontFile(const std::uint8_t* data, std::size_t size);

// Glyph rows of a kind: 8, 14 or 16; 0 for kInvalid.
int GlyphHeight(FontKind kind);

}  // namespace fontfile
