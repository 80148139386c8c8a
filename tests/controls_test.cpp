#include "controls/controls.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>

#include "fontfile/font_preview.h"
#include "platform/headless.h"
#include "test_support.h"

namespace {

using platform::Colour;
using testing_support::Ascii;

// Headless services, solid-block glyphs (so a caption's cells are easy to see), fresh text
// field memory, and a 4-filled target image standing at screen (20, 60) as the dialog does.
class ControlsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    savedFont_ = platform::ScreenFont();
    platform::ScreenFont().fill(0xFF);
    controls::TextFieldState() = controls::TextFieldMemory{};
    target_ = platform::CreateImage(600, 400);
    platform::DrawFilledBox(*target_, {0, 0}, {599, 399}, 4);
  }
  void TearDown() override { platform::ScreenFont() = savedFont_; }
  Colour At(int x, int y) const { return target_->At(x, y); }

  static constexpr int kOriginX = 20;
  static constexpr int kOriginY = 60;
  platform::GlyphTable savedFont_{};
  platform::HeadlessServices services_;
  platform::ServicesScope scope_{services_};
  std::unique_ptr<platform::Image> target_;
};

// ---- PushButton: at (500, 350) of the target, 80×16, so screen columns 520-599, rows 410-425.

TEST_F(ControlsTest, PushButtonHitBoundsAndOutline) {
  struct Case {
    const char* name;
    int x, y, buttons;
    int want;
    Colour outline;
  };
  const Case cases[] = {
      {"inside, button up", 540, 415, 0, 0, 11},   {"inside, button down", 540, 415, 1, 1, 11},
      {"outside, button down", 540, 430, 1, 0, 7}, {"first column and row", 520, 410, 1, 1, 11},
      {"last column and row", 599, 425, 1, 1, 11}, {"one column right", 600, 415, 1, 0, 7},
      {"one row below", 540, 426, 1, 0, 7},        {"one column left", 519, 415, 1, 0, 7},
      {"right button only", 540, 415, 2, 0, 11},   {"no pointer", -1, -1, -1, 0, 7},
  };
  for (const auto& c : cases) {
    services_.SetMouse(c.x, c.y, c.buttons);
    if (c.x < 0) services_.SetNoPointer();
    EXPECT_EQ(controls::PushButton(*target_, 500, 350, 80, 16, kOriginX, kOriginY, "OK"), c.want)
        << c.name;
    EXPECT_EQ(At(500, 350), c.outline) << c.name;
    EXPECT_EQ(At(579, 360), c.outline) << c.name;
  }
}

TEST_F(ControlsTest, PushButtonHitsSixteenRowsWhateverItsHeight) {
  services_.SetMouse(540, 60 + 350 + 16, 1);  // drawn inside a 20-row button, but row 16
  EXPECT_EQ(controls::PushButton(*target_, 500, 350, 80, 20, kOriginX, kOriginY, ""), 0);
  services_.SetMouse(540, 60 + 350 + 15, 1);
  EXPECT_EQ(controls::PushButton(*target_, 500, 350, 80, 20, kOriginX, kOriginY, ""), 1);
}

TEST_F(ControlsTest, PushButtonIsLevelTriggered) {
  services_.SetMouse(300, 300, 1);  // pressed elsewhere
  EXPECT_EQ(controls::PushButton(*target_, 500, 350, 80, 16, kOriginX, kOriginY, "OK"), 0);
  services_.SetMouse(540, 415, 1);  // dragged on while held
  for (int frame = 0; frame < 3; ++frame) {
    EXPECT_EQ(controls::PushButton(*target_, 500, 350, 80, 16, kOriginX, kOriginY, "OK"), 1);
  }
}

TEST_F(ControlsTest, PushButtonDrawsOpaquelyWithTheCaptionCutAtItsEdges) {
  services_.SetNoPointer();
  // Ten solid cells: 80 columns of caption from column 2 on, cut at the right edge.
  controls::PushButton(*target_, 500, 350, 80, 16, kOriginX, kOriginY, "0123456789");
  EXPECT_EQ(Ascii(*target_, 499, 349, 6, 4), "444444\n477777\n47....\n47.###");
  // The glyphs' rows 13 cover the outline's bottom row; rows 14 and 15 fall outside.
  EXPECT_EQ(Ascii(*target_, 499, 364, 6, 2), "47.###\n477###");
  EXPECT_EQ(Ascii(*target_, 576, 365, 5, 2), "####4\n44444");
  EXPECT_EQ(At(580, 352), 4);  // nothing right of the button
}

TEST_F(ControlsTest, PushButtonWithoutAnImageDrawsNothingButStillReports) {
  services_.SetMouse(540, 415, 1);
  EXPECT_EQ(controls::PushButton(*target_, 500, 350, 80, 0, kOriginX, kOriginY, "OK"), 1);
  EXPECT_EQ(At(500, 350), 4);
}

// ---- ScrollBar: drawn at (0, 0) of a 20×300 image standing at screen (100, 50).

class ScrollBarTest : public ControlsTest {
 protected:
  int Run(int visible, int total, int first, int h = 300) {
    bar_ = platform::CreateImage(20, h);
    return controls::ScrollBar(*bar_, 0, 0, 20, h, 100, 50, visible, total, first);
  }
  // The thumb's rows as "first-last" by its fill in column 1; "" when none.
  std::string ThumbRows() const {
    int first = -1, last = -1;
    for (int y = 20; y < bar_->Height() - 20; ++y) {
      const Colour c = bar_->At(1, y);
      if (c == 1 || c == 9) {
        if (first < 0) first = y;
        last = y;
      }
    }
    return first < 0 ? "" : std::to_string(first) + "-" + std::to_string(last);
  }
  std::unique_ptr<platform::Image> bar_;
};

TEST_F(ScrollBarTest, ThumbLengthAndOffsetRoundHalfToEven) {
  services_.SetNoPointer();
  struct Case {
    const char* name;
    int visible, total, first;
    const char* rows;
  };
  const Case cases[] = {
      {"worked example: L 117, O 143", 18, 40, 22, "163-279"},
      {"whole list visible", 18, 18, 0, "20-279"},
      {"58.5 rounds to 58", 18, 80, 0, "20-77"},
      {"offset 19.5 rounds to 20", 18, 40, 3, "40-156"},
      {"offset 6.5 rounds to 6", 18, 40, 1, "26-142"},
      {"empty list has no thumb", 0, 0, 0, ""},
  };
  for (const auto& c : cases) {
    Run(c.visible, c.total, c.first);
    EXPECT_EQ(ThumbRows(), c.rows) << c.name;
  }
}

TEST_F(ScrollBarTest, HitTestsAndColours) {
  // Screen rows: up arrow 50-69, thumb (18/40 at 22) 213-329, down arrow 330-349.
  struct Case {
    const char* name;
    int x, y, buttons, want;
    Colour upBox, upChevron, thumbFill, thumbOutline, downBox, downChevron;
  };
  const Case cases[] = {
      {"nothing", 300, 300, 1, 0, 7, 7, 1, 7, 7, 7},
      {"hover up", 110, 55, 0, 0, 11, 15, 1, 7, 7, 7},
      {"hold up", 110, 55, 1, -1, 12, 15, 1, 7, 7, 7},
      {"hold up on the frame column 0", 100, 69, 1, -1, 12, 15, 1, 7, 7, 7},
      {"hold down on the frame column 19", 119, 349, 1, 1, 7, 7, 1, 7, 12, 15},
      {"one column right of the bar", 120, 349, 1, 0, 7, 7, 1, 7, 7, 7},
      {"hover thumb", 110, 250, 0, 0, 7, 7, 9, 11, 7, 7},
      {"hold thumb", 110, 250, 1, 0, 7, 7, 9, 4, 7, 7},
      {"hold track above the thumb", 110, 100, 1, 0, 7, 7, 1, 7, 7, 7},
      {"hover down", 110, 340, 0, 0, 7, 7, 1, 7, 11, 15},
      {"no pointer", -1, -1, -1, 0, 7, 7, 1, 7, 7, 7},
  };
  for (const auto& c : cases) {
    services_.SetMouse(c.x, c.y, c.buttons);
    if (c.x < 0) services_.SetNoPointer();
    EXPECT_EQ(Run(18, 40, 22), c.want) << c.name;
    EXPECT_EQ(bar_->At(1, 0), c.upBox) << c.name;
    EXPECT_EQ(bar_->At(9, 5), c.upChevron) << c.name;
    EXPECT_EQ(bar_->At(1, 200), c.thumbFill) << c.name;
    EXPECT_EQ(bar_->At(3, 200), c.thumbOutline) << c.name;
    EXPECT_EQ(bar_->At(1, 280), c.downBox) << c.name;
    EXPECT_EQ(bar_->At(9, 295), c.downChevron) << c.name;
    EXPECT_EQ(bar_->At(0, 299), 7) << c.name;  // the frame's bottom edge stays visible
    EXPECT_EQ(bar_->At(1, 299), 7) << c.name;
  }
}

TEST_F(ScrollBarTest, EmptyListStillScrollsAndHitsNoThumb) {
  services_.SetMouse(110, 200, 1);
  EXPECT_EQ(Run(0, 0, 0), 0);
  EXPECT_EQ(bar_->At(3, 200), 0);
  services_.SetMouse(110, 345, 1);
  EXPECT_EQ(Run(0, 0, 0), 1);
}

TEST_F(ScrollBarTest, SharesBeyondIntAreHeldAtItsEnds) {
  services_.SetNoPointer();
  struct Case {
    const char* name;
    int visible, total, first;
    const char* rows;
  };
  // 260 · INT_MAX / 1 and the like do not fit an int: the thumb is held far off the track.
  const Case cases[] = {
      {"first index far past the count", 1, 1, INT_MAX, ""},
      {"first index far before the start", 1, 1, INT_MIN, ""},
      {"more visible than an int of track", INT_MAX, 1, 0, "20-279"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Run(c.visible, c.total, c.first), 0) << c.name;
    EXPECT_EQ(ThumbRows(), c.rows) << c.name;
  }
  services_.SetMouse(110, 340, 1);
  EXPECT_EQ(Run(1, 1, INT_MAX), 1);  // the arrows still work
}

// The edges of every area to the row: 18 of 40 at index 2 put the thumb on screen rows 83-199
// (offset 13, length 117) between the up arrow's 50-69 and the down arrow's 330-349.
TEST_F(ScrollBarTest, HitRowsEndExactlyAtEachAreasEdge) {
  struct Case {
    const char* name;
    int y, want;
    Colour thumbFill;
  };
  const Case cases[] = {
      {"up arrow's last row", 69, -1, 1},       {"track under the up arrow", 70, 0, 1},
      {"one row above the thumb", 82, 0, 1},    {"thumb's first row", 83, 0, 9},
      {"thumb's last row", 199, 0, 9},          {"one row below the thumb", 200, 0, 1},
      {"track over the down arrow", 329, 0, 1}, {"down arrow's first row", 330, 1, 1},
  };
  for (const auto& c : cases) {
    services_.SetMouse(110, c.y, 1);
    EXPECT_EQ(Run(18, 40, 2), c.want) << c.name;
    EXPECT_EQ(bar_->At(1, 100), c.thumbFill) << c.name;
  }
}

// The arrows' picture: the frame, the boxes (the down box one row short of the frame's bottom)
// and the chevrons, apex (9, 5) up and (9, h - 5) down; '7' light grey, '1' the thumb.
TEST_F(ScrollBarTest, ArrowsAreDrawnToThePixel) {
  services_.SetNoPointer();
  Run(18, 40, 22);
  // Rows 0-21: the up arrow and the track's first rows.
  EXPECT_EQ(Ascii(*bar_, 0, 0, 20, 22),
            "77777777777777777777\n"
            "77................77\n"
            "77................77\n"
            "77................77\n"
            "77................77\n"
            "77.......7........77\n"
            "77.......77.......77\n"
            "77......7.7.......77\n"
            "77......7..7......77\n"
            "77.....7...7......77\n"
            "77.....7....7.....77\n"
            "77....7.....7.....77\n"
            "77....7......7....77\n"
            "77...7.......7....77\n"
            "77...7........7...77\n"
            "77..7.........7...77\n"
            "77................77\n"
            "77................77\n"
            "77................77\n"
            "77777777777777777777\n"
            "7..................7\n"
            "7..................7");
  // Rows 276-299: the thumb's end (outline to row 277), the down arrow and the frame's bottom.
  EXPECT_EQ(Ascii(*bar_, 0, 276, 20, 24),
            "71171111111111117117\n"
            "71177777777777777117\n"
            "71111111111111111117\n"
            "71111111111111111117\n"
            "77777777777777777777\n"
            "77................77\n"
            "77................77\n"
            "77................77\n"
            "77................77\n"
            "77..7.........7...77\n"
            "77...7........7...77\n"
            "77...7.......7....77\n"
            "77....7......7....77\n"
            "77....7.....7.....77\n"
            "77.....7....7.....77\n"
            "77.....7...7......77\n"
            "77......7..7......77\n"
            "77......7.7.......77\n"
            "77.......77.......77\n"
            "77.......7........77\n"
            "77................77\n"
            "77................77\n"
            "77777777777777777777\n"
            "77777777777777777777");
}

// ---- FileList: at (10, 30) of the target, 300×300: screen columns 30-329, rows 90-389.

class FileListTest : public ControlsTest {
 protected:
  void SetUp() override {
    ControlsTest::SetUp();
    for (int i = 0; i < 40; ++i) names_.push_back("n" + std::to_string(i));
  }
  std::string Run(int count, int& first) {
    return controls::FileList(*target_, 10, 30, 300, 300, kOriginX, kOriginY, names_, count, first);
  }
  std::vector<std::string> names_;
};

TEST_F(FileListTest, DrawsEighteenRowsSixteenApart) {
  services_.SetNoPointer();
  int first = 0;
  EXPECT_EQ(Run(40, first), "");
  for (int i = 0; i < 18; ++i) {
    EXPECT_EQ(At(12, 30 + 16 * i + 2), 7) << "row " << i;
    EXPECT_EQ(At(12, 30 + 16 * i + 17), 7) << "row " << i;
  }
  for (int y = 30 + 290; y <= 30 + 298; ++y) EXPECT_EQ(At(12, y), 0) << y;
  EXPECT_EQ(At(10, 30), 7);  // outline
  EXPECT_EQ(At(11, 32), 0);  // column 1 stays empty
  EXPECT_EQ(At(309, 329), 7);
}

TEST_F(FileListTest, RowHitBounds) {
  struct Case {
    const char* name;
    int x, y;
    std::string want;
  };
  const Case cases[] = {
      {"first text column", 32, 92, "n0"},
      {"last text column", 309, 92, "n0"},
      {"column 1", 31, 92, ""},
      {"first bar column", 310, 92, ""},
      {"row 0's last pixel row", 40, 107, "n0"},
      {"row 1's first pixel row", 40, 108, "n1"},
      {"above row 0", 40, 91, ""},
      {"last row", 40, 90 + 16 * 17 + 17, "n17"},
      {"below the last row", 40, 380, ""},
  };
  for (const auto& c : cases) {
    int first = 0;
    services_.SetMouse(c.x, c.y, 1);
    EXPECT_EQ(Run(40, first), c.want) << c.name;
  }
}

TEST_F(FileListTest, HighlightAndResultFollowThePointer) {
  int first = 0;
  services_.SetMouse(40, 90 + 16 * 3 + 5, 0);
  EXPECT_EQ(Run(40, first), "");  // hover only
  EXPECT_EQ(At(12, 30 + 16 * 3 + 2), 11);
  EXPECT_EQ(At(12, 30 + 16 * 2 + 2), 7);
  for (int row = 3; row < 6; ++row) {
    services_.SetMouse(40, 90 + 16 * row + 5, 1);
    EXPECT_EQ(Run(40, first), "n" + std::to_string(row));
  }
}

TEST_F(FileListTest, ScrollsOneEntryPerFrameAndClampsAtBothEnds) {
  int first = 0;
  services_.SetMouse(320, 95, 1);  // up arrow
  Run(40, first);
  EXPECT_EQ(first, 0);
  services_.SetMouse(320, 385, 1);  // down arrow
  for (int frame = 1; frame <= 30; ++frame) {
    Run(40, first);
    EXPECT_EQ(first, std::min(frame, 22)) << frame;
  }
  services_.SetMouse(40, 92, 1);
  EXPECT_EQ(Run(40, first), "n22");  // rows show from the new first index
  int big = 1000;
  services_.SetNoPointer();
  Run(40, big);
  EXPECT_EQ(big, 22);
  int negative = -5;
  Run(40, negative);
  EXPECT_EQ(negative, 0);
  int huge = INT_MAX;
  services_.SetMouse(320, 385, 1);  // a down step on top of the largest index
  Run(40, huge);
  EXPECT_EQ(huge, 22);
}

TEST_F(FileListTest, ThumbLagsOneStepBehindTheRows) {
  int first = 21;
  services_.SetMouse(320, 385, 1);
  Run(40, first);
  EXPECT_EQ(first, 22);
  // Drawn for index 21: offset round(260*21/40) = 136.5 -> 136, so the thumb starts at row 156.
  EXPECT_EQ(At(10 + 281, 30 + 156), 1);
  EXPECT_EQ(At(10 + 281, 30 + 155), 0);
}

TEST_F(FileListTest, AnOriginAtTheEndOfIntStaysDefined) {
  services_.SetMouse(40, 92, 1);
  int first = 0;
  EXPECT_EQ(
      controls::FileList(*target_, 10, 30, 300, 300, INT_MAX - 5, INT_MAX - 5, names_, 40, first),
      "");
  EXPECT_EQ(first, 0);
  EXPECT_EQ(At(12, 32), 7);  // the rows are drawn as anywhere else
}

TEST_F(FileListTest, FewOrNoNames) {
  services_.SetMouse(40, 90 + 16 * 5 + 5, 1);
  int first = 7;
  EXPECT_EQ(Run(3, first), "");  // only three rows exist
  EXPECT_EQ(first, 0);
  EXPECT_EQ(At(12, 30 + 16 * 2 + 2), 7);
  EXPECT_EQ(At(12, 30 + 16 * 3 + 2), 0);
  first = 0;
  EXPECT_EQ(Run(0, first), "");
  EXPECT_EQ(first, 0);
}

TEST_F(FileListTest, WithoutAnImageItStillScrollsAndPicks) {
  int first = 0;
  services_.SetMouse(40, 92, 1);
  EXPECT_EQ(controls::FileList(*target_, 10, 30, 0, 300, kOriginX, kOriginY, names_, 40, first),
            "");  // zero width: no text columns to hit
  EXPECT_EQ(At(10, 30), 4);
  services_.SetMouse(30, 385, 1);  // a 20-wide list is all bar
  controls::FileList(*target_, 10, 30, 20, 0, kOriginX, kOriginY, names_, 40, first);
  EXPECT_EQ(At(10, 30), 4);
}

// ---- TextField: at (10, 350) of the target, 400×20.

class TextFieldTest : public ControlsTest {
 protected:
  std::string Run(const std::string& text, const platform::KeyCode& key) {
    return controls::TextField(*target_, 10, 350, 400, 20, kOriginX, kOriginY, text, key);
  }
  // Starts from text with the caret at caret, as if earlier frames had left it there.
  void Given(const std::string& text, int caret) {
    controls::TextFieldState().rememberedText = text;
    controls::TextFieldState().caretPosition = caret;
  }
  int Caret() const { return controls::TextFieldState().caretPosition; }
};

TEST_F(TextFieldTest, KeyTable) {
  struct Case {
    const char* name;
    std::string text;
    int caret;
    platform::KeyCode key;
    std::string want;
    int wantCaret;
  };
  const std::string kTwoEscapes = platform::kEscapeKey + platform::kEscapeKey;
  const Case cases[] = {
      {"no key", "abc", 1, "", "abc", 1},
      {"type at the start", "bc", 0, "a", "abc", 1},
      {"type at the end", "ab", 2, "c", "abc", 3},
      {"backspace", "abc", 2, platform::kBackspaceKey, "ac", 1},
      {"backspace at 0", "abc", 0, platform::kBackspaceKey, "abc", 0},
      {"delete", "abc", 1, platform::kDeleteKey, "ac", 1},
      {"delete at the end", "abc", 3, platform::kDeleteKey, "abc", 3},
      {"left", "abc", 2, platform::kLeftKey, "abc", 1},
      {"left at 0", "abc", 0, platform::kLeftKey, "abc", 0},
      {"right", "abc", 1, platform::kRightKey, "abc", 2},
      {"right at the end", "abc", 3, platform::kRightKey, "abc", 3},
      {"home", "abc", 2, platform::kHomeKey, "abc", 0},
      {"end", "abc", 0, platform::kEndKey, "abc", 3},
      {"escape", "abc", 1, platform::kEscapeKey, "abc", 1},
      {"tab", "abc", 1, platform::kTabKey, "abc", 1},
      {"enter", "abc", 1, platform::kEnterKey, "abc", 1},
      {"up", "abc", 1, platform::kUpKey, "abc", 1},
      {"down", "abc", 1, platform::kDownKey, "abc", 1},
      {"page up", "abc", 1, platform::kPageUpKey, "abc", 1},
      {"page down", "abc", 1, platform::kPageDownKey, "abc", 1},
      {"insert", "abc", 1, platform::kInsertKey, "abc", 1},
      {"keypad 5", "abc", 1, platform::kKeypad5Key, "abc", 1},
      {"control byte inserted", "abc", 1, "\x01",
       "a\x01"
       "bc",
       2},
      {"close code inserted whole", "ab", 1, platform::kCloseKey, "a" + platform::kCloseKey + "b",
       2},
      {"function key inserted whole", "", 0, platform::ExtendedKey(';'), platform::ExtendedKey(';'),
       1},
      {"two-byte escape is not escape", "", 0, kTwoEscapes, kTwoEscapes, 1},
  };
  for (const auto& c : cases) {
    Given(c.text, c.caret);
    EXPECT_EQ(Run(c.text, c.key), c.want) << c.name;
    EXPECT_EQ(Caret(), c.wantCaret) << c.name;
  }
}

TEST_F(TextFieldTest, AReplacedTextPutsTheCaretAtItsEndBeforeTheKey) {
  Given("abc", 1);
  EXPECT_EQ(Run("hello", "!"), "hello!");
  EXPECT_EQ(Caret(), 6);
  EXPECT_EQ(Run("hello!", ""), "hello!");  // the same text passed back keeps the caret
  EXPECT_EQ(Caret(), 6);
  EXPECT_EQ(Run("hello!", platform::kLeftKey), "hello!");
  EXPECT_EQ(Run("hello!", "x"), "hellox!");
  EXPECT_EQ(Caret(), 6);
}

TEST_F(TextFieldTest, DrawsTextAndCaret) {
  Given("", 0);
  Run("ab", platform::kLeftKey);  // caret at 1
  // Outline 7, text cells from column 2, caret 10 over the text at columns 10-11.
  EXPECT_EQ(At(10, 350), 7);
  EXPECT_EQ(At(11, 352), 0);
  EXPECT_EQ(At(12, 352), 15);
  EXPECT_EQ(At(20, 352), 10);
  EXPECT_EQ(At(21, 367), 10);
  EXPECT_EQ(At(22, 352), 15);
  EXPECT_EQ(At(28, 352), 0);  // past the text
  EXPECT_EQ(At(409, 369), 7);
  EXPECT_EQ(At(410, 352), 4);
}

TEST_F(TextFieldTest, FortyNineCharactersFitAndTheCaretIsCutFromFifty) {
  const std::string text(50, 'x');
  Run(text, "");
  EXPECT_EQ(At(10 + 2 + 8 * 49 + 5, 355), 15);  // 50th character: its first 6 columns
  EXPECT_EQ(At(10 + 399, 355), 15);             // drawn over the outline's right column
  EXPECT_EQ(Caret(), 50);
  EXPECT_EQ(At(10 + 398, 352), 15);  // caret at 402 is outside the field
  Given(text, 49);
  Run(text, "");
  // The blink flips only after 0.2 s, so the caret is still in its shown phase.
  EXPECT_EQ(At(10 + 2 + 8 * 49, 352), 10);
}

TEST_F(TextFieldTest, CaretBlinksOnTheClockAtMostOnceACall) {
  auto shown = [&] {
    Run("", "");
    return At(12, 352) == 10;
  };
  EXPECT_TRUE(shown());  // the first call of the run shows it
  services_.AdvanceClock(0.199);
  EXPECT_TRUE(shown());  // not yet more than 0.2 s
  services_.AdvanceClock(0.002);
  EXPECT_FALSE(shown());
  services_.AdvanceClock(0.1);
  EXPECT_FALSE(shown());
  services_.AdvanceClock(10.0);
  EXPECT_TRUE(shown());  // one flip, however long the pause
  EXPECT_TRUE(shown());  // and the phase starts again from that call
}

// Readings below 0.5 s hold 0.2 s to the last bit: 0.2 and 0.4 are exactly 0.2 s apart.
TEST_F(TextFieldTest, TheCaretHoldsItsPhaseAtExactlyAFifthOfASecond) {
  auto shownAt = [&](double t) {
    services_.AdvanceClock(t - services_.Seconds());
    EXPECT_EQ(services_.Seconds(), t);
    Run("", "");
    return At(12, 352) == 10;
  };
  services_.AdvanceClock(-services_.Seconds());
  EXPECT_TRUE(shownAt(0.2));
  EXPECT_TRUE(shownAt(0.4));  // exactly 0.2 s: no flip
  EXPECT_FALSE(shownAt(std::nextafter(0.4, 1.0)));
}

TEST_F(TextFieldTest, WithoutAnImageItStillEditsAndBlinks) {
  Given("ab", 2);
  EXPECT_EQ(controls::TextField(*target_, 10, 350, 0, 20, kOriginX, kOriginY, "ab", "c"), "abc");
  EXPECT_EQ(At(10, 350), 4);
  EXPECT_TRUE(controls::TextFieldState().visible);
  services_.AdvanceClock(0.3);
  controls::TextField(*target_, 10, 350, 0, 20, kOriginX, kOriginY, "abc", "");
  EXPECT_FALSE(controls::TextFieldState().visible);  // flipped on this call, as with an image
  services_.AdvanceClock(0.3);
  EXPECT_FALSE(Run("abc", "").empty());
  EXPECT_EQ(At(10 + 2 + 8 * 3, 352), 10);  // and the next drawn frame shows the phase it reached
}

}  // namespace

namespace {

// Every control, with no memory for its private image: nothing drawn anywhere, the outcome
// still reported.
class NoMemoryTest : public ControlsTest {
 protected:
  void TearDown() override {
    platform::SetImageBudgetForTesting(-1);
    ControlsTest::TearDown();
  }
  bool TargetUntouched() const {
    for (int y = 0; y < 400; ++y) {
      for (int x = 0; x < 600; ++x) {
        if (At(x, y) != 4) return false;
      }
    }
    return true;
  }
};

TEST_F(NoMemoryTest, ControlsDrawNothingAndStillReport) {
  std::vector<std::string> names = {"a", "b", "c"};
  platform::SetImageBudgetForTesting(0);
  services_.SetMouse(540, 415, 1);
  EXPECT_EQ(controls::PushButton(*target_, 500, 350, 80, 16, kOriginX, kOriginY, "OK"), 1);
  services_.SetMouse(320, 385, 1);
  EXPECT_EQ(controls::ScrollBar(*target_, 290, 30, 20, 300, kOriginX, kOriginY, 3, 3, 0), 1);
  services_.SetMouse(40, 90 + 16 + 5, 1);
  int first = 0;
  EXPECT_EQ(controls::FileList(*target_, 10, 30, 300, 300, kOriginX, kOriginY, names, 3, first),
            "b");
  EXPECT_EQ(controls::TextField(*target_, 10, 350, 400, 20, kOriginX, kOriginY, "ab", "c"), "abc");
  fontfile::FontPreview(*target_, 320, 30, 270, 300, kOriginX, kOriginY, "fonts/", "x");
  EXPECT_TRUE(TargetUntouched());
}

}  // namespace
