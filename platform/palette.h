#pragma once

#include <array>
#include <cstdint>

namespace platform {

struct Rgb {
  std::uint8_t r, g, b;
};

// The VGA's default 256 colours: 16 EGA colours, 16 greys, then 9 blocks of 24 hues.
const std::array<Rgb, 256>& DefaultPalette();

}  // namespace platform
