#include "fontfile/font_file.h"

namespace fontfile {

FontKind CheckFontFile(const std::uint8_t* data, std::size_t size) {
  int height;
  FontKind kind;
  switch (size) {
    case kHeaderSize + 256 * 8: height = 8, kind = FontKind::k8x8; break;
    case kHeaderSize + 256 * 14: height = 14, kind = FontKind::k8x14; break;
    case kHeaderSize + 256 * 16: height = 16, kind = FontKind::k8x16; break;
    default: return FontKind::kInvalid;
  }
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

}  // namespace fontfile
