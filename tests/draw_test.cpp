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
         DrawBox(i, {1, 1}, {8, 8});
       },
       "......\n.#####\n.#....\n.#...."},
      {"box outline, relative negative corner",
       [](Image& i) {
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
  void TearDown() override { platform::ScreenFont() = saved_; }
  platform::GlyphTable saved_{};
};

TEST_F(TextTest, BitZeroIsLeftmostAndClearBitsLeaveTheTarget) {
  auto image = Filled(16, 16, 4);
  DrawText(*image, 0, 0, "AB", 15);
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

// The screen remembers which rows a fill left wholly of one colour, so that the next fill of the
// same colour need not read them. Every other kind of write must make it forget: the fill after
// it must write the row again, and the display must be handed the filled row.
// The screen remembers rows a whole-row fill left of one colour, and rows a blit of a tracked
// image left as that image's rows, so that drawing them again in the next frame reads nothing.
// Any other write to such a row must make it write the row again.
TEST(ScreenKnowledge, WritesARowAgainAfterAnyOtherWrite) {
  struct Write {
    const char* name;
    std::function<void(platform::Screen&)> write;  // leaves colour 9 somewhere in row 100
  };
  const std::uint8_t solidGlyph[16] = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
                                       0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
  std::string everyGlyph;
  for (int c = 1; c <= 79; ++c) everyGlyph += static_cast<char>(c);
  const Write writes[] = {
      {"pixel", [](auto& s) { DrawPixel(s, 5, 100, 9); }},
      {"line",
       [](auto& s) {
         DrawLine(s, {0, 99}, {30, 101}, 9);
       }},
      {"box",
       [](auto& s) {
         DrawBox(s, {3, 90}, {8, 100}, 9);
       }},
      {"part of the row filled",
       [](auto& s) {
         DrawFilledBox(s, {5, 100}, {6, 100}, 9);
       }},
      {"whole row filled in another colour",
       [](auto& s) {
         DrawFilledBox(s, {0, 100}, {639, 100}, 9);
       }},
      {"circle",
       [](auto& s) {
         DrawFilledCircle(s, {50, 100}, 3, 9);
       }},
      {"glyph", [&](auto& s) { DrawBitmap8(s, 0, 95, solidGlyph, 16, 9); }},
      {"text", [&](auto& s) { DrawText(s, 0, 92, everyGlyph, 9); }},
      {"blit", [](auto& s) { Blit(s, 0, 100, *Filled(2, 2, 9)); }},
      {"blit of another tracked image",
       [](auto& s) {
         auto other = platform::CreateTrackedImage(2, 2);
         DrawFilledBox(*other, {0, 0}, {1, 1}, 9);
         Blit(s, 0, 100, *other);
       }},
      {"written through its row", [](auto& s) { s.Row(100)[7] = 9; }},
      {"written through another row", [](auto& s) { s.Row(0)[100 * 640 + 7] = 9; }},
      {"written through a row taken as a plain target",
       [](auto& s) { static_cast<platform::Target&>(s).Row(100)[7] = 9; }},
      {"under the lock",
       [](auto& s) {
         platform::ScreenLock lock(s);
         DrawPixel(s, 5, 100, 9);
       }},
  };
  // Each way of drawing rows 20..479 in colour 3 in every frame.
  auto tracked = platform::CreateTrackedImage(640, 460);
  DrawFilledBox(*tracked, {0, 0}, {639, 459}, 3);
  struct Frame {
    const char* name;
    std::function<void(platform::Screen&)> draw;
  };
  const Frame frames[] = {
      {"fill",
       [](auto& s) {
         DrawFilledBox(s, {0, 20}, {639, 479}, 3);
       }},
      {"tracked blit", [&](auto& s) { Blit(s, 0, 20, *tracked); }},
  };
  for (const auto& f : frames) {
    for (const auto& w : writes) {
      const std::string name = std::string(f.name) + ", then " + w.name;
      auto screen = std::make_unique<platform::Screen>();
      f.draw(*screen);
      f.draw(*screen);  // now known
      w.write(*screen);
      // Read as a constant: taking a row for writing would make the screen forget.
      const std::uint8_t* written = std::as_const(*screen).Row(100);
      ASSERT_FALSE(std::all_of(written, written + 640, [](int p) { return p == 3; })) << name;
      screen->TakeChangedRows([](int, const std::uint8_t*) {});
      f.draw(*screen);
      const std::uint8_t* pixels = std::as_const(*screen).Row(20);
      EXPECT_TRUE(std::all_of(pixels, pixels + 640 * 460, [](int p) { return p == 3; })) << name;
      int shown = -1;
      screen->TakeChangedRows([&](int y, const std::uint8_t* row) {
        if (y == 100) shown = std::all_of(row, row + 640, [](int p) { return p == 3; }) ? 3 : 0;
      });
      EXPECT_EQ(shown, 3) << name;
    }
  }
  // Cleared, the screen is known to be of colour 0 and a fill of another colour still writes,
  // and so does the blit it knew before.
  auto screen = std::make_unique<platform::Screen>();
  DrawFilledBox(*screen, {0, 0}, {639, 479}, 3);
  Blit(*screen, 0, 20, *tracked);
  screen->Clear();
  EXPECT_EQ(screen->At(0, 100), 0);
  Blit(*screen, 0, 20, *tracked);
  EXPECT_EQ(screen->At(0, 100), 3);
  screen->Clear();
  DrawFilledBox(*screen, {0, 0}, {639, 479}, 3);
  EXPECT_EQ(screen->At(639, 479), 3);
}

// A tracked image copied to the screen again shows every change made to it since, however it
// was made.
TEST(TrackedImage, EveryChangeOfItReachesTheScreen) {
  struct Change {
    const char* name;
    std::function<void(Image&)> change;  // leaves colour 9 at (7, 5) of the 20×10 image
  };
  const Change changes[] = {
      {"primitive", [](Image& i) { DrawPixel(i, 7, 5, 9); }},
      {"blit of a plain image", [](Image& i) { Blit(i, 7, 5, *Filled(1, 1, 9)); }},
      {"row written", [](Image& i) { i.Row(5)[7] = 9; }},
      {"row written as a plain target",
       [](Image& i) { static_cast<platform::Target&>(i).Row(5)[7] = 9; }},
      {"written through another row", [](Image& i) { i.Row(0)[5 * 20 + 7] = 9; }},
      {"grabbed from a screen",
       [](Image& i) {
         platform::Screen source;
         DrawFilledBox(source, {0, 0}, {19, 9}, 3);
         DrawPixel(source, 7, 5, 9);
         GrabScreen(i, source, 0, 0);
       }},
  };
  for (const auto& c : changes) {
    auto image = platform::CreateTrackedImage(20, 10);
    DrawFilledBox(*image, {0, 0}, {19, 9}, 3);
    platform::Screen screen;
    Blit(screen, 100, 200, *image);
    Blit(screen, 100, 200, *image);
    c.change(*image);
    Blit(screen, 100, 200, *image);
    EXPECT_EQ(screen.At(107, 205), 9) << c.name;
    // Copied elsewhere, or only in part, nothing is taken for known.
    Blit(screen, 101, 200, *image);
    EXPECT_EQ(screen.At(108, 205), 9) << c.name;
    Blit(screen, -1, 200, *image);
    EXPECT_EQ(screen.At(6, 205), 9) << c.name;
  }
}

}  // namespace

// Pictures drawn afresh in every frame and blitted onto a tracked image: the tracked image may
// pass over a blit it knows the result of, and a plain image may put off its drawing, but the
// pixels must always be those of drawing everything at once. Random frames of every primitive,
// against the same drawing on tracked images (which draw at once and know nothing of
// pictures).
TEST(RecordedPictures, AlwaysGiveThePixelsOfDrawingAtOnce) {
  std::mt19937 random(12345);
  auto pick = [&](int from, int to) {
    return std::uniform_int_distribution<int>(from, to)(random);
  };
  platform::GlyphTable& font = platform::ScreenFont();
  const platform::GlyphTable savedFont = font;
  const std::uint8_t bitmap[5] = {0x81, 0x42, 0xFF, 0x00, 0x3C};
  platform::Screen screen;
  DrawFilledCircle(screen, {20, 20}, 15, 5);
  // One frame's picture: a few primitives with small random arguments, the same on both.
  auto draw = [&](platform::Target& picture, const std::vector<int>& ops) {
    for (std::size_t i = 0; i + 5 < ops.size(); i += 6) {
      const int x = ops[i + 1], y = ops[i + 2], u = ops[i + 3], v = ops[i + 4];
      const auto c = static_cast<platform::Colour>(ops[i + 5]);
      switch (ops[i]) {
        case 0: DrawLine(picture, {x, y}, {u, v}, c); break;
        case 1: DrawBox(picture, {x, y}, {u, v}, c, Corner::kRelative); break;
        case 2: DrawFilledBox(picture, {x, y}, {u, v}, c); break;
        case 3: DrawPixel(picture, x, y, c); break;
        case 4: DrawFilledCircle(picture, {x, y}, (u + 3) % 6, c); break;
        case 5: DrawText(picture, x, y, std::string(1, static_cast<char>(u)) + "Ab", c); break;
        case 6: DrawBitmap8(picture, x, y, bitmap, 1 + (u + 3) % 5, c); break;
        case 7: Blit(picture, x, y, *Filled(1 + (u + 3) % 4, 1 + (v + 3) % 4, c)); break;
        case 8: picture.Row(std::clamp(y, 0, picture.Height() - 1))[0] = c; break;
        case 9: {
          auto inner = CreateImage(6, 5);
          DrawLine(*inner, {0, 0}, {5, 4}, c);
          DrawText(*inner, -2, -3, "Z", static_cast<platform::Colour>(c + 1));
          Blit(picture, x, y, *inner);
          break;
        }
        default: {
          auto part = CreateImage(12, 10);
          GrabScreen(*part, screen, (u + 3) % 20, (v + 3) % 20);
          Blit(picture, x, y, *part);
        }
      }
    }
  };
  auto knowing = platform::CreateTrackedImage(60, 50);
  auto plain = platform::CreateTrackedImage(60, 50);
  std::vector<std::vector<int>> recent;  // frames come back, as in a frame loop
  for (int frame = 0; frame < 3000; ++frame) {
    std::vector<int> ops;
    if (!recent.empty() && pick(0, 3) != 0) {
      ops = recent[static_cast<std::size_t>(pick(0, static_cast<int>(recent.size()) - 1))];
    } else {
      for (int n = pick(0, 4); n > 0; --n) {
        ops.insert(ops.end(), {pick(0, 10), pick(-3, 24), pick(-3, 20), pick(-3, 24), pick(-3, 20),
                               pick(1, 15)});
      }
      recent.push_back(ops);
      if (recent.size() > 4) recent.erase(recent.begin());
    }
    if (pick(0, 5) == 0) font[16 * 'A' + pick(0, 15)] ^= static_cast<std::uint8_t>(pick(1, 255));
    const int w = 20 + pick(0, 1), h = 16;
    auto picture = CreateImage(w, h);
    auto reference = platform::CreateTrackedImage(w, h);
    draw(*picture, ops);
    draw(*reference, ops);
    // The places a frame loop's controls blit to, now and then off the edge; now and then the
    // tracked image is drawn on as well.
    const Point places[] = {{2, 3}, {30, 3}, {2, 30}, {-5, 40}, {50, -4}};
    const Point at = places[pick(0, 4)];
    if (pick(0, 20) == 0) {
      DrawPixel(*knowing, at.x + 1, at.y + 1, 7);
      DrawPixel(*plain, at.x + 1, at.y + 1, 7);
    }
    if (pick(0, 30) == 0) {
      knowing->Row(at.y < 0 ? 0 : at.y)[0] = 8;
      plain->Row(at.y < 0 ? 0 : at.y)[0] = 8;
    }
    Blit(*knowing, at.x, at.y, *picture);
    Blit(*plain, at.x, at.y, *reference);
    for (int y = 0; y < h; ++y) {
      for (int x = 0; x < w; ++x) {
        ASSERT_EQ(picture->At(x, y), reference->At(x, y))
            << "frame " << frame << " picture pixel " << x << "," << y;
      }
    }
    for (int y = 0; y < 50; ++y) {
      for (int x = 0; x < 60; ++x) {
        ASSERT_EQ(knowing->At(x, y), plain->At(x, y))
            << "frame " << frame << " at " << x << "," << y;
      }
    }
  }
  font = savedFont;
}

// The cases the random frames above meet only now and then: a picture drawn the same way as the
// last one blitted to a place is not taken as already there whenever its pixels may differ.
TEST(RecordedPictures, TheSameDrawingIsNotTakenForTheSamePixels) {
  platform::GlyphTable& font = platform::ScreenFont();
  const platform::GlyphTable savedFont = font;
  struct Case {
    const char* name;
    std::function<void(Image& tracked)> between;  // after the first frame's blit
    Point secondPlace;
  };
  const Case cases[] = {
      {"the glyph table changed", [&](Image&) { font[16 * 'A' + 5] ^= 0xFF; }, {4, 4}},
      {"another column of a row it covers changed",
       [](Image& t) { DrawPixel(t, 30, 6, 9); },
       {4, 4}},
      {"one of its pixels written through the row", [](Image& t) { t.Row(6)[5] = 9; }, {4, 4}},
      {"one of its pixels written through another row",
       [](Image& t) { t.Row(0)[6 * 40 + 5] = 9; },
       {4, 4}},
      {"blitted one column further", [](Image&) {}, {5, 4}},
      {"blitted one row further", [](Image&) {}, {4, 5}},
  };
  for (const auto& c : cases) {
    auto frame = [](Image& target, Point at) {
      auto picture = CreateImage(16, 16);
      DrawFilledBox(*picture, {0, 0}, {15, 15}, 2);
      DrawText(*picture, 0, 0, "AA", 14);
      Blit(target, at.x, at.y, *picture);
    };
    auto tracked = platform::CreateTrackedImage(40, 30);
    frame(*tracked, {4, 4});
    c.between(*tracked);
    frame(*tracked, c.secondPlace);
    // What drawing the second frame's picture plainly and copying it gives.
    auto want = CreateImage(16, 16);
    DrawFilledBox(*want, {0, 0}, {15, 15}, 2);
    for (int y = 0; y < 16; ++y) {
      for (int x = 0; x < 16; ++x) {
        if (font[16 * 'A' + y] >> (x % 8) & 1) DrawPixel(*want, x, y, 14);
      }
    }
    for (int y = 0; y < 16; ++y) {
      for (int x = 0; x < 16; ++x) {
        ASSERT_EQ(tracked->At(c.secondPlace.x + x, c.secondPlace.y + y), want->At(x, y))
            << c.name << " at " << x << "," << y;
      }
    }
    font = savedFont;
  }
}

// A plain image puts its drawing off while its record can hold it. Past the record's limit it
// draws at once, all it had put off first; its pixels are the same either way.
TEST(RecordedPictures, APictureDrawnPastItsRecordsLimitKeepsEveryPixel) {
  const std::function<void(platform::Target&)> drawings[] = {
      [](platform::Target& t) {
        for (int i = 0; i < 9000; ++i)
          DrawPixel(t, i % 97, i % 89, static_cast<platform::Colour>(i));
      },
      [](platform::Target& t) {
        auto big = CreateImage(97, 89);
        DrawLine(*big, {0, 0}, {96, 88}, 3);
        for (int i = 0; i < 12; ++i) Blit(t, i, i, *big);
        DrawText(t, 1, 1, "after", 4);
      },
  };
  for (const auto& draw : drawings) {
    auto picture = CreateImage(97, 89);
    auto reference = platform::CreateTrackedImage(97, 89);
    draw(*picture);
    draw(*reference);
    platform::Screen shown;
    Blit(shown, 0, 0, *picture);
    for (int y = 0; y < 89; ++y) {
      for (int x = 0; x < 97; ++x) {
        ASSERT_EQ(shown.At(x, y), reference->At(x, y)) << x << "," << y;
      }
    }
  }
}

// A picture blitted onto itself must not leave a record that another drawing can share. Here
// the first picture keeps both pixels, the second, whose last blit covers it all, keeps only
// the last.
TEST(RecordedPictures, APictureBlittedOntoItselfSharesNoRecord) {
  auto selfCopied = CreateImage(8, 8);
  DrawPixel(*selfCopied, 1, 1, 5);
  Blit(*selfCopied, 0, 0, *selfCopied);
  DrawPixel(*selfCopied, 2, 2, 6);
  auto first = CreateImage(8, 8);
  DrawPixel(*first, 1, 1, 5);
  auto last = CreateImage(8, 8);
  DrawPixel(*last, 2, 2, 6);
  auto overdrawn = CreateImage(8, 8);
  DrawPixel(*overdrawn, 1, 1, 5);
  Blit(*overdrawn, 0, 0, *first);
  Blit(*overdrawn, 0, 0, *last);
  ASSERT_EQ(selfCopied->At(1, 1), 5);
  ASSERT_EQ(overdrawn->At(1, 1), 0);
  auto tracked = platform::CreateTrackedImage(20, 20);
  Blit(*tracked, 3, 3, *selfCopied);
  Blit(*tracked, 3, 3, *overdrawn);
  EXPECT_EQ(Ascii(*tracked, 3, 3, 8, 8), Ascii(*overdrawn));
}

// A picture blitted onto itself takes the copy of itself as it was, whichever way it moves,
// tracked or not (the rows and runs overlap).
TEST(Blit, OntoItselfCopiesThePictureAsItWas) {
  const Point moves[] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}, {2, 3}, {-3, -2}, {3, -1}};
  for (const bool tracked : {false, true}) {
    for (const Point move : moves) {
      auto draw = [](Image& picture) {
        for (int y = 0; y < picture.Height(); ++y) {
          for (int x = 0; x < picture.Width(); ++x) {
            DrawPixel(picture, x, y, static_cast<platform::Colour>(1 + (x + 3 * y) % 13));
          }
        }
      };
      auto picture = tracked ? platform::CreateTrackedImage(9, 7) : CreateImage(9, 7);
      auto before = CreateImage(9, 7);
      draw(*picture);
      draw(*before);
      auto want = CreateImage(9, 7);
      Blit(*want, 0, 0, *before);
      Blit(*want, move.x, move.y, *before);
      Blit(*picture, move.x, move.y, *picture);
      EXPECT_EQ(Ascii(*picture), Ascii(*want))
          << (tracked ? "tracked, " : "") << "moved by " << move.x << "," << move.y;
    }
  }
}

// The screen's knowledge of the tracked rows it holds may spare it reading them, never change
// what it holds, hands over or wakes for: random frames of a tracked picture blitted onto one
// screen, its plain copy onto another, among the other writes a frame loop makes.
TEST(ScreenKnowledge, RandomFramesHandOverWhatAScreenThatKnowsNothingWould) {
  std::mt19937 random(777);
  auto pick = [&](int from, int to) {
    return std::uniform_int_distribution<int>(from, to)(random);
  };
  auto knowing = std::make_unique<platform::Screen>();
  auto plain = std::make_unique<platform::Screen>();
  int wakes[2] = {0, 0};
  knowing->SetWakeHandler([&] { ++wakes[0]; });
  plain->SetWakeHandler([&] { ++wakes[1]; });
  auto picture = platform::CreateTrackedImage(200, 120);
  const Point places[] = {{20, 30}, {21, 30}, {20, 31}, {-50, 400}, {500, -60}};
  using Shown = std::vector<std::pair<int, std::string>>;
  auto take = [](platform::Screen& s) {
    Shown shown;
    s.TakeChangedRows([&](int y, const std::uint8_t* row) {
      shown.emplace_back(y, std::string(reinterpret_cast<const char*>(row), 640));
    });
    return shown;
  };
  for (int step = 0; step < 4000; ++step) {
    const auto c = static_cast<platform::Colour>(pick(0, 3));
    const int u = pick(-10, 210), v = pick(-10, 130);
    switch (pick(0, 9)) {
      case 0: DrawPixel(*picture, u, v, static_cast<platform::Colour>(c)); break;
      case 1: DrawFilledBox(*picture, {u, v}, {u + 3, v + pick(0, 3)}, c); break;
      case 2: Blit(*picture, places[pick(0, 2)].x, v, *Filled(8, 3, c)); break;
      case 3: picture->Row(std::clamp(v, 0, 119))[std::clamp(u, 0, 199)] = c; break;
      case 4:
      case 5: {
        const Point at = places[pick(0, 4)];
        const bool locked = pick(0, 5) == 0;
        if (locked) knowing->Lock(), plain->Lock();
        auto copy = CreateImage(200, 120);
        Blit(*copy, 0, 0, *picture);
        Blit(*knowing, at.x, at.y, *picture);
        Blit(*plain, at.x, at.y, *copy);
        if (locked) knowing->Unlock(), plain->Unlock();
        break;
      }
      case 6: {
        const bool fill = pick(0, 1) == 0;
        for (auto* s : {knowing.get(), plain.get()}) {
          if (fill) {
            DrawFilledBox(*s, {0, v + 20}, {639, v + 40}, c);
          } else {
            DrawPixel(*s, u + 20, v + 20, c);
          }
        }
        break;
      }
      case 7: {
        const bool clear = pick(0, 9) == 0;
        for (auto* s : {knowing.get(), plain.get()}) {
          if (clear) {
            s->Clear();
          } else {
            platform::ScreenLock lock(*s);
            DrawPixel(*s, u + 30, v + 30, c);
          }
        }
        break;
      }
      case 8: {
        const bool arm = pick(0, 1) == 0;
        ASSERT_EQ(knowing->WatchChanges(arm), plain->WatchChanges(arm)) << "step " << step;
        break;
      }
      default: ASSERT_EQ(take(*knowing), take(*plain)) << "step " << step;
    }
    ASSERT_EQ(wakes[0], wakes[1]) << "step " << step;
  }
  for (int y = 0; y < 480; ++y) {
    ASSERT_EQ(Ascii(*knowing, 0, y, 640, 1), Ascii(*plain, 0, y, 640, 1)) << "row " << y;
  }
  knowing->SetWakeHandler(nullptr);
  plain->SetWakeHandler(nullptr);
}
