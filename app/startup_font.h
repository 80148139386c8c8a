#pragma once

#include <string>

#include "platform/draw.h"

namespace app {

// Copies the glyph data of the font file at path over the start of table: a tag byte 254, a
// 32-bit little-endian data length, then the data. Nothing changes for a missing or unreadable
// file, another tag or a length of 0. A short file fills what it holds; data past the table's
// 4096 bytes is ignored.
void LoadStartupFont(const std::string& path, platform::GlyphTable& table);

}  // namespace app
