/*
 * Checks the rules of the font file format from both sides: the check that classifies bytes, and
 * the builders whose output that check must accept. A file is 5 header bytes and 256 glyphs of one
 * byte per row, so its length, its tag 254 and the height in byte 2 have to agree. Byte 2 also
 * belongs to the little-endian data length in bytes 1 to 4: for height 16 that is 4096, or 0x1000,
 * whose second byte is 16.
 */
#include "fontfile/font_file.h"

#include <gtest/gtest.h>

#include <vector>

#include "test_support.h"

namespace {

using fontfile::CheckFontFile;
using fontfile::FontKind;

// Makes a file of exactly size bytes; the guards let it be shorter than its own header, in which
// case tag or height is dropped.
std::vector<std::uint8_t> File(std::size_t size, int tag, int height) {
  std::vector<std::uint8_t> data(size, 0xAA);  // glyph bytes and bytes 1, 3, 4 are noise
  if (size > 0) data[0] = static_cast<std::uint8_t>(tag);
  if (size > 2) data[2] = static_cast<std::uint8_t>(height);
  return data;
}

TEST(CheckFontFile, LengthTagAndHeightMustAgree) {
  struct Case {
    const char* name;
    std::size_t size;
    int tag, height;
    FontKind want;
  };
  // Valid lengths are 5 + 256 × height: 2053 for 8, 3589 for 14 and 4101 for 16. The invalid rows
  // with a full header break one of length, tag and height and keep the others plausible.
  const Case cases[] = {
      {"8x8", 2053, 254, 8, FontKind::k8x8},
      {"8x14", 3589, 254, 14, FontKind::k8x14},
      {"8x16", 4101, 254, 16, FontKind::k8x16},
      {"16 high but 8x8 length", 2053, 254, 16, FontKind::kInvalid},
      {"8 high but 8x16 length", 4101, 254, 8, FontKind::kInvalid},
      {"14 high but 8x16 length", 4101, 254, 14, FontKind::kInvalid},
      {"tag 253", 2053, 253, 8, FontKind::kInvalid},
      {"tag 255", 4101, 255, 16, FontKind::kInvalid},
      {"one byte short", 4100, 254, 16, FontKind::kInvalid},
      {"one byte over", 4102, 254, 16, FontKind::kInvalid},
      {"empty", 0, 0, 0, FontKind::kInvalid},
      {"one byte", 1, 254, 0, FontKind::kInvalid},
      {"two bytes", 2, 254, 0, FontKind::kInvalid},
  };
  for (const auto& c : cases) {
    const auto data = File(c.size, c.tag, c.height);
    EXPECT_EQ(CheckFontFile(data.data(), data.size()), c.want) << c.name;
  }
}

TEST(CheckFontFile, ReadsNothingWhenTheLengthIsWrong) {
  // A null pointer would crash at the first read.
  EXPECT_EQ(CheckFontFile(nullptr, 0), FontKind::kInvalid);
  // Five bytes would hold a whole header, yet the length alone must already rule the file out.
  EXPECT_EQ(CheckFontFile(nullptr, 5), FontKind::kInvalid);
}

TEST(CheckFontFile, IgnoresTheDataLengthField) {
  auto data = File(4101, 254, 16);
  // Byte 2 is left alone: it is part of the length field too, but the check reads the height from
  // it.
  data[1] = 0xFF, data[3] = 0xFF, data[4] = 0xFF;
  EXPECT_EQ(CheckFontFile(data.data(), data.size()), FontKind::k8x16);
}

TEST(FontFileBytes, BuildsWhatTheCheckAcceptsAndNothingElse) {
  struct Case {
    int height;
    std::size_t glyphBytes;
    FontKind want;  // kInvalid: no file at all
  };
  // In the row for height 15 the glyph bytes do fit, 256 × 15 = 3840, so only the unsupported
  // height can be the reason for refusal.
  const Case cases[] = {
      {8, 2048, FontKind::k8x8},       {14, 3584, FontKind::k8x14},
      {16, 4096, FontKind::k8x16},     {16, 4095, FontKind::kInvalid},
      {16, 4097, FontKind::kInvalid},  {8, 4096, FontKind::kInvalid},
      {15, 3840, FontKind::kInvalid},  {0, 0, FontKind::kInvalid},
      {-16, 4096, FontKind::kInvalid},
  };
  for (const auto& c : cases) {
    std::vector<std::uint8_t> glyphs(c.glyphBytes);
    // As 7 is odd, any 256 bytes in a row are all different, so glyphs copied one byte off would
    // not compare equal.
    for (std::size_t i = 0; i < glyphs.size(); ++i) glyphs[i] = static_cast<std::uint8_t>(i * 7);
    const auto bytes = fontfile::FontFileBytes(c.height, glyphs);
    if (c.want == FontKind::kInvalid) {
      EXPECT_TRUE(bytes.empty()) << c.height << " " << c.glyphBytes;
      continue;
    }
    EXPECT_EQ(CheckFontFile(bytes.data(), bytes.size()), c.want) << c.height;
    EXPECT_EQ(bytes.size(), fontfile::FontFileLength(c.height));
    EXPECT_EQ(fontfile::DataLength(bytes.data()), c.glyphBytes);
    // Glyphs start right after the 5 header bytes and must be copied unchanged.
    EXPECT_TRUE(std::equal(glyphs.begin(), glyphs.end(), bytes.begin() + 5)) << c.height;
  }
}

TEST(FontFileHeader, HoldsTheTagAndTheLengthLittleEndian) {
  const auto header = fontfile::FontFileHeader(0x12345678);
  // Four different bytes, so that any swap in their order shows.
  EXPECT_EQ(header, (std::vector<std::uint8_t>{254, 0x78, 0x56, 0x34, 0x12}));
  EXPECT_EQ(fontfile::DataLength(header.data()), 0x12345678u);
  // With all bits set, a byte widened with its sign or a length cut short would give another
  // value.
  EXPECT_EQ(fontfile::DataLength(fontfile::FontFileHeader(0xFFFFFFFF).data()), 0xFFFFFFFFu);
}

TEST(ReadFontFile, ReadsOnlyFilesTheCheckAccepts) {
  testing_support::TempDir dir;
  const auto font = testing_support::CornerFont(14);
  auto wrongTag = font;
  wrongTag[0] = 253;
  dir.Write("font", font);
  dir.Write("wrong-tag", wrongTag);
  // One byte short, with tag and height intact, so only the length can refuse it.
  dir.Write("short", std::vector<std::uint8_t>(font.begin(), font.end() - 1));
  EXPECT_EQ(fontfile::ReadFontFile(dir / "font"), font);
  for (const char* name : {"wrong-tag", "short", "missing", ""}) {
    EXPECT_FALSE(fontfile::ReadFontFile(dir / name)) << name;  // "" names the directory
  }
}

}  // namespace
