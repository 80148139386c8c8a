#include "app/program.h"

#include <gtest/gtest.h>

#include "platform/headless.h"
#include "test_support.h"

namespace {

using testing_support::FontFileBytes;
using testing_support::TempDir;
using testing_support::WorkingDirectory;

// Runs the whole program on the headless services in a fresh working directory. The script
// runs after every frame's sleep, with the frame's number (1 for the first).
class ProgramTest : public ::testing::Test {
 protected:
  int Run(std::function<void(platform::HeadlessServices&, long frame)> script,
          long maxFrames = 1000) {
    services_.OnSleep([&](platform::HeadlessServices& s) {
      script(s, s.SleepCount());
      if (s.SleepCount() >= maxFrames) s.PressKey(platform::kEscapeKey);
    });
    WorkingDirectory cwd(dir_.Path());
    platform::ServicesScope scope(services_);
    return app::FontpeekMain();
  }
  platform::Colour At(int x, int y) { return services_.GetScreen().At(x, y); }

  TempDir dir_;
  platform::HeadlessServices services_;
};

TEST_F(ProgramTest, EscapeEndsWithStatusZeroAndOtherKeysAreDropped) {
  long endedAt = 0;
  const int status = Run([&](platform::HeadlessServices& s, long frame) {
    endedAt = frame;
    if (frame == 1) {
      // Each frame's poll takes one key: five are dropped in frames 1-5, Escape ends frame 6.
      using namespace platform;
      for (const KeyCode& key :
           {KeyCode("a"), kEnterKey, kUpKey, kCloseKey, kEscapeKey + kEscapeKey}) {
        s.PressKey(key);
      }
      s.PressKey(platform::kEscapeKey);
    }
  });
  EXPECT_EQ(status, 0);
  EXPECT_EQ(endedAt, 6);
  EXPECT_EQ(services_.WaitingKeys(), 0u);
}

TEST_F(ProgramTest, EachFrameClearsTheWorkAreaAndRedrawsTheBar) {
  Run([&](platform::HeadlessServices& s, long frame) {
    if (frame == 1) {
      s.SetMouse(100, 5);
      platform::DrawFilledBox(s.GetScreen(), {0, 20}, {639, 479}, 9);
      platform::DrawPixel(s.GetScreen(), 300, 5, 9);
    }
    if (frame == 2) {
      EXPECT_EQ(At(0, 20), 0);
      EXPECT_EQ(At(639, 479), 0);
      EXPECT_EQ(At(300, 5), 9);   // the bar's unused columns are never cleared
      EXPECT_EQ(At(100, 19), 3);  // "Сохранить" under the pointer
      EXPECT_EQ(At(0, 19), 0);
      s.SetNoPointer();
    }
    if (frame == 3) {
      EXPECT_EQ(At(100, 19), 0);
      s.PressKey(platform::kEscapeKey);
    }
  });
  EXPECT_EQ(services_.SleepCount(), 3);
  EXPECT_EQ(services_.MousePolls(), 3);
}

TEST_F(ProgramTest, CaptionsUseTheStartupFont) {
  // A font16rus whose glyph 0xCE ("О" in code page 1251) is a solid block.
  std::vector<std::uint8_t> glyphs(4096, 0);
  for (int r = 0; r < 16; ++r) glyphs[16 * 0xCE + r] = 0xFF;
  dir_.Write("font16rus", FontFileBytes(254, 4096, glyphs));
  Run([&](platform::HeadlessServices& s, long) {
    EXPECT_EQ(testing_support::Ascii(s.GetScreen(), 7, 1, 10, 2), "..........\n.########.");
    s.PressKey(platform::kEscapeKey);
  });
}

TEST_F(ProgramTest, WithoutFont16rusTheBuiltInGlyphsStay) {
  Run([&](platform::HeadlessServices& s, long) { s.PressKey(platform::kEscapeKey); });
  EXPECT_EQ(platform::ScreenFont(), platform::BuiltinFont());
}

}  // namespace
