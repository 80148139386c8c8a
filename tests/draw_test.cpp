/*
 * Checks the drawing primitives on small in-memory images by turning the result into text and
 * comparing it with a picture written in the test. In those pictures a dot stands for colour 0, a
 * hash for colour 15 and a digit for that colour number. Table-driven tests give each row a fresh
 * image, so one case can't leave pixels behind for the next. Text tests swap the shared glyph
 * table for a fixture and put it back afterwards, while the copy tests start from a non-zero
 * background so that copied zeros can be told from untouched pixels.
 */
#include "platform/draw.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "test_support.h"

namespace {

using platform::Corner;
using platform::CreateImage;
using platform::Image;
using platform::Point;
using testing_support::Ascii;

// Box corners are inclusive, hence w - 1 and h - 1. Both sizes must be positive, because
// CreateImage returns null for empty ones and the result is dereferenced unchecked.
std::unique_ptr<Image> Filled(int w, int h, platform::Colour colour) {
  auto image = CreateImage(w, h);
  platform::DrawFilledBox(*image, {0, 0}, {w - 1, h - 1}, colour);
  return image;
}

struct ShapeCase {
  const char* name;
  std::function<void(Image&)> draw;
  const char* want;  // 6×4 image, rows of . and #
};

TEST(Draw, PrimitivesOnASmallImage) {
  const ShapeCase cases[] = {
      {"filled box, corners in order",
       [](Image& i) {
         DrawFilledBox(i, {1, 1}, {3, 2});
       },
       "......\n.###..\n.###..\n......"},
      {"filled box, corners swapped",
       [](Image& i) {
         DrawFilledBox(i, {3, 2}, {1, 1});
       },
       "......\n.###..\n.###..\n......"},
      {"filled box, relative corner",
       [](Image& i) {
         // The second point is an offset from the first: (1,1) plus (2,1) gives (3,2), so the
         // picture equals that of the first case.
         DrawFilledBox(i, {1, 1}, {2, 1}, 15, Corner::kRelative);
       },
       "......\n.###..\n.###..\n......"},
      {"filled box clipped on every side",
       [](Image& i) {
         DrawFilledBox(i, {-5, -5}, {99, 99});
       },
       "######\n######\n######\n######"},
      {"filled box wholly outside",
       [](Image& i) {
         DrawFilledBox(i, {6, 0}, {9, 3});
       },
       "......\n......\n......\n......"},
      {"box outline, both corners included",
       [](Image& i) {
         DrawBox(i, {0, 0}, {4, 3});
       },
       "#####.\n#...#.\n#...#.\n#####."},
      {"box outline, right and bottom edges clipped away",
       [](Image& i) {
         // Clipping must cut the outline, not shrink it: the right and bottom edges lie at 8,
         // outside the image, so no line may appear along the image's own border.
         DrawBox(i, {1, 1}, {8, 8});
       },
       "......\n.#####\n.#....\n.#...."},
      {"box outline, relative negative corner",
       [](Image& i) {
         // (4,3) plus (-3,-2) gives (1,1), so the outline spans columns 1 to 4 and rows 1 to 3.
         DrawBox(i, {4, 3}, {-3, -2}, 15, Corner::kRelative);
       },
       "......\n.####.\n.#..#.\n.####."},
      {"single-pixel box",
       [](Image& i) {
         DrawBox(i, {2, 2}, {2, 2});
       },
       "......\n......\n..#...\n......"},
      {"horizontal line, end points drawn",
       [](Image& i) {
         DrawLine(i, {4, 1}, {1, 1});
       },
       "......\n.####.\n......\n......"},
      {"vertical line clipped",
       [](Image& i) {
         DrawLine(i, {5, -10}, {5, 2});
       },
       ".....#\n.....#\n.....#\n......"},
      {"diagonal",
       [](Image& i) {
         DrawLine(i, {0, 0}, {3, 3});
       },
       "#.....\n.#....\n..#...\n...#.."},
      {"shallow line, both end points",
       [](Image& i) {
         // The row is 2x/5 rounded to the nearest: 0, 0.4, 0.8, 1.2, 1.6, 2 become 0, 0, 1, 1, 2,
         // 2.
         DrawLine(i, {0, 0}, {5, 2});
       },
       "##....\n..##..\n....##\n......"},
      {"same shallow line drawn backwards",
       [](Image& i) {
         DrawLine(i, {5, 2}, {0, 0});
       },
       "##....\n..##..\n....##\n......"},
      {"steep line",
       [](Image& i) {
         DrawLine(i, {1, 0}, {2, 3});
       },
       ".#....\n.#....\n..#...\n..#..."},
      {"far-off line crossing the image",
       [](Image& i) {
         DrawLine(i, {-1000000, 1}, {1000000, 1});
       },
       "......\n######\n......\n......"},
      {"line between the far corners of int, through the image",
       [](Image& i) {
         // The spans are 2^32 - 1 across and 2^32 - 2 down, too large for a 32-bit int. Halfway
         // along, the line has fallen just over half a pixel behind the diagonal, so column 0
         // rounds to row -1 and the first visible pixel is column 1 of row 0.
         DrawLine(i, {INT_MIN, INT_MIN}, {INT_MAX, INT_MAX - 1});
       },
       ".#....\n..#...\n...#..\n....#."},
      {"pixel", [](Image& i) { DrawPixel(i, 5, 3); }, "......\n......\n......\n.....#"},
      {"pixel outside", [](Image& i) { DrawPixel(i, 6, 3); }, "......\n......\n......\n......"},
      {"circle radius 0 is its centre",
       [](Image& i) {
         DrawFilledCircle(i, {2, 1}, 0);
       },
       "......\n..#...\n......\n......"},
      {"circle radius 1",
       [](Image& i) {
         DrawFilledCircle(i, {2, 1}, 1);
       },
       "..#...\n.###..\n..#...\n......"},
      {"circle clipped at the corner",
       [](Image& i) {
         // Only the lower left quarter is inside. Row 1 reaches one pixel left of the centre,
         // since 1 + 1 is within 4 but 4 + 1 is not.
         DrawFilledCircle(i, {5, 0}, 2);
       },
       "...###\n....##\n.....#\n......"},
      {"negative radius draws nothing",
       [](Image& i) {
         DrawFilledCircle(i, {2, 2}, -1);
       },
       "......\n......\n......\n......"},
      {"extreme coordinates draw nothing and do not overflow",
       [](Image& i) {
         DrawFilledBox(i, {INT_MIN, INT_MIN}, {INT_MIN + 3, INT_MIN + 3});
         DrawBox(i, {INT_MAX, INT_MAX}, {INT_MAX, INT_MAX}, 15, Corner::kRelative);
         // The lowest row of this circle is INT_MIN + INT_MAX = -1, just above the image.
         DrawFilledCircle(i, {INT_MAX, INT_MIN}, INT_MAX);
         DrawLine(i, {INT_MIN, INT_MIN}, {INT_MAX, INT_MIN});
       },
       "......\n......\n......\n......"},
  };
  for (const auto& c : cases) {
    auto image = CreateImage(6, 4);
    c.draw(*image);
    EXPECT_EQ(Ascii(*image), c.want) << c.name;
  }
}

TEST(Draw, ColourDefaultsTo15AndIsHonoured) {
  auto image = CreateImage(3, 1);
  DrawPixel(*image, 0, 0);
  DrawPixel(*image, 1, 0, 4);
  EXPECT_EQ(image->At(0, 0), 15);
  EXPECT_EQ(image->At(1, 0), 4);
  EXPECT_EQ(image->At(2, 0), 0);
}

TEST(Draw, LargeCircleEdgeStaysWithinRadius) {
  auto image = CreateImage(201, 201);
  DrawFilledCircle(*image, {100, 100}, 70);
  for (int y = 0; y < 201; ++y) {
    for (int x = 0; x < 201; ++x) {
      const int d2 = (x - 100) * (x - 100) + (y - 100) * (y - 100);
      // Tests both directions, so a missing pixel fails as well as an extra one. For example
      // (170,100) has d2 = 4900 and is lit, while (170,101) has 4901 and is not. ASSERT stops at
      // the first wrong pixel instead of reporting thousands.
      ASSERT_EQ(image->At(x, y) == 15, d2 <= 70 * 70) << x << "," << y;
    }
  }
}

TEST(Draw, CreateImageRefusesEmptySizes) {
  EXPECT_EQ(CreateImage(0, 5), nullptr);
  EXPECT_EQ(CreateImage(5, -1), nullptr);
  auto image = CreateImage(2, 3);
  ASSERT_NE(image, nullptr);
  EXPECT_EQ(Ascii(*image), "..\n..\n..");
}

// Text tests draw with a fixture glyph table whose shapes make a misplaced bit obvious.
class TextTest : public ::testing::Test {
 protected:
  // The table is shared by the whole process, so it is saved before being cleared. A glyph takes
  // 16 bytes, one per row from the top, starting at 16 times its character code.
  void SetUp() override {
    saved_ = platform::ScreenFont();
    auto& font = platform::ScreenFont();
    font.fill(0);
    // Glyph 'A': row 0 lights bit 0 (leftmost), row 1 bit 7 (rightmost), row 15 both.
    font[16 * 'A' + 0] = 0x01;
    font[16 * 'A' + 1] = 0x80;
    font[16 * 'A' + 15] = 0x81;
    // Glyph 'B': every pixel of row 2.
    font[16 * 'B' + 2] = 0xFF;
  }
  // Runs after failed assertions too, so later tests get the original glyphs back.
  void TearDown() override { platform::ScreenFont() = saved_; }
  platform::GlyphTable saved_{};
};

TEST_F(TextTest, BitZeroIsLeftmostAndClearBitsLeaveTheTarget) {
  auto image = Filled(16, 16, 4);
  DrawText(*image, 0, 0, "AB", 15);
  // Each row is written as two halves, the cell of A and then that of B. The 4s show that clear
  // bits paint no background.
  EXPECT_EQ(Ascii(*image, 0, 0, 16, 3),
            "#4444444"
            "44444444\n"
            "4444444#"
            "44444444\n"
            "44444444"
            "########");
  EXPECT_EQ(Ascii(*image, 0, 15, 8, 1), "#444444#");
}

TEST_F(TextTest, ClipsToThePixelOnEveryEdge) {
  struct Case {
    const char* name;
    int x, y;
    const char* want;
  };
  // With x = -7 only the last column of the first A remains, at column 0, and the second A starts
  // at column 1. With y = -15 only glyph row 15 is left, lighting columns 2 and 9.
  const Case cases[] = {
      {"left cut", -7, 0, ".#........\n#.......#.\n.........."},
      {"right cut", 3, 0, "...#......\n..........\n.........."},
      {"far left", -1000, 0, "..........\n..........\n.........."},
      {"far right", 10, 0, "..........\n..........\n.........."},
      {"above", 0, -16, "..........\n..........\n.........."},
      {"bottom row only", 2, -15, "..#......#\n..........\n.........."},
  };
  for (const auto& c : cases) {
    auto image = CreateImage(10, 3);
    DrawText(*image, c.x, c.y, "AA", 15);
    EXPECT_EQ(Ascii(*image), c.want) << c.name;
  }
}

TEST_F(TextTest, ReadsTheTableAtEveryCall) {
  auto image = CreateImage(8, 1);
  // Changed after the fixture's setup, so a copy of the table cached earlier would draw nothing
  // here. 0x02 is bit 1, the second column.
  platform::ScreenFont()[16 * 'Z'] = 0x02;
  DrawText(*image, 0, 0, "Z");
  EXPECT_EQ(Ascii(*image), ".#......");
}

TEST(Blit, CopiesEveryPixelIncludingZeroAndClips) {
  auto source = CreateImage(3, 2);
  DrawPixel(*source, 0, 0, 15);
  DrawPixel(*source, 2, 1, 9);
  struct Case {
    const char* name;
    int x, y;
    const char* want;
  };
  // The source reads "#.." over "..9". Its zeros must replace the 4s, unlike clear bits in text.
  const Case cases[] = {
      {"inside", 1, 1, "44444\n4#..4\n4..94"},
      {"cut left and top", -1, -1, ".9444\n44444\n44444"},
      {"cut right", 3, 0, "444#.\n444..\n44444"},
      {"wholly outside", 5, 0, "44444\n44444\n44444"},
  };
  for (const auto& c : cases) {
    auto target = Filled(5, 3, 4);
    Blit(*target, c.x, c.y, *source);
    EXPECT_EQ(Ascii(*target), c.want) << c.name;
  }
}

// The screen is 640 by 480, so a 2 by 2 grab at (638,478) just fits and one column further does
// not. A refused grab must leave the image untouched, which the 4s prove.
TEST(GrabScreen, CopiesOnlyWhenWhollyOnScreen) {
  platform::Screen screen;
  DrawPixel(screen, 639, 479, 7);
  DrawPixel(screen, 20, 60, 9);
  auto image = CreateImage(2, 2);
  EXPECT_TRUE(GrabScreen(*image, screen, 638, 478));
  EXPECT_EQ(Ascii(*image), "..\n.7");
  auto other = Filled(2, 2, 4);
  EXPECT_FALSE(GrabScreen(*other, screen, 639, 478));
  EXPECT_FALSE(GrabScreen(*other, screen, -1, 0));
  EXPECT_EQ(Ascii(*other), "44\n44");
  auto big = CreateImage(600, 400);
  EXPECT_TRUE(GrabScreen(*big, screen, 20, 60));
  EXPECT_EQ(big->At(0, 0), 9);
}

// A picture blitted onto itself takes the copy of itself as it was, whichever way it moves (the
// rows and runs overlap).
TEST(Blit, OntoItselfCopiesThePictureAsItWas) {
  const Point moves[] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}, {2, 3}, {-3, -2}, {3, -1}};
  for (const Point move : moves) {
    auto draw = [](Image& picture) {
      for (int y = 0; y < picture.Height(); ++y) {
        for (int x = 0; x < picture.Width(); ++x) {
          // Colours run from 1 to 13, so no source pixel looks like an empty one, and direct
          // neighbours in a row or column differ: (0,0) is 1, (1,0) is 2, (0,1) is 4.
          DrawPixel(picture, x, y, static_cast<platform::Colour>(1 + (x + 3 * y) % 13));
        }
      }
    };
    auto picture = CreateImage(9, 7);
    auto before = CreateImage(9, 7);
    draw(*picture);
    draw(*before);
    auto want = CreateImage(9, 7);
    // The expected picture comes from a separate source, so overlap can't affect it. The unmoved
    // copy goes first because the strip that the move uncovers must keep its old pixels.
    Blit(*want, 0, 0, *before);
    Blit(*want, move.x, move.y, *before);
    // Source and target are the same image, so the copying order matters: moving by (1,0) pixel by
    // pixel from the left would smear column 0 across the row, and by (0,1) from the top would
    // repeat row 0.
    Blit(*picture, move.x, move.y, *picture);
    EXPECT_EQ(Ascii(*picture), Ascii(*want)) << "moved by " << move.x << "," << move.y;
  }
}

}  // namespace
