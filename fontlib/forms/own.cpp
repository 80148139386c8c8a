// The program's own font file, read back through its own check (fontfile/font_file.h).

#include "fontfile/font_file.h"
#include "fontlib/cell.h"
#include "fontlib/forms/forms.h"

namespace fontlib::forms {
namespace {

bool LooksLikeOwnFormat(ByteReader in) {
  // Only the length and first byte are tested here; the full check waits for ReadOwnFormat.
  return fontfile::IsFontFileLength(in.Size()) && in.U8(0) == fontfile::kTag;
}

InputRead ReadOwnFormat(ByteReader in, const ReadOptions&) {
  const auto whole = in.Bytes(0, in.Size());
  // A height of 0 is how a file that fails the check shows up, so the glyph loop runs only with a
  // nonzero height.
  const int height = fontfile::GlyphHeight(fontfile::CheckFontFile(whole.data(), whole.size()));
  if (height == 0) return One(Refuse("not a font file"));
  SourceFont font;
  font.form = "font file";
  font.height = height;
  for (std::size_t g = 0; g < fontfile::kGlyphCount; ++g) {
    // Glyphs lie back to back, one byte a row: at height 16, glyph 2 starts 32 bytes past the
    // header.
    const auto rows = in.Bytes(fontfile::kHeaderSize + g * height, height);
    font.glyphs.emplace_back(rows.begin(), rows.end());
  }
  return One(Read(FitCell(std::move(font))));
}

}  // namespace

const Form kOwnFormat = {"font file", "fontpeek's own font files", LooksLikeOwnFormat,
                         ReadOwnFormat};

}  // namespace fontlib::forms
