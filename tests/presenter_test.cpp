/*
 * Draws on a palette screen, presents it into an in-memory 32-bit window, and checks both the
 * pixels that arrive and the work reported for them. The usual path is to bind window and palette
 * with Reset, call Present once to send the whole picture, then draw and call Present again to see
 * only the differences. ConvertedRows and ChangedRects describe the latest Present, so they are
 * read before the next one.
 */
#include "platform/presenter.h"

#include <gtest/gtest.h>

#include <functional>

#include "platform/draw.h"

namespace {

using platform::Layout;
using platform::Presenter;
using platform::Screen;

// A 32-bit window buffer whose colour values are 1000 + the palette index.
struct Window {
  // The pixels start as 0, which is no palette value here, so a pixel never written can be told
  // from one of colour 0, which reads 1000.
  explicit Window(int w, int h) : width(w), height(h), pixels(static_cast<std::size_t>(w) * h) {
    for (int i = 0; i < 256; ++i) colours[i] = 1000u + static_cast<std::uint32_t>(i);
  }
  // The view points into pixels, so the vector must stay alive and keep its size while a presenter
  // uses it. The fourth value is the row length in bytes, four per pixel.
  platform::WindowPixels View() { return {pixels.data(), width, height, width * 4, 4}; }
  std::uint32_t At(int x, int y) const { return pixels[static_cast<std::size_t>(y) * width + x]; }
  int width, height;
  std::vector<std::uint32_t> pixels;
  std::array<std::uint32_t, 256> colours{};
};

TEST(Layout, MapsWindowPixelsBackToTheScreen) {
  const Layout layout = Layout::For(1300, 1000);  // scale 2, 10 columns and 20 rows of border
  EXPECT_EQ(layout.scale, 2);
  struct Case {
    int wx, wy;
    bool inside;
    int sx, sy;
  };
  // At scale 2, window pixels (10, 20) and (11, 21) both belong to screen pixel (0, 0). The far
  // corner (1289, 979) gives (1279 / 2, 959 / 2) = (639, 479), and one column or row further is
  // border.
  const Case cases[] = {{10, 20, true, 0, 0},        {11, 21, true, 0, 0},
                        {9, 20, false, 0, 0},        {10, 19, false, 0, 0},
                        {1289, 979, true, 639, 479}, {1290, 500, false, 0, 0},
                        {500, 980, false, 0, 0}};
  for (const auto& c : cases) {
    int sx = -1, sy = -1;
    EXPECT_EQ(layout.ToScreen(c.wx, c.wy, sx, sy), c.inside) << c.wx << "," << c.wy;
    if (c.inside) {
      EXPECT_EQ(sx, c.sx);
      EXPECT_EQ(sy, c.sy);
    }
  }
  EXPECT_EQ(Layout::For(640, 480).scale, 1);
  // One column short of 2 * 640, so the width holds the scale at 1 although the height would allow
  // 4.
  EXPECT_EQ(Layout::For(1279, 2000).scale, 1);
  EXPECT_EQ(Layout::For(300, 200).scale, 1);  // too small: cropped, never scale 0
}

TEST(Presenter, ConvertsOnlyRowsWhoseContentChanged) {
  Screen screen;
  Window window(640, 480);
  Presenter presenter;
  presenter.Reset(window.View(), window.colours);
  platform::DrawPixel(screen, 5, 7, 9);
  ASSERT_TRUE(presenter.Present(screen));
  EXPECT_EQ(presenter.ConvertedRows(), 480);  // the first picture is drawn whole
  EXPECT_EQ(window.At(5, 7), 1009u);
  EXPECT_EQ(window.At(6, 7), 1000u);

  // Every row marked (an unlock) but none different: nothing converted, nothing to upload.
  screen.MarkAllChanged();
  ASSERT_TRUE(presenter.Present(screen));
  EXPECT_EQ(presenter.ConvertedRows(), 0);
  EXPECT_TRUE(presenter.ChangedRects().empty());

  platform::DrawFilledBox(screen, {0, 100}, {639, 102}, 4);
  platform::DrawPixel(screen, 0, 300, 4);
  ASSERT_TRUE(presenter.Present(screen));
  // Rows 100 to 102 and row 300 make four rows, but two separate runs and so two rectangles.
  EXPECT_EQ(presenter.ConvertedRows(), 4);
  ASSERT_EQ(presenter.ChangedRects().size(), 2u);
  EXPECT_EQ(presenter.ChangedRects()[0].y, 100);
  EXPECT_EQ(presenter.ChangedRects()[0].h, 3);
  EXPECT_EQ(presenter.ChangedRects()[1].y, 300);
  EXPECT_EQ(window.At(639, 102), 1004u);
}

// Each row is compared with what the display took once, when it is written, and the take
// trusts that comparison: every way of writing must leave it true.
TEST(Presenter, HandsOverExactlyTheRowsThatDifferFromWhatItTook) {
  Screen screen;
  Window window(640, 480);
  Presenter presenter;
  presenter.Reset(window.View(), window.colours);
  ASSERT_TRUE(presenter.Present(screen));  // the first picture, whole
  auto picture = platform::CreateImage(640, 8);
  ASSERT_TRUE(picture);
  struct Step {
    const char* what;
    std::function<void()> write;
    int converted;
    int x, y;
    std::uint32_t shown;
  };
  // The steps share one screen and window, so their order matters. The second undoes the pixel the
  // first one set, and "cleared" converts one row because only row 40 still differs from colour 0
  // by then.
  const Step steps[] = {
      {"changed under a lock, another row changed and put back",
       [&] {
         // The lock ends with the lambda, before Present is called; a screen still locked would
         // make Present return false.
         platform::ScreenLock lock(screen);
         platform::DrawPixel(screen, 3, 10, 4);
         platform::DrawPixel(screen, 3, 20, 4);
         platform::DrawPixel(screen, 3, 20, 0);
       },
       1, 3, 10, 1004u},
      {"put back outside a lock", [&] { platform::DrawPixel(screen, 3, 10, 0); }, 1, 3, 10, 1000u},
      {"changed and put back before the take",
       [&] {
         // The row is written twice but ends up equal to what was shown, so being written is not
         // enough to have it converted.
         platform::DrawPixel(screen, 3, 30, 4);
         platform::DrawPixel(screen, 3, 30, 0);
       },
       0, 3, 30, 1000u},
      {"drawn", [&] { platform::DrawPixel(screen, 7, 40, 5); }, 1, 7, 40, 1005u},
      {"cleared", [&] { screen.Clear(); }, 1, 7, 40, 1000u},
      {"a picture blitted", [&] { platform::Blit(screen, 0, 100, *picture); }, 0, 0, 100, 1000u},
      {"the picture with one pixel changed, blitted again",
       [&] {
         // Row 5 of the picture lands on screen row 100 + 5 = 105. The other seven rows are
         // blitted again with equal content and do not count.
         platform::DrawPixel(*picture, 9, 5, 6);
         platform::Blit(screen, 0, 100, *picture);
       },
       1, 9, 105, 1006u},
  };
  for (const auto& step : steps) {
    step.write();
    ASSERT_TRUE(presenter.Present(screen)) << step.what;
    EXPECT_EQ(presenter.ConvertedRows(), step.converted) << step.what;
    EXPECT_EQ(window.At(step.x, step.y), step.shown) << step.what;
  }
}

TEST(Presenter, WaitsWhileTheScreenIsLocked) {
  Screen screen;
  Window window(640, 480);
  Presenter presenter;
  presenter.Reset(window.View(), window.colours);
  screen.Lock();
  platform::DrawPixel(screen, 1, 1, 9);
  EXPECT_FALSE(presenter.Present(screen));
  // No picture has been taken yet, but the buffer already holds colour 0 instead of its initial 0.
  EXPECT_EQ(window.At(1, 1), 1000u);
  screen.Unlock();
  // A refused Present loses nothing: the pixel drawn under the lock arrives with the next one.
  EXPECT_TRUE(presenter.Present(screen));
  EXPECT_EQ(window.At(1, 1), 1009u);
}

TEST(Presenter, ScalesByWholeMultiplesAndLetterboxes) {
  Screen screen;
  platform::DrawPixel(screen, 0, 0, 9);
  platform::DrawPixel(screen, 639, 479, 12);
  Window window(1300, 1000);
  // Filled with a value outside the palette, so the border checks below prove that the border is
  // really written.
  std::fill(window.pixels.begin(), window.pixels.end(), 7u);
  Presenter presenter;
  presenter.Reset(window.View(), window.colours);
  ASSERT_TRUE(presenter.Present(screen));
  EXPECT_EQ(window.At(0, 0), 1000u);  // border cleared to colour 0
  EXPECT_EQ(window.At(10, 20), 1009u);
  EXPECT_EQ(window.At(11, 21), 1009u);
  EXPECT_EQ(window.At(12, 20), 1000u);
  // Screen pixel (639, 479) covers window columns 1288 to 1289 and rows 978 to 979, since 10 + 639
  // * 2 = 1288 and 20 + 479 * 2 = 978.
  EXPECT_EQ(window.At(1289, 979), 1012u);
  EXPECT_EQ(window.At(1290, 979), 1000u);
}

TEST(Presenter, ASmallerWindowIsCroppedSafely) {
  Screen screen;
  platform::DrawPixel(screen, 160, 120, 9);
  Window window(320, 240);
  Presenter presenter;
  presenter.Reset(window.View(), window.colours);
  ASSERT_TRUE(presenter.Present(screen));
  // The picture is centred: its pixel (160, 120) lands on the window's (0, 0).
  EXPECT_EQ(window.At(0, 0), 1009u);
  // Centring cuts (640 - 320) / 2 = 160 columns and (480 - 240) / 2 = 120 rows, so this pixel
  // lands on window pixel (1, 1). Rectangles are in window pixels.
  platform::DrawPixel(screen, 161, 121, 4);
  ASSERT_TRUE(presenter.Present(screen));
  ASSERT_EQ(presenter.ChangedRects().size(), 1u);
  EXPECT_EQ(presenter.ChangedRects()[0].x, 1);
  EXPECT_EQ(presenter.ChangedRects()[0].w, 1);
  EXPECT_EQ(window.At(1, 1), 1004u);
  // A change wholly outside the window shows nothing.
  platform::DrawPixel(screen, 5, 121, 4);
  // Present still returns true: the result says that the screen was taken, not that anything
  // visible changed.
  ASSERT_TRUE(presenter.Present(screen));
  EXPECT_TRUE(presenter.ChangedRects().empty());
}

// What is converted and sent is the columns from each row's first change to its last, a run of
// rows as one rectangle; what else the rectangle spans must still be what was shown.
TEST(Presenter, SendsOnlyTheColumnsThatChanged) {
  // An expected rectangle in window pixels, borders and scale included: at scale 2, screen pixel
  // (5, 6) gives x = 10 + 5 * 2 = 20, y = 20 + 6 * 2 = 32 and a size of 2 by 2.
  struct Rect {
    int x, y, w, h;
  };
  const struct {
    const char* what;
    int windowWidth, windowHeight;
    std::function<void(Screen&)> draw;
    std::vector<Rect> rects;
  } kCases[] = {
      {"a pixel",
       640,
       480,
       [](Screen& s) { platform::DrawPixel(s, 300, 50, 4); },
       {{300, 50, 1, 1}}},
      {"a caret",
       640,
       480,
       [](Screen& s) {
         platform::DrawFilledBox(s, {100, 200}, {107, 215}, 4);
       },
       {{100, 200, 8, 16}}},
      {"two rows changed far apart, one run",
       640,
       480,
       [](Screen& s) {
         // Neighbouring rows join into one rectangle that spans both changes: columns 10 to 600,
         // so 591 wide, although each row changed in one pixel only.
         platform::DrawPixel(s, 10, 60, 4);
         platform::DrawPixel(s, 600, 61, 5);
       },
       {{10, 60, 591, 2}}},
      {"a row's first and last columns",
       640,
       480,
       [](Screen& s) {
         platform::DrawPixel(s, 0, 70, 4);
         platform::DrawPixel(s, 639, 70, 4);
       },
       {{0, 70, 640, 1}}},
      {"rows apart, two runs",
       640,
       480,
       [](Screen& s) {
         // The untouched row 81 between them keeps the two changes in separate rectangles.
         platform::DrawPixel(s, 20, 80, 4);
         platform::DrawPixel(s, 30, 82, 4);
       },
       {{20, 80, 1, 1}, {30, 82, 1, 1}}},
      {"scaled by 2",
       1300,
       1000,
       [](Screen& s) { platform::DrawPixel(s, 5, 6, 4); },
       {{20, 32, 2, 2}}},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.what);
    Screen screen;
    // Something shown already, in the columns the changes leave alone.
    platform::DrawFilledBox(screen, {0, 40}, {639, 99}, 9);
    Window window(c.windowWidth, c.windowHeight);
    Presenter presenter;
    presenter.Reset(window.View(), window.colours);
    ASSERT_TRUE(presenter.Present(screen));
    c.draw(screen);
    ASSERT_TRUE(presenter.Present(screen));
    const auto& rects = presenter.ChangedRects();
    // This has to stop the test on a mismatch, because the loop below indexes both lists with the
    // same i.
    ASSERT_EQ(rects.size(), c.rects.size());
    for (std::size_t i = 0; i < rects.size(); ++i) {
      EXPECT_EQ(rects[i].x, c.rects[i].x) << i;
      EXPECT_EQ(rects[i].y, c.rects[i].y) << i;
      EXPECT_EQ(rects[i].w, c.rects[i].w) << i;
      EXPECT_EQ(rects[i].h, c.rects[i].h) << i;
    }
    // The window holds the screen through its palette, pixel for pixel.
    const Layout layout = presenter.GetLayout();
    // Comparing the whole window also catches stale pixels inside a rectangle where nothing
    // changed, and damage outside it. Where ToScreen returns false the pixel is border and must be
    // colour 0.
    for (int y = 0; y < c.windowHeight; ++y) {
      for (int x = 0; x < c.windowWidth; ++x) {
        int sx = 0, sy = 0;
        const std::uint32_t expected =
            layout.ToScreen(x, y, sx, sy) ? 1000u + std::as_const(screen).Row(sy)[sx] : 1000u;
        ASSERT_EQ(window.At(x, y), expected) << x << "," << y;
      }
    }
  }
}

}  // namespace
