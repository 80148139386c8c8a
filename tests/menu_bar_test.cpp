/*
 * Checks the menu bar's layout, hit testing and drawing by reading pixels back from a headless
 * screen. The fixture builds a two-entry bar, and the tests feed MenuBarUpdate a pointer position
 * and a button mask, then look at the returned entry number or at the screen. The screen font is
 * state outside the fixture, so it is saved before a test and put back after it.
 */
#include "app/menu_bar.h"

#include <gtest/gtest.h>

#include "app/program.h"
#include "platform/headless.h"
#include "test_support.h"

namespace {

class MenuBarTest : public ::testing::Test {
 protected:
  void SetUp() override {
    saved_ = platform::ScreenFont();
    // Every glyph a solid block, so caption pixels are easy to find.
    platform::ScreenFont().fill(0xFF);
    app::MenuBarInit(bar_, app::kOpenCaption, 0, 16);
    app::MenuBarAppend(bar_, app::kSaveCaption);
  }
  void TearDown() override {
    app::MenuBarFree(bar_);
    platform::ScreenFont() = saved_;
  }
  platform::Colour At(int x, int y) { return services_.GetScreen().At(x, y); }

  platform::GlyphTable saved_{};
  platform::HeadlessServices services_;
  // Declared after services_, so it is destroyed first and the services outlive the scope made
  // from them.
  platform::ServicesScope scope_{services_};
  app::MenuBar bar_;
};

TEST_F(MenuBarTest, LayoutFollowsTheCaptionLengths) {
  const app::MenuItem& open = *bar_.firstItem;
  const app::MenuItem& save = *open.next;
  EXPECT_EQ(bar_.height, 20);
  EXPECT_EQ(open.left, 0);
  // The width is 7 characters of 8 pixels plus an 8-pixel margin on each side: 56 + 16 = 72. The
  // second entry has 9 characters: 72 + 16 = 88.
  EXPECT_EQ(open.width, 72);
  EXPECT_EQ(save.left, 72);
  EXPECT_EQ(save.width, 88);
  EXPECT_EQ(save.next, nullptr);
  app::MenuBar empty;
  app::MenuBarInit(empty, "", 0, 16);
  // An empty caption still makes an entry, as wide as its two margins.
  EXPECT_EQ(empty.firstItem->width, 16);
  app::MenuBarFree(empty);
  EXPECT_EQ(empty.firstItem, nullptr);
}

TEST_F(MenuBarTest, HitBoundsAndButtons) {
  struct Case {
    const char* name;
    int x, y, buttons;
    int want;
    platform::Colour openFill, saveFill;
  };
  // Entries count from 1, and -1 means nothing was picked. The highlight follows the pointer
  // alone, while a pick also needs button bit 1, so masks 2 and 4 light an entry but return -1. In
  // the last case a mask of -1 has that bit set, so the position must rule it out.
  const Case cases[] = {
      {"last column and row of entry 1", 71, 19, 1, 1, 3, 0},
      {"first column of entry 2", 72, 0, 1, 2, 0, 3},
      {"last pixel of entry 2", 159, 19, 1, 2, 0, 3},
      {"right of the bar", 160, 10, 1, -1, 0, 0},
      {"below the bar", 10, 20, 1, -1, 0, 0},
      {"hover without a button", 10, 10, 0, -1, 3, 0},
      {"right button alone", 10, 10, 2, -1, 3, 0},
      {"middle button alone", 100, 10, 4, -1, 0, 3},
      {"no pointer reads -1 everywhere", -1, -1, -1, -1, 0, 0},
  };
  for (const auto& c : cases) {
    // The cases share one bar, so an update must also erase the highlight the previous case left.
    EXPECT_EQ(app::MenuBarUpdate(bar_, c.x, c.y, c.buttons), c.want) << c.name;
    // Fill shows in the margin left of each caption.
    EXPECT_EQ(At(0, 0), c.openFill) << c.name;
    EXPECT_EQ(At(72 + 7, 19), c.saveFill) << c.name;
  }
}

TEST_F(MenuBarTest, CaptionsSitEightInAndTwoDown) {
  app::MenuBarUpdate(bar_, 10, 10, 0);
  // Entry 1: fill 3 at columns 0-7 and 64-71, glyph pixels (15) at 8-63, rows 2-17.
  EXPECT_EQ(testing_support::Ascii(services_.GetScreen(), 6, 1, 4, 3), "3333\n33##\n33##");
  EXPECT_EQ(At(63, 17), 15);
  EXPECT_EQ(At(64, 17), 3);
  EXPECT_EQ(At(63, 18), 3);
  // Entry 2 unhighlighted: glyphs at 80-151, fill 0 elsewhere.
  EXPECT_EQ(At(79, 2), 0);
  EXPECT_EQ(At(80, 2), 15);
  EXPECT_EQ(At(151, 17), 15);
  EXPECT_EQ(At(152, 17), 0);
}

TEST_F(MenuBarTest, EachEntryDrawsUnderItsOwnLockAndLeavesItReleased) {
  app::MenuBarUpdate(bar_, 10, 10, 1);
  EXPECT_EQ(services_.GetScreen().LockDepth(), 0);
  int rows = services_.GetScreen().TakeChangedRows([](int, const std::uint8_t*) {});
  EXPECT_EQ(rows, 480);  // the unlock marks every row
}

TEST_F(MenuBarTest, AnEmptyBarDrawsNothing) {
  app::MenuBar empty;
  // Takes the rows marked so far, so the count below covers only the update.
  services_.GetScreen().TakeChangedRows([](int, const std::uint8_t*) {});
  EXPECT_EQ(app::MenuBarUpdate(empty, 10, 10, 1), -1);
  EXPECT_EQ(services_.GetScreen().TakeChangedRows([](int, const std::uint8_t*) {}), 0);
}

}  // namespace
