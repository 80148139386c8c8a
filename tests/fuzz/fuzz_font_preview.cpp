// Any byte string as a font file: the check, the chart drawn into images too small for it, and
// the preview panel reading it from disk.
#include <cstdlib>

#include "fontfile/font_file.h"
#include "fontfile/font_preview.h"
#include "fuzz_support.h"
#include "platform/headless.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static platform::HeadlessServices services;
  static platform::ServicesScope scope(services);
  static auto target = platform::CreateImage(600, 400);
  static auto small = platform::CreateImage(100, 70);

  const fontfile::FontKind kind = fontfile::CheckFontFile(data, size);
  if (kind != fontfile::FontKind::kInvalid) {
    if (size != 5u + 256u * static_cast<unsigned>(fontfile::GlyphHeight(kind))) std::abort();
    fontfile::DrawFontGlyphs(*small, data, size);
  }
  fuzzing::WriteInput("fonts-font", data, size);
  fontfile::FontPreview(*target, 320, 30, 270, 300, 20, 60, fuzzing::ScratchDir() + "/",
                        "fonts-font");
  // A valid file always lights glyph pixels or captions; an invalid one leaves the panel empty.
  bool lit = false;
  for (int y = 31; y < 329 && !lit; ++y) {
    for (int x = 321; x < 589; ++x) {
      if (target->At(x, y) != 0) {
        lit = true;
        break;
      }
    }
  }
  if (lit != (kind != fontfile::FontKind::kInvalid)) std::abort();
  return 0;
}
