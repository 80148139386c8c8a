#include <algorithm>
#include <string>
#include <vector>

#include "fontlib/font.h"
#include "fontlib/names.h"
#include "fontlib/writers.h"

namespace fontlib {

std::string NothingToPlace(const PageFont& font) {
  for (int code = 1; code < 256; ++code) {
    if (CharacterOf(font.page, code) == 0) continue;
    const std::uint8_t* rows = font.Glyph(code);
    if (std::any_of(rows, rows + font.height, [](std::uint8_t row) { return row != 0; })) return {};
  }
  return "no glyph of it has a character of code page " +
         std::string(text::NameOfCodePage(font.page));
}

namespace {

ReadResult Refused(std::string why, Refusal kind) {
  return {std::nullopt, std::move(why), kind, {}};
}

// The 256 glyphs of one font of the file at path, in page unless a container holds it in its
// own (in.containerPage), named after the file's stem.
Loaded LoadFont(const std::string& path, const InputFont& in, text::CodePage page) {
  Loaded loaded;
  loaded.what = path;
  if (in.containerPage) loaded.what += ", code page " + std::to_string(*in.containerPage);
  if (!in.read.font) {
    loaded.refusal = in.read;
    return loaded;
  }
  SourceFont source = *in.read.font;
  loaded.form = source.form;
  PageFont font;
  font.name = StemOf(path);
  font.page = page;
  if (in.containerPage) {
    // A container's font is already in its own page: kept in order, labelled with it.
    if (auto own = text::CodePageByName(std::to_string(*in.containerPage))) font.page = *own;
    source.glyphOf.clear();
    font.name += "-" + std::to_string(*in.containerPage) + "-" + std::to_string(source.width) +
                 "x" + std::to_string(source.readHeight);
  }
  const Converted converted = Convert(source, font.page);
  font.height = converted.height;
  font.glyphs = converted.glyphTable;
  if (font.glyphs.size() != 256 * static_cast<std::size_t>(font.height)) {
    loaded.refusal =
        Refused("internal error: the font did not convert to 256 glyphs", Refusal::kDamaged);
  } else if (std::string nothing = NothingToPlace(font); !nothing.empty()) {
    loaded.refusal = Refused(std::move(nothing), Refusal::kBlank);
  } else {
    loaded.font = std::move(font);
  }
  return loaded;
}

}  // namespace

std::vector<Loaded> LoadFonts(const std::string& path, text::CodePage page) {
  const InputRead read = ReadInputFile(path);
  if (!read.error.empty()) return {{std::nullopt, Refused(read.error, read.kind), path, {}}};
  const text::CodePage named = PageOfName(FileNameOf(path)).value_or(page);
  std::vector<Loaded> out;
  for (const InputFont& in : read.fonts) out.push_back(LoadFont(path, in, named));
  return out;
}

}  // namespace fontlib

namespace fontlib {

std::vector<std::uint8_t> GlyphsAsCarried(const PageFont& font, const std::string& form) {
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

std::string CheckReadsBack(const PageFont& font, const std::string& form,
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
