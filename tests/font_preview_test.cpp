/*
 * Draws the preview panel into a larger image and compares it with pictures built here from plain
 * boxes, pixels and text. Preview copies the panel's rectangle out of the target, so tests speak
 * in panel coordinates: panel (10, 6) is target (330, 36). A valid font must give its chart and
 * two captions, and anything else the bare outline. Calls within one test draw on the same target,
 * which is how leftovers of an earlier chart would show.
 */
#include "fontfile/font_preview.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "platform/headless.h"
#include "test_support.h"

namespace {

using testing_support::Ascii;
using testing_support::CornerFont;
using testing_support::FontFileBytes;
using testing_support::TempDir;

class FontPreviewTest : public ::testing::Test {
 protected:
  void SetUp() override {
    target_ = platform::CreateImage(600, 400);
    // Colour 4 marks what the panel must not touch; its own background and outline use other
    // colours.
    platform::DrawFilledBox(*target_, {0, 0}, {599, 399}, 4);
  }
  // The panel as the dialog places it, read back as a 270×300 image.
  std::unique_ptr<platform::Image> Preview(const std::string& name) {
    fontfile::FontPreview(*target_, 320, 30, 270, 300, 20, 60, dir_.Path() + "/", name);
    auto panel = platform::CreateImage(270, 300);
    for (int y = 0; y < 300; ++y) {
      for (int x = 0; x < 270; ++x) panel->Row(y)[x] = target_->At(320 + x, 30 + y);
    }
    return panel;
  }
  std::string EmptyPanel() {
    auto empty = platform::CreateImage(270, 300);
    platform::DrawBox(*empty, {0, 0}, {269, 299}, 7);
    return Ascii(*empty);
  }

  // Members are destroyed in reverse order, so the scope ends while the services it was given
  // still exist.
  platform::HeadlessServices services_;
  platform::ServicesScope scope_{services_};
  TempDir dir_;
  std::unique_ptr<platform::Image> target_;
};

TEST_F(FontPreviewTest, ChartGeometryOfEverySize) {
  for (int height : {8, 14, 16}) {
    dir_.Write("f", CornerFont(height));
    auto panel = Preview("f");
    // Independently drawn expectation: outline, two pixels per glyph, then the captions.
    auto want = platform::CreateImage(270, 300);
    platform::DrawBox(*want, {0, 0}, {269, 299}, 7);
    for (int n = 0; n < 256; ++n) {
      // Codes run down the columns: 65 is column 4, row 1, so at height 16 its corner is (10 + 64,
      // 6 + 16) = (74, 22). Columns lie 16 apart, twice a glyph's width.
      const int left = 10 + 16 * (n / 16);
      const int top = 6 + height * (n % 16);
      platform::DrawPixel(*want, left, top);
      platform::DrawPixel(*want, left + 7, top + height - 1);
    }
    // The length caption gives the whole file, header included: 4101 for height 16.
    const std::string size = std::to_string(5 + 256 * height);
    // The tallest chart ends at row 261, so captions at 266 and 282 stay clear of it at each
    // height.
    platform::DrawText(*want, 2, 266, fontfile::kSizeCaption + std::to_string(height));
    platform::DrawText(*want, 2, 282, fontfile::kLengthCaption + size);
    EXPECT_EQ(Ascii(*panel), Ascii(*want)) << height;
    // The chart ends at row 5 + 16·H; the last glyph's bottom-right pixel is (257, 5 + 16·H).
    EXPECT_EQ(panel->At(257, 5 + 16 * height), 15) << height;
  }
}

TEST_F(FontPreviewTest, NamedPixelsOfTheChart) {
  std::vector<std::uint8_t> data(4096, 0);
  data[65 * 16] = 0x01;        // file byte 1045
  data[255 * 16 + 15] = 0x80;  // glyph 255's last row, rightmost pixel
  dir_.Write("f16", FontFileBytes(254, 4096, data));
  auto panel = Preview("f16");
  // Bit 0 is a row's leftmost pixel and bit 7 its rightmost: 0x01 lights x = 74 and not 75, while
  // 0x80 in glyph 255 lights 250 + 7 = 257.
  EXPECT_EQ(panel->At(74, 22), 15);
  EXPECT_EQ(panel->At(75, 22), 0);
  EXPECT_EQ(panel->At(257, 261), 15);
  std::vector<std::uint8_t> data14(3584, 0);
  data14[1 * 14] = 0x01;
  data14[16 * 14] = 0x01;
  dir_.Write("f14", FontFileBytes(254, 3584, data14));
  panel = Preview("f14");
  // Glyph 1 stands below glyph 0, at 6 + 14 = 20, and glyph 16 starts the second column, at 10 +
  // 16 = 26.
  EXPECT_EQ(panel->At(10, 20), 15);
  EXPECT_EQ(panel->At(26, 6), 15);
}

TEST_F(FontPreviewTest, AnythingButAValidFontShowsTheEmptyPanel) {
  auto wrongHeight = CornerFont(16);
  wrongHeight[2] = 14;
  auto wrongTag = CornerFont(16);
  wrongTag[0] = 253;
  auto truncated = CornerFont(16);
  truncated.pop_back();
  dir_.Write("wrong-height", wrongHeight);
  dir_.Write("wrong-tag", wrongTag);
  dir_.Write("truncated", truncated);
  dir_.Write("empty", {});
  // 0xFE is 254, so the tag is right and the refusal has to come from the rest.
  dir_.Write("big", std::vector<std::uint8_t>(3 << 20, 0xFE));
  std::filesystem::create_directory(dir_ / "folder");
  ASSERT_EQ(::mkfifo((dir_ / "fifo").c_str(), 0600), 0);
  std::filesystem::create_symlink("/dev/zero", dir_ / "zero");
  // A sparse file of 4 GiB: never read, so this costs nothing.
  { std::ofstream(dir_ / "sparse"); }
  // 4 GiB is 2^32, a length that becomes 0 if held in 32 bits; the LL keeps the shift itself from
  // overflowing an int.
  ASSERT_EQ(::truncate((dir_ / "sparse").c_str(), 4LL << 30), 0);
  const std::string empty = EmptyPanel();
  for (const char* name : {"", "missing", "wrong-height", "wrong-tag", "truncated", "empty", "big",
                           "folder", "fifo", "zero", "sparse"}) {
    EXPECT_EQ(Ascii(*Preview(name)), empty) << name;
  }
}

TEST_F(FontPreviewTest, CoversExactlyItsRectangleAndAnEarlierChart) {
  dir_.Write("f", CornerFont(8));
  Preview("f");
  // The second call has to wipe the chart the first one left.
  auto panel = Preview("missing");
  EXPECT_EQ(Ascii(*panel), EmptyPanel());
  // The nearest pixels outside each edge: the panel spans x 320 to 589 and y 30 to 329.
  EXPECT_EQ(target_->At(319, 30), 4);
  EXPECT_EQ(target_->At(590, 30), 4);
  EXPECT_EQ(target_->At(320, 29), 4);
  EXPECT_EQ(target_->At(320, 330), 4);
}

TEST_F(FontPreviewTest, TheNameMayLeaveTheDirectory) {
  dir_.Write("outside", CornerFont(8));
  // The path passes through fonts/ before going up, so that folder has to exist.
  std::filesystem::create_directory(dir_ / "fonts");
  fontfile::FontPreview(*target_, 320, 30, 270, 300, 20, 60, dir_ / "fonts/", "../outside");
  // Glyph 0's top left pixel, lit only if the font outside the folder was read.
  EXPECT_EQ(target_->At(320 + 10, 30 + 6), 15);
}

}  // namespace
