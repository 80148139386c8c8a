#pragma once

// PNG files written with libpng, for the export's charts and the program's icon.

#include <cstdint>
#include <string>
#include <vector>

namespace fontlib {

// A PNG of width × height pixels from rgb (3 bytes a pixel, rows top down, no padding): 8-bit
// RGB, or a palette of the picture's colours when it has 256 or fewer. Empty when the sizes do
// not agree with rgb or libpng refuses them.
std::string EncodePng(int width, int height, const std::vector<std::uint8_t>& rgb);

// A PNG of width × height palette indices (a byte a pixel, rows top down) into colours (RGB,
// at most 256), packed at the fewest bits a pixel. Empty when an index has no colour, the sizes
// do not agree or libpng refuses them.
std::string EncodePalettePng(int width, int height, const std::vector<std::uint32_t>& colours,
                             const std::vector<std::uint8_t>& indices);

}  // namespace fontlib
