// The browser's list, a control like the others: at (10, 30) of a target standing at screen
// (20, 60), 300×300, so its rows' text lies in screen columns 32-309, row i in screen rows
// 92 + 16i to 107 + 16i, its bar in columns 310-329: up arrow rows 90-109, track 110-369, down
// arrow 370-389.

#include <gtest/gtest.h>

#include "controls/controls.h"
#include "platform/headless.h"
#include "test_support.h"

namespace {

using controls::BrowseListOutcome;
using controls::BrowseListState;

constexpr int kTextX = 40;
int RowY(int i) { return 92 + 16 * i + 5; }
constexpr int kBarX = 320;

class BrowseListTest : public ::testing::Test {
 protected:
  void SetUp() override {
    savedFont_ = platform::ScreenFont();
    // Every glyph lights its top row only, and "…" (0x85) is solid: the cut shows.
    platform::ScreenFont().fill(0);
    for (int g = 0; g < 256; ++g) platform::ScreenFont()[16 * g] = 0xFF;
    for (int r = 0; r < 16; ++r) platform::ScreenFont()[16 * 0x85 + r] = 0xFF;
    target_ = platform::CreateImage(600, 400);
    for (int i = 0; i < 100; ++i) names_.push_back("n" + std::to_string(i));
  }
  void TearDown() override { platform::ScreenFont() = savedFont_; }
  BrowseListOutcome Frame(const platform::KeyCode& key = {}) {
    const BrowseListOutcome outcome =
        controls::BrowseList(*target_, 10, 30, 300, 300, 20, 60, names_, state_, key);
    services_.Sleep(1);  // the frame ends, as in the dialog
    return outcome;
  }
  // The screen pixel, as the target holds it.
  platform::Colour At(int screenX, int screenY) const {
    return target_->At(screenX - 20, screenY - 60);
  }

  platform::GlyphTable savedFont_{};
  platform::HeadlessServices services_;
  platform::ServicesScope scope_{services_};
  std::unique_ptr<platform::Image> target_;
  std::vector<std::string> names_;
  BrowseListState state_;
};

TEST_F(BrowseListTest, KeysMoveTheMarkAndKeepItInView) {
  services_.SetNoPointer();
  struct Step {
    platform::KeyCode key;
    int mark, first;
  };
  using namespace platform;
  const Step steps[] = {
      {kUpKey, 0, 0},                                 // from nothing marked: the first name shown
      {kUpKey, 0, 0},                                 // the first stays the first
      {kDownKey, 1, 0},       {kPageDownKey, 19, 2},  // a page: 18 names; the mark at the bottom
      {kPageDownKey, 37, 20}, {kPageUpKey, 19, 19},   // at the top once above the rows
      {kDownKey, 20, 19},     {kPageDownKey, 38, 21},
      {kPageDownKey, 56, 39}, {kPageDownKey, 74, 57},
      {kPageDownKey, 92, 75}, {kPageDownKey, 99, 82},  // the last, the list at its end
      {kDownKey, 99, 82},     {"a", 99, 82},           // other keys leave it
  };
  for (const auto& step : steps) {
    const BrowseListOutcome outcome = Frame(step.key);
    EXPECT_EQ(state_.mark, step.mark) << state_.mark;
    EXPECT_EQ(state_.firstIndex, step.first) << state_.mark;
    EXPECT_EQ(outcome.keyed, step.key.size() == 2) << state_.mark;
  }
  // The marked row stands on blue; its neighbours do not.
  EXPECT_EQ(At(31, 92 + 16 * 17 + 8), platform::kBlue);
  EXPECT_EQ(At(31, 92 + 16 * 16 + 8), platform::kBlack);
  // From nothing marked in a scrolled list, the first name shown is the first chosen.
  state_ = {};
  state_.firstIndex = 40;
  Frame(kDownKey);
  EXPECT_EQ(state_.mark, 40);
}

TEST_F(BrowseListTest, TheWheelScrollsThreeNamesANotchOverTheListOnly) {
  struct Step {
    int x, y, notches;
    int first;
  };
  const Step steps[] = {
      {kTextX, RowY(3), -1, 3},                               // towards the user: down the list
      {kTextX, RowY(3), -2, 9}, {kBarX, 200, -1, 12},         // over the bar too
      {kTextX, RowY(3), 1, 9},  {400, 200, -5, 9},            // off the list: nothing
      {kTextX, RowY(3), 10, 0}, {kTextX, RowY(3), -100, 82},  // held at both ends
  };
  for (const auto& step : steps) {
    services_.SetMouse(step.x, step.y);
    services_.Wheel(step.notches);
    Frame();
    EXPECT_EQ(state_.firstIndex, step.first) << step.notches << " at " << step.x;
  }
  // The wheel moves the view, not the mark.
  EXPECT_EQ(state_.mark, -1);
}

TEST_F(BrowseListTest, TheTrackPagesOncePerPressAndTheArrowsStepWhileHeld) {
  services_.SetMouse(kBarX, 300, 1);  // below the thumb
  Frame();
  EXPECT_EQ(state_.firstIndex, 18);
  Frame();  // still held: no second page
  EXPECT_EQ(state_.firstIndex, 18);
  services_.SetMouse(kBarX, 300, 0);
  Frame();
  services_.SetMouse(kBarX, 115, 1);  // above the thumb, now a page down
  Frame();
  EXPECT_EQ(state_.firstIndex, 0);
  services_.SetMouse(kBarX, 380, 1);  // the down arrow: one name a frame while held
  for (int frame = 1; frame <= 5; ++frame) {
    Frame();
    EXPECT_EQ(state_.firstIndex, 0) << "the press began on the track";
  }
  services_.SetMouse(kBarX, 380, 0);
  Frame();
  services_.SetMouse(kBarX, 380, 1);
  for (int frame = 1; frame <= 5; ++frame) {
    Frame();
    EXPECT_EQ(state_.firstIndex, frame);
  }
}

// Held, the thumb stays under the pointer wherever it is dragged, the list following it, to
// either end and back; it goes on following outside the bar until the button is let go.
TEST_F(BrowseListTest, TheThumbFollowsThePointer) {
  for (std::size_t i = 100; i < 700; ++i) names_.push_back("n" + std::to_string(i));
  services_.SetNoPointer();
  Frame();
  // 700 names: the thumb is 10 rows long (round(260·18/700) = 7 is too short to take hold of).
  EXPECT_EQ(At(311, 110), platform::kBlue);
  EXPECT_EQ(At(311, 119), platform::kBlue);
  EXPECT_EQ(At(311, 120), platform::kBlack);
  services_.SetMouse(kBarX, 112, 1);
  Frame();
  struct Step {
    int x, y;
    const char* moved;  // '+' down the list, '-' up, '=' not
  };
  const Step steps[] = {{kBarX, 150, "+"}, {kBarX, 200, "+"}, {kBarX, 330, "+"},
                        {kBarX, 367, "+"}, {500, 400, "="},   {500, 600, "="},
                        {kBarX, 300, "-"}, {kBarX, 112, "-"}, {500, 40, "="}};
  for (const auto& step : steps) {
    const int before = state_.firstIndex;
    services_.SetMouse(step.x, step.y, 1);
    Frame();
    const char moved = state_.firstIndex > before ? '+' : state_.firstIndex < before ? '-' : '=';
    EXPECT_EQ(moved, *step.moved) << step.y;
    // The thumb lies under the pointer, hovered, wherever the pointer is on the bar.
    if (step.x == kBarX) {
      EXPECT_EQ(At(311, step.y), platform::kLightBlue) << step.y;
    }
  }
  EXPECT_EQ(At(311, 110), platform::kBlue);  // back at the top
  EXPECT_EQ(state_.firstIndex, 0);
  services_.SetMouse(kBarX, 600, 1);
  Frame();
  EXPECT_EQ(state_.firstIndex, 700 - 18);
  services_.SetMouse(kBarX, 600, 0);
  Frame();
  services_.SetMouse(kBarX, 200, 0);
  Frame();
  EXPECT_EQ(state_.firstIndex, 700 - 18);  // let go, it stays
}

TEST_F(BrowseListTest, APressOnARowHoldsItAndASecondSoonAfterIsADoubleClick) {
  services_.SetMouse(kTextX, RowY(2), 1);
  BrowseListOutcome outcome = Frame();
  EXPECT_EQ(outcome.held, 2);
  EXPECT_TRUE(outcome.pressed);
  EXPECT_FALSE(outcome.doubleClick);
  EXPECT_EQ(state_.mark, 2);
  services_.SetMouse(kTextX, RowY(3), 1);  // dragged on: the row under it, no new press
  outcome = Frame();
  EXPECT_EQ(outcome.held, 3);
  EXPECT_FALSE(outcome.pressed);
  services_.SetMouse(kTextX, RowY(3), 0);
  EXPECT_EQ(Frame().held, -1);
  services_.AdvanceClock(0.3);
  services_.SetMouse(kTextX, RowY(3), 1);  // the first press on row 3: row 2 was pressed before
  EXPECT_FALSE(Frame().doubleClick);
  services_.SetMouse(kTextX, RowY(3), 0);
  Frame();
  services_.AdvanceClock(0.3);
  services_.SetMouse(kTextX, RowY(3), 1);
  outcome = Frame();
  EXPECT_TRUE(outcome.pressed && outcome.doubleClick);
  services_.SetMouse(kTextX, RowY(3), 0);
  Frame();
  services_.SetMouse(kTextX, RowY(3), 1);  // a third press starts afresh
  EXPECT_FALSE(Frame().doubleClick);
  services_.SetMouse(kTextX, RowY(3), 0);
  Frame();
  services_.AdvanceClock(0.6);
  services_.SetMouse(kTextX, RowY(3), 1);
  EXPECT_FALSE(Frame().doubleClick);  // too late
}

// A button pressed off the list and brought onto it holds the rows under it, as the file list's
// does, but it is no press of theirs: nothing is opened by it. One pressed on the bar keeps off
// them.
TEST_F(BrowseListTest, AButtonPressedElsewhereHoldsRowsWithoutPressingThem) {
  services_.SetMouse(10, 10, 1);
  Frame();
  services_.SetMouse(kTextX, RowY(4), 1);
  BrowseListOutcome outcome = Frame();
  EXPECT_EQ(outcome.held, 4);
  EXPECT_FALSE(outcome.pressed);
  services_.SetMouse(kBarX, 300, 0);
  Frame();
  services_.SetMouse(kBarX, 300, 1);
  Frame();
  services_.SetMouse(kTextX, RowY(4), 1);
  EXPECT_EQ(Frame().held, -1);
}

// A name too long for its row ends in "…" in the row's last cell, before the bar; a folder's
// keeps its "/" after it.
TEST_F(BrowseListTest, ALongNameEndsInAnEllipsisBeforeTheBar) {
  names_ = {std::string(40, 'a'), std::string(40, 'b') + "/", std::string(34, 'c')};
  services_.SetNoPointer();
  Frame();
  auto cells = [&](int row) {
    std::string seen;
    for (int cell = 0; cell < 35; ++cell) {  // the 35th ends at column 311, in the bar
      const int x = 32 + 8 * cell, y = 92 + 16 * row;
      seen += At(x, y + 8) != 0 ? 'E' : At(x, y) != 0 ? 'a' : '.';
    }
    return seen;
  };
  EXPECT_EQ(cells(0), std::string(33, 'a') + "E.");
  EXPECT_EQ(cells(1), std::string(32, 'a') + "Ea.");
  EXPECT_EQ(cells(2), std::string(34, 'a') + ".");  // 34 fit whole
}

}  // namespace
