#pragma once

// The font file: byte 254, the data length (32-bit little-endian), then 256 glyphs of 8 pixels
// by H rows, one byte per row with bit 0 the leftmost pixel. H is 8, 14 or 16, so a file is
// 2053, 3589 or 4101 bytes long. Everything that reads or writes one goes through here.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace fontfile {

enum class FontKind : int { kInvalid = 0, k8x8 = 1, k8x14 = 2, k8x16 = 3 };

constexpr std::uint8_t kTag = 254;
constexpr std::size_t kHeaderSize = 5;
constexpr std::size_t kGlyphCount = 256;

// The length of a whole file whose glyphs are glyphHeight rows high.
constexpr std::size_t FontFileLength(int glyphHeight) {
  return kHeaderSize + kGlyphCount * static_cast<std::size_t>(glyphHeight);
}

// True for the lengths of the three kinds: no other file needs to be read at all.
bool IsFontFileLength(std::uint64_t length);

// The kind of a whole file of size bytes: its length, byte 0 and the height in byte 2 must
// agree. No byte is read unless size is one of the three valid lengths.
FontKind CheckFontFile(const std::uint8_t* data, std::size_t size);

// Glyph rows of a kind: 8, 14 or 16; 0 for kInvalid.
int GlyphHeight(FontKind kind);

// The data length field of a header, bytes 1 to 4; header holds at least kHeaderSize bytes.
std::uint32_t DataLength(const std::uint8_t* header);

// A header: the tag, then dataLength.
std::vector<std::uint8_t> FontFileHeader(std::uint32_t dataLength);

// A whole file of the 256 glyphs in glyphs, each glyphHeight bytes; CheckFontFile accepts
// whatever it returns. Empty unless glyphHeight is 8, 14 or 16 and glyphs holds exactly
// 256 · glyphHeight bytes.
std::vector<std::uint8_t> FontFileBytes(int glyphHeight, std::span<const std::uint8_t> glyphs);

// The whole content of the font file at path; none unless it is a regular file that
// CheckFontFile accepts. A file of another length costs one stat: it is not even opened.
std::optional<std::vector<std::uint8_t>> ReadFontFile(const std::string& path);

}  // namespace fontfile
