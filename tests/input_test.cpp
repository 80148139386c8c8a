#include <gtest/gtest.h>

#include <vector>

#include "platform/draw.h"
#include "platform/graphics_services.h"
#include "platform/headless.h"
#include "platform/palette.h"

namespace {

using platform::KeyQueue;
using platform::Screen;

// Collects the row numbers in the order the screen hands them over and ignores the pixel pointer.
// Some callers discard the result, just to start from an empty set of pending rows.
std::vector<int> ChangedRows(Screen& screen) {
  std::vector<int> rows;
  screen.TakeChangedRows([&](int y, const std::uint8_t*) { rows.push_back(y); });
  return rows;
}

// Every other test speaks in these names, so this one pins them to the keyboard's own codes.
TEST(KeyNames, AreTheControlBytesAndPcScanCodes) {
  using namespace platform;
  // The hex escapes end where they should because the letters after \xff (H, P, K and so on) are
  // not hex digits; a letter from A to F there would be absorbed into the escape.
  const std::pair<KeyCode, std::string> cases[] = {
      {kBackspaceKey, "\x08"}, {kTabKey, "\x09"},     {kEnterKey, "\x0d"},
      {kEscapeKey, "\x1b"},    {kUpKey, "\xffH"},     {kDownKey, "\xffP"},
      {kLeftKey, "\xffK"},     {kRightKey, "\xffM"},  {kHomeKey, "\xffG"},
      {kEndKey, "\xffO"},      {kPageUpKey, "\xffI"}, {kPageDownKey, "\xffQ"},
      {kInsertKey, "\xffR"},   {kDeleteKey, "\xffS"}, {kKeypad5Key, "\xffL"},
      {kCloseKey, "\xffk"},
  };
  for (const auto& [name, bytes] : cases) EXPECT_EQ(name, bytes);
}

TEST(KeyQueue, KeepsTheFifteenNewestInOrder) {
  KeyQueue queue;
  // Pushes a to t, one letter per entry. With room for fifteen, f to t remain.
  for (int i = 0; i < 20; ++i) queue.Push(std::string(1, static_cast<char>('a' + i)));
  EXPECT_EQ(queue.Size(), 15u);
  EXPECT_EQ(queue.Pop(), "f");  // a-e were dropped as the oldest
  // Removes g to s, so that t is the last entry; popping after that yields an empty string.
  for (int i = 0; i < 13; ++i) queue.Pop();
  EXPECT_EQ(queue.Pop(), "t");
  EXPECT_EQ(queue.Pop(), "");
  // Since an empty string is what Pop gives for an empty queue, pushing one must add nothing.
  queue.Push("");
  EXPECT_EQ(queue.Size(), 0u);
}

// A latch's polls over a script of events, polls and frame ends: '?' polls (its result is
// recorded), '|' ends the frame, any other letter is an event of act's.
struct LatchCase {
  const char* name;
  const char* script;
  std::vector<int> want;
};
template <typename Latch, typename Act>
void ExpectPolls(const std::vector<LatchCase>& cases, Act act) {
  for (const auto& c : cases) {
    Latch latch;
    std::vector<int> got;
    for (const char* s = c.script; *s; ++s) {
      if (*s == '?') {
        got.push_back(latch.Poll());
      } else if (*s == '|') {
        latch.EndFrame();
      } else {
        act(latch, *s);
      }
    }
    EXPECT_EQ(got, c.want) << c.name;
  }
}

TEST(ButtonLatch, ATapReachesEveryPollOfOneWholeFrame) {
  // 'p' press, 'r' release.
  ExpectPolls<platform::ButtonLatch>(
      {
          {"tap before the frame", "pr??|??|", {1, 1, 0, 0}},
          {"tap within the frame", "?pr??|??|??|", {0, 1, 1, 1, 1, 0, 0}},
          {"tap after the frame's last poll", "??pr|??|??|", {0, 0, 1, 1, 0, 0}},
          {"held over frames", "p??|??|r??|", {1, 1, 1, 1, 0, 0}},
          {"nothing", "??|??|", {0, 0, 0, 0}},
      },
      [](platform::ButtonLatch& latch, char event) {
        if (event == 'p') latch.Press(1);
        if (event == 'r') latch.Release(1);
      });
}

TEST(WheelLatch, EveryPollOfAFrameSeesTheTurnsBeforeItsFirstPoll) {
  // 'u' a notch away from the user, 'd' towards.
  ExpectPolls<platform::WheelLatch>(
      {
          {"a notch before the frame", "u??|??|", {1, 1, 0, 0}},
          {"a notch within the frame waits for the next", "?u??|??|", {0, 0, 0, 1, 1}},
          {"notches add up, both ways", "uuud??|", {2, 2}},
          {"turned after the frame's last poll", "??d|??|", {0, 0, -1, -1}},
          {"a frame that never polls keeps its turn", "u|??|", {1, 1}},
      },
      [](platform::WheelLatch& latch, char event) { latch.Turn(event == 'u' ? 1 : -1); });
  platform::WheelLatch spun;
  for (int i = 0; i < 100; ++i) spun.Turn(INT32_MAX);
  EXPECT_GT(spun.Poll(), 0);  // held far inside int, the right way round
}

// The headless backend scripts the wheel as the window delivers it: to every poll of the next
// frame, while there is a pointer.
TEST(Services, TheHeadlessWheelReachesEveryPollOfTheNextFrame) {
  platform::HeadlessServices services;
  services.SetMouse(5, 5);
  services.Wheel(-2);
  EXPECT_EQ(services.PollMouse().wheel, -2);
  EXPECT_EQ(services.PollMouse().wheel, -2);
  services.Sleep(1);
  EXPECT_EQ(services.PollMouse().wheel, 0);
  services.SetNoPointer();
  services.Wheel(1);
  EXPECT_EQ(services.PollMouse().wheel, -1);  // no pointer: every field -1
}

TEST(Screen, DrawingOutsideALockMarksOnlyTheRowsTouched) {
  Screen screen;
  ChangedRows(screen);
  // Both corners are inclusive, so y from 5 to 7 gives three rows.
  platform::DrawFilledBox(screen, {0, 5}, {10, 7}, 3);
  platform::DrawPixel(screen, 0, 479, 3);
  EXPECT_EQ(ChangedRows(screen), (std::vector<int>{5, 6, 7, 479}));
  EXPECT_TRUE(ChangedRows(screen).empty());
  platform::DrawPixel(screen, 0, 480, 3);  // off screen: nothing touched
  EXPECT_TRUE(ChangedRows(screen).empty());
}

// A dialog blits its whole picture every frame; only the rows that changed may reach the
// screen's comparison with what the display took.
TEST(Screen, ABlitTouchesOnlyTheRowsItChanges) {
  Screen screen;
  auto picture = platform::CreateImage(20, 10);
  ASSERT_TRUE(picture);
  platform::DrawFilledBox(*picture, {0, 0}, {19, 9}, 2);
  ChangedRows(screen);
  platform::Blit(screen, 100, 50, *picture);
  EXPECT_EQ(ChangedRows(screen).size(), 10u);
  platform::Blit(screen, 100, 50, *picture);
  EXPECT_TRUE(ChangedRows(screen).empty());
  platform::DrawPixel(*picture, 19, 3, 7);
  platform::DrawPixel(*picture, 0, 8, 7);
  // Picture rows 3 and 8 land on screen rows 53 and 58. Rows 54 to 57 are identical to before, yet
  // are reported because they lie inside the span.
  platform::Blit(screen, 100, 50, *picture);
  // One primitive marks one span of rows: from the first it changed to the last.
  EXPECT_EQ(ChangedRows(screen), (std::vector<int>{53, 54, 55, 56, 57, 58}));
  EXPECT_EQ(screen.At(119, 53), 7);
  EXPECT_EQ(screen.At(100, 58), 7);
}

TEST(Screen, NestedLockHoldsRefreshUntilTheOutermostUnlockMarksEveryRow) {
  Screen screen;
  ChangedRows(screen);
  screen.Lock();
  screen.Lock();
  platform::DrawPixel(screen, 3, 3, 9);
  EXPECT_TRUE(ChangedRows(screen).empty());
  screen.Unlock();
  EXPECT_TRUE(ChangedRows(screen).empty());  // still held once
  screen.Unlock();
  const auto rows = ChangedRows(screen);
  // Stops the test here on a wrong count, since front() and back() are undefined on an empty
  // vector.
  ASSERT_EQ(rows.size(), 480u);
  EXPECT_EQ(rows.front(), 0);
  EXPECT_EQ(rows.back(), 479);
  screen.Unlock();  // an unbalanced unlock is ignored
  EXPECT_EQ(screen.LockDepth(), 0);
  EXPECT_TRUE(ChangedRows(screen).empty());
}

TEST(Screen, ScreenLockGuardUnlocksOnEveryPath) {
  Screen screen;
  {
    platform::ScreenLock lock(screen);
    EXPECT_EQ(screen.LockDepth(), 1);
  }
  EXPECT_EQ(screen.LockDepth(), 0);
}

TEST(Services, OpenScreenClearsAndPutsTheBuiltInGlyphsBack) {
  platform::HeadlessServices services;
  // Dirties the font and a pixel first, so the checks below can pass only if opening the screen
  // resets both.
  platform::ScreenFont()[0] = 0x5A;
  platform::DrawPixel(services.GetScreen(), 1, 1, 7);
  EXPECT_TRUE(services.OpenScreen(640, 480, 8));
  EXPECT_TRUE(services.WindowShown());
  EXPECT_EQ(platform::ScreenFont(), platform::BuiltinFont());
  EXPECT_EQ(services.GetScreen().At(1, 1), 0);
  EXPECT_FALSE(services.OpenScreen(800, 600, 8));
}

TEST(Services, TitleIsTheExecutableNameWithoutExtension) {
  EXPECT_EQ(platform::TitleFromExecutable("/usr/bin/fontpeek"), "fontpeek");
  EXPECT_EQ(platform::TitleFromExecutable("C:\\tools\\fontpeek.exe"), "fontpeek");
  EXPECT_EQ(platform::TitleFromExecutable("./fontpeek"), "fontpeek");
}

TEST(Palette, KeepsTheDefaultVgaColours) {
  const auto& palette = platform::DefaultPalette();
  struct Case {
    int index;
    int r, g, b;
  };
  // Entries 1 and 4 are pure blue and pure red at 170, so swapped channels would fail here.
  const Case cases[] = {
      {0, 0, 0, 0},       {1, 0, 0, 170},      {3, 0, 170, 170},    {4, 170, 0, 0},
      {7, 170, 170, 170}, {9, 85, 85, 255},    {10, 85, 255, 85},   {11, 85, 255, 255},
      {12, 255, 85, 85},  {15, 255, 255, 255}, {31, 255, 255, 255}, {32, 0, 0, 255},
      {40, 255, 0, 0},    {44, 255, 255, 0},   {48, 0, 255, 0},     {248, 0, 0, 0}};
  for (const auto& c : cases) {
    EXPECT_EQ(palette[c.index].r, c.r) << c.index;
    EXPECT_EQ(palette[c.index].g, c.g) << c.index;
    EXPECT_EQ(palette[c.index].b, c.b) << c.index;
  }
}

}  // namespace
