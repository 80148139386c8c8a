#include "fontfile/font_file.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using fontfile::CheckFontFile;
using fontfile::FontKind;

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
  EXPECT_EQ(CheckFontFile(nullptr, 5), FontKind::kInvalid);
}

TEST(CheckFontFile, IgnoresTheDataLengthField) {
  auto data = File(4101, 254, 16);
  data[1] = 0xFF, data[3] = 0xFF, data[4] = 0xFF;
  EXPECT_EQ(CheckFontFile(data.data(), data.size()), FontKind::k8x16);
}

}  // namespace
