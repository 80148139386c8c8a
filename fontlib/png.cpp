#include "fontlib/png.h"

#include <png.h>
#include <zlib.h>

#include <algorithm>
#include <csetjmp>

namespace fontlib {

namespace {

void Append(png_structp png, png_bytep data, png_size_t length) {
  static_cast<std::string*>(png_get_io_ptr(png))
      ->append(reinterpret_cast<const char*>(data), length);
}

void Flush(png_structp /*png*/) {}

// The picture as libpng is given it: RGB rows, or palette indices packed at the fewest bits a
// pixel, which deflate in a fraction of the time.
struct Rows {
  int bits = 8;
  bool palette = false;
  std::vector<png_color> colours;
  std::vector<std::uint8_t> bytes;
  std::size_t stride = 0;
};

Rows PackedRows(int width, int height, const std::vector<std::uint32_t>& colours,
                const std::vector<std::uint8_t>& indices) {
  Rows rows;
  rows.palette = true;
  rows.bits = colours.size() <= 2 ? 1 : colours.size() <= 4 ? 2 : colours.size() <= 16 ? 4 : 8;
  for (std::uint32_t colour : colours) {
    rows.colours.push_back({static_cast<png_byte>(colour >> 16), static_cast<png_byte>(colour >> 8),
                            static_cast<png_byte>(colour)});
  }
  const int perByte = 8 / rows.bits;
  rows.stride = (static_cast<std::size_t>(width) + perByte - 1) / perByte;
  rows.bytes.assign(rows.stride * static_cast<std::size_t>(height), 0);
  const std::uint8_t* index = indices.data();
  for (int y = 0; y < height; ++y) {
    std::uint8_t* out = rows.bytes.data() + static_cast<std::size_t>(y) * rows.stride;
    for (int x = 0; x < width; ++x, ++index) {
      if (*index == 0) continue;                            // most pixels are the ground
      const int shift = 8 - rows.bits * (x % perByte + 1);  // the leftmost pixel in the high bits
      out[x / perByte] = static_cast<std::uint8_t>(out[x / perByte] | *index << shift);
    }
  }
  return rows;
}

// libpng reports its errors by longjmp; nothing here owns a resource across that jump but the
// two structures, which the caller frees.
bool Write(png_structp png, png_infop info, int width, int height, const Rows& rows,
           std::string* out) {
  if (setjmp(png_jmpbuf(png))) return false;  // NOLINT(cert-err52-cpp): libpng's only way
  png_set_write_fn(png, out, Append, Flush);
  png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height),
               rows.bits, rows.palette ? PNG_COLOR_TYPE_PALETTE : PNG_COLOR_TYPE_RGB,
               PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  if (rows.palette) {
    png_set_PLTE(png, info, rows.colours.data(), static_cast<int>(rows.colours.size()));
  }
  // Runs of one colour are what these pictures hold: run-length matching packs them about as
  // small as a full search, many times faster.
  png_set_compression_strategy(png, Z_RLE);
  png_set_compression_level(png, 9);
  png_write_info(png, info);
  for (int y = 0; y < height; ++y) {
    png_write_row(png, rows.bytes.data() + static_cast<std::size_t>(y) * rows.stride);
  }
  png_write_end(png, nullptr);
  return true;
}

std::string Encode(int width, int height, const Rows& rows) {
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  if (png == nullptr) return {};
  png_infop info = png_create_info_struct(png);
  std::string out;
  const bool written = info != nullptr && Write(png, info, width, height, rows, &out);
  png_destroy_write_struct(&png, &info);
  return written ? out : std::string();
}

bool SizesAgree(int width, int height, std::size_t bytes, std::size_t perPixel) {
  return width > 0 && height > 0 && width <= 1 << 16 && height <= 1 << 16 &&
         bytes == static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * perPixel;
}

}  // namespace

std::string EncodePalettePng(int width, int height, const std::vector<std::uint32_t>& colours,
                             const std::vector<std::uint8_t>& indices) {
  if (!SizesAgree(width, height, indices.size(), 1) || colours.empty() || colours.size() > 256) {
    return {};
  }
  for (std::uint8_t index : indices) {
    if (index >= colours.size()) return {};
  }
  return Encode(width, height, PackedRows(width, height, colours, indices));
}

std::string EncodePng(int width, int height, const std::vector<std::uint8_t>& rgb) {
  if (!SizesAgree(width, height, rgb.size(), 3)) return {};
  // A picture of few colours (the icon has two) goes as a palette.
  std::vector<std::uint32_t> colours;
  std::vector<std::uint8_t> indices(rgb.size() / 3);
  for (std::size_t i = 0; i < indices.size() && colours.size() <= 256; ++i) {
    const auto colour =
        static_cast<std::uint32_t>(rgb[3 * i] << 16 | rgb[3 * i + 1] << 8 | rgb[3 * i + 2]);
    auto at = std::find(colours.begin(), colours.end(), colour);
    if (at == colours.end()) at = colours.insert(colours.end(), colour);
    indices[i] = static_cast<std::uint8_t>(at - colours.begin());
  }
  if (colours.size() <= 256) return EncodePalettePng(width, height, colours, indices);
  Rows rows;
  rows.bytes = rgb;
  rows.stride = static_cast<std::size_t>(width) * 3;
  return Encode(width, height, rows);
}

}  // namespace fontlib
