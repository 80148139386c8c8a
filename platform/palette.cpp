#include "platform/palette.h"

namespace platform {
namespace {

std::array<Rgb, 256> MakePalette() {
  std::array<Rgb, 256> palette{};
  // The hardware's 6-bit DAC values, scaled to 8 bits as v * 255 / 63 rounded.
  auto scale = [](int v) { return static_cast<std::uint8_t>((v * 255 + 31) / 63); };
  const int ega[16][3] = {{0, 0, 0},    {0, 0, 42},   {0, 42, 0},   {0, 42, 42},
                          {42, 0, 0},   {42, 0, 42},  {42, 21, 0},  {42, 42, 42},
                          {21, 21, 21}, {21, 21, 63}, {21, 63, 21}, {21, 63, 63},
                          {63, 21, 21}, {63, 21, 63}, {63, 63, 21}, {63, 63, 63}};
  for (int i = 0; i < 16; ++i) palette[i] = {scale(ega[i][0]), scale(ega[i][1]), scale(ega[i][2])};
  const int greys[16] = {0, 5, 8, 11, 14, 17, 20, 24, 28, 32, 36, 40, 45, 50, 56, 63};
  for (int i = 0; i < 16; ++i) {
    const auto v = scale(greys[i]);
    palette[16 + i] = {v, v, v};
  }
  // Blocks of 24 walk the colour wheel at one intensity and saturation: blue, magenta, red,
  // yellow, green, cyan and back, 24 steps.
  // The five channel values of each block as the wheel turns from one corner to the next.
  const int steps[9][5] = {{0, 16, 31, 47, 63}, {31, 39, 47, 55, 63}, {45, 49, 54, 58, 63},
                           {0, 7, 14, 21, 28},  {14, 17, 21, 24, 28}, {20, 22, 24, 26, 28},
                           {0, 4, 8, 12, 16},   {8, 10, 12, 14, 16},  {11, 12, 13, 15, 16}};
  int index = 32;
  for (const auto& step : steps) {
    const int lo = step[0];
    const int hi = step[4];
    int rgb[24][3];
    for (int k = 0; k < 4; ++k) {
      const int up = step[k];
      const int down = step[4 - k];
      const int hues[6][3] = {{up, lo, hi},   {hi, lo, down}, {hi, up, lo},
                              {down, hi, lo}, {lo, hi, up},   {lo, down, hi}};
      for (int h = 0; h < 6; ++h) {
        for (int c = 0; c < 3; ++c) rgb[4 * h + k][c] = hues[h][c];
      }
    }
    for (auto& c : rgb) palette[index++] = {scale(c[0]), scale(c[1]), scale(c[2])};
  }
  // 248-255 are black.
  return palette;
}

}  // namespace

const std::array<Rgb, 256>& DefaultPalette() {
  static const std::array<Rgb, 256> palette = MakePalette();
  return palette;
}

}  // namespace platform
