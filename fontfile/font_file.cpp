/*
 * Recognises, builds and reads font files, with the total length as the key: it fixes the glyph
 * height, and the header must then agree. Reading filters by length first and checks the loaded
 * bytes afterwards; building starts from the same header layout.
 */
#include "fontfile/font_file.h"

#include <algorithm>

#include "platform/file_system.h"

namespace fontfile {

bool IsFontFileLength(std::uint64_t length) {
  return length == FontFileLength(8) || length == FontFileLength(14) ||
         length == FontFileLength(16);
}

FontKind CheckFontFile(const std::uint8_t* data, std::size_t size) {
  int height;
  FontKind kind;
  switch (size) {
    case FontFileLength(8): height = 8, kind = FontKind::k8x8; break;
    case FontFileLength(14): height = 14, kind = FontKind::k8x14; break;
    case FontFileLength(16): height = 16, kind = FontKind::k8x16; break;
    default: return FontKind::kInvalid;
  }
  // Byte 2 holds the height because the data length is 256 times it: 256 * 14 = 3584 is 0x0E00,
  // whose second lowest byte is 14.
  if (data[0] != kTag || data[2] != height) return FontKind::kInvalid;
  return kind;
}

int GlyphHeight(FontKind kind) {
  switch (kind) {
    case FontKind::k8x8: return 8;
    case FontKind::k8x14: return 14;
    case FontKind::k8x16: return 16;
    case FontKind::kInvalid: break;
  }
  return 0;
}

std::uint32_t DataLength(const std::uint8_t* header) {
  // The top byte is made unsigned before its shift, as a value of 128 or more would reach the sign
  // bit of int.
  return header[1] | header[2] << 8 | header[3] << 16 | static_cast<std::uint32_t>(header[4]) << 24;
}

std::vector<std::uint8_t> FontFileHeader(std::uint32_t dataLength) {
  std::vector<std::uint8_t> header(kHeaderSize);
  header[0] = kTag;
  // Lowest byte first: 3584 is stored as 0, 14, 0, 0.
  for (int i = 0; i < 4; ++i) header[1 + i] = static_cast<std::uint8_t>(dataLength >> (8 * i));
  return header;
}

std::vector<std::uint8_t> FontFileBytes(int glyphHeight, std::span<const std::uint8_t> glyphs) {
  if (glyphHeight != 8 && glyphHeight != 14 && glyphHeight != 16) return {};
  const std::size_t dataLength = FontFileLength(glyphHeight) - kHeaderSize;
  if (glyphs.size() != dataLength) return {};
  std::vector<std::uint8_t> bytes = FontFileHeader(static_cast<std::uint32_t>(dataLength));
  bytes.insert(bytes.end(), glyphs.begin(), glyphs.end());
  return bytes;
}

std::optional<std::vector<std::uint8_t>> ReadFontFile(const std::string& path) {
  auto data = platform::ReadWholeFile(path, IsFontFileLength);
  // The length filter only rules files out; tag and height can be judged only from the bytes.
  if (!data || CheckFontFile(data->data(), data->size()) == FontKind::kInvalid) return {};
  return data;
}

}  // namespace fontfile
