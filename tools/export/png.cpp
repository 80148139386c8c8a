#include "tools/export/png.h"

#include <png.h>
#include <zlib.h>

#include <algorithm>
#include <csetjmp>

namespace fontexport {

namespace {

void Append(png_structp png, png_bytep data, png_size_t length) {
  static_cast<std::string*>(png_get_io_ptr(png))->append(reinterpret_cast<const char*>(data), length);
}

void Flush(png_structp /*png*/) {}

// The picture as libpng is given it: RGB rows, or, for a picture of at most 256 colours (a chart
// has three, the icon two), palette indices packed at the fewest bits a pixel, which deflates
// in a fraction of the time.
struct Rows {
  int bits = 8;
  bool palette = false;
  std::vector<png_color> colours;
  std::vector<std::uint8_t> bytes;
  std::size_t stride = 0;
};

Rows RowsOf(int width, int height, const std::vector<std::uint8_t>& rgb) {
  Rows rows;
  std::vector<std::uint32_t> seen;
  std::vector<std::uint8_t> index(rgb.size() / 3);
  for (std::size_t i = 0; i < index.size() && seen.size() <= 256; ++i) {
    const auto colour =
        static_cast<std::uint32_t>(rgb[3 * i] << 16 | rgb[3 * i + 1] << 8 | rgb[3 * i + 2]);
    if (i > 0 && colour == seen[index[i - 1]]) {  // most pixels are their left neighbour's
      index[i] = index[i - 1];
      continue;
    }
    auto at = std::find(seen.begin(), seen.end(), colour);
    if (at == seen.end()) at = seen.insert(seen.end(), colour);
    index[i] = static_cast<std::uint8_t>(at - seen.begin());
  }
  if (seen.size() > 256) {
    rows.bytes = rgb;
    rows.stride = static_cast<std::size_t>(width) * 3;
    return rows;
  }
  rows.palette = true;
  rows.bits = seen.size() <= 2 ? 1 : seen.size() <= 4 ? 2 : seen.size() <= 16 ? 4 : 8;
  for (std::uint32_t colour : seen) {
    rows.colours.push_back({static_cast<png_byte>(colour >> 16), static_cast<png_byte>(colour >> 8),
                            static_cast<png_byte>(colour)});
  }
  const int perByte = 8 / rows.bits;
  rows.stride = (static_cast<std::size_t>(width) + perByte - 1) / perByte;
  rows.bytes.assign(rows.stride * static_cast<std::size_t>(height), 0);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const std::size_t i = static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + x;
      const int shift = 8 - rows.bits * (x % perByte + 1);  // the leftmost pixel in the high bits
      rows.bytes[static_cast<std::size_t>(y) * rows.stride + x / perByte] |=
          static_cast<std::uint8_t>(index[i] << shift);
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

}  // namespace

std::string EncodePng(int width, int height, const std::vector<std::uint8_t>& rgb) {
  if (width <= 0 || height <= 0 || width > 1 << 16 || height > 1 << 16 ||
      rgb.size() != static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 3) {
    return {};
  }
  const Rows rows = RowsOf(width, height, rgb);
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  if (png == nullptr) return {};
  png_infop info = png_create_info_struct(png);
  std::string out;
  const bool written = info != nullptr && Write(png, info, width, height, rows, &out);
  png_destroy_write_struct(&png, &info);
  return written ? out : std::string();
}

}  // namespace fontexport
