// Any byte string as a DOS code page file and as a kbd .cp file: every font either reader
// accepts converts to a font file that the program's own check accepts, of the size of the
// font's cell, and reading the same bytes twice gives the same files.
#include <cstdlib>

#include "fontfile/font_file.h"
#include "tools/import/cell.h"
#include "tools/import/cpi.h"

namespace {

std::vector<std::vector<std::uint8_t>> Files(const fontimport::ContainerRead& read) {
  std::vector<std::vector<std::uint8_t>> files;
  for (const auto& contained : read.fonts) {
    if (!contained.read.font) {
      if (contained.read.error.empty()) std::abort();  // a refusal always says why
      continue;
    }
    const auto& font = *contained.read.font;
    if (font.glyphs.size() != 256 || font.width < 1 || font.width > 8) std::abort();
    const auto fitted = fontimport::FitCell(font);
    const auto converted = fontimport::Convert(fitted, platform::CodePage::k437);
    auto file = fontimport::FontFileBytes(converted.glyphTable);
    const auto kind = fontfile::CheckFontFile(file.data(), file.size());
    if (kind == fontfile::FontKind::kInvalid ||
        fontfile::GlyphHeight(kind) != fontimport::CellHeight(font.height) ||
        file.size() != 5u + 256u * static_cast<unsigned>(fontimport::CellHeight(font.height))) {
      std::abort();
    }
    files.push_back(std::move(file));
  }
  if (read.fonts.empty() == read.error.empty()) std::abort();  // fonts, or why there are none
  return files;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::vector<std::uint8_t> bytes(data, data + size);
  for (auto read : {fontimport::ReadCpi, fontimport::ReadKbdCp}) {
    if (Files(read(bytes)) != Files(read(bytes))) std::abort();
  }
  return 0;
}
