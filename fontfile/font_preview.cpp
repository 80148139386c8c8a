#include "fontfile/font_preview.h"

#include <string>

#include "fontfile/font_file.h"

namespace fontfile {

void DrawFontGlyphs(platform::Target& image, const std::uint8_t* data, std::size_t size) {
  const int height = data[2];
  for (int n = 0; n < 256; ++n) {
    const std::uint8_t* rows = data + kHeaderSize + static_cast<std::size_t>(n) * height;
    platform::DrawBitmap8(image, 10 + 16 * (n / 16), 6 + height * (n % 16), rows, height);
  }
  platform::DrawText(image, 2, 266, kSizeCaption + std::to_string(height));
  platform::DrawText(image, 2, 282, kLengthCaption + std::to_string(size));
}

void FontPreview(platform::Target& target, int x, int y, int w, int h, int originX, int originY,
                 const std::string& directory, const std::string& name) {
  (void)originX;
  (void)originY;
  auto image = platform::CreateImage(w, h);
  if (!image) return;
  platform::DrawBox(*image, {0, 0}, {w - 1, h - 1}, platform::kLightGrey);
  // Only a regular file of a valid length can be a font, so nothing else is even opened: a file
  // of gigabytes, a FIFO or a device costs one stat.
  if (!name.empty()) {
    if (const auto data = ReadFontFile(directory + name)) {
      DrawFontGlyphs(*image, data->data(), data->size());
    }
  }
  platform::Blit(target, x, y, *image);
}

}  // namespace fontfile
