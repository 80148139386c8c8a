#pragma once

#include <array>
#include <cstdint>

namespace platform {

// A pixel: an index into the palette.
using Colour = std::uint8_t;

// The colours the program draws in, named as in the default palette.
constexpr Colour kBlack = 0;
constexpr Colour kBlue = 1;
constexpr Colour kCyan = 3;
constexpr Colour kRed = 4;
constexpr Colour kLightGrey = 7;
constexpr Colour kLightBlue = 9;
constexpr Colour kLightGreen = 10;
constexpr Colour kLightCyan = 11;
constexpr Colour kLightRed = 12;
constexpr Colour kWhite = 15;

struct Rgb {
  std::uint8_t r, g, b;
};

// The VGA's default 256 colours: 16 EGA colours, 16 greys, then 9 blocks of 24 hues.
const std::array<Rgb, 256>& DefaultPalette();

}  // namespace platform
