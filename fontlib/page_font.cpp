#include <algorithm>
#include <string>
#include <vector>

#include "fontlib/font.h"
#include "fontlib/names.h"
#include "fontlib/writers.h"

namespace fontlib {

std::string NothingToPlace(const Font& font) {
  for (int code = 1; code < 256; ++code) {
    if (CharacterOf(font.page, code) == 0) continue;
    const std::uint8_t* rows = font.Glyph(code);
    if (std::any_of(rows, rows + font.height, [](std::uint8_t row) { return row != 0; })) return {};
  }
  return "no glyph of it has a character of code page " +
         std::string(text::NameOfCodePage(font.page));
}

std::vector<Loaded> LoadFonts(const std::string& path, text::CodePage page) {
  const fontlib::InputRead read = fontlib::ReadInputFile(path);
  if (!read.error.empty()) return {{std::nullopt, read.error, path}};
  const auto named = PageOfName(path.substr(path.find_last_of('/') + 1));
  std::vector<Loaded> out;
  for (const fontlib::InputFont& in : read.fonts) {
    Loaded loaded;
    loaded.what = path;
    if (in.containerPage) loaded.what += ", code page " + std::to_string(*in.containerPage);
    if (!in.read.font) {
      loaded.error = in.read.error;
      out.push_back(std::move(loaded));
      continue;
    }
    fontlib::SourceFont source = *in.read.font;
    Font font;
    font.name = StemOf(path);
    font.page = named.value_or(page);
    if (in.containerPage) {
      // A container's font is already in its own page: kept in order, labelled with it.
      if (auto own = text::CodePageByName(std::to_string(*in.containerPage))) font.page = *own;
      source.glyphOf.clear();
      font.name += "-" + std::to_string(*in.containerPage) + "-" + std::to_string(source.width) +
                   "x" + std::to_string(source.readHeight);
    }
    const fontlib::Converted converted = fontlib::Convert(source, font.page);
    font.height = converted.height;
    font.glyphs = converted.glyphTable;
    if (font.glyphs.size() != 256 * static_cast<std::size_t>(font.height)) {
      loaded.error = "internal error: the font did not convert to 256 glyphs";
    } else if (std::string nothing = NothingToPlace(font); !nothing.empty()) {
      loaded.error = std::move(nothing);
    } else {
      loaded.font = std::move(font);
    }
    out.push_back(std::move(loaded));
  }
  return out;
}

}  // namespace fontlib

namespace fontlib {

std::vector<std::uint8_t> GlyphsAsCarried(const Font& font, const std::string& form) {
  if (form == "raw" || form == "psf") return font.glyphs;
  std::vector<std::uint8_t> out(font.glyphs.size(), 0);
  std::vector<int> firstCode(0x10000, -1);
  const auto h = static_cast<std::size_t>(font.height);
  for (int code = 1; code < 256; ++code) {
    const std::uint32_t cp = CharacterOf(font.page, code);
    if (cp == 0 || cp >= firstCode.size()) continue;
    if (firstCode[cp] < 0) firstCode[cp] = code;
    std::copy_n(font.Glyph(firstCode[cp]), h, out.begin() + static_cast<std::ptrdiff_t>(code * h));
  }
  return out;
}

std::string CheckReadsBack(const Font& font, const std::string& form,
                           const std::vector<std::uint8_t>& bytes) {
  const fontlib::ReadResult read = fontlib::ReadFont(bytes);
  if (!read.font)
    return "internal error: the " + form + " written does not read back (" + read.error + ")";
  const fontlib::Converted back = fontlib::Convert(*read.font, font.page);
  if (back.height != font.height || back.glyphTable != GlyphsAsCarried(font, form)) {
    return "internal error: the " + form + " written reads back as other glyphs";
  }
  return {};
}

}  // namespace fontlib
