#pragma once

// The program's icon, one picture for the window and for the files the package installs
// (tools/fontpeek_icon.cpp): "Аб" in white on the cyan of a highlighted menu entry.

#include <memory>

#include "platform/draw.h"
#include "platform/image.h"
#include "platform/palette.h"

namespace app {

constexpr int kIconSize = 16;
// The ground of the picture, which also fills what lies around it when it is shown larger.
constexpr platform::Colour kIconGround = platform::kCyan;  // the highlighted menu entry

// The 16×16 picture drawn with glyphs (code page 1251 order, as font16rus holds them), the two
// letters centred by the box of their lit pixels; the bare ground when they light none. Null
// when the image cannot be created.
std::unique_ptr<platform::Image> IconPicture(const platform::GlyphTable& glyphs);

}  // namespace app
