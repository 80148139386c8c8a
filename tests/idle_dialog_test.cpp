// The open dialog left alone: nothing changes but the caret, so the whole program runs one frame
// at each flip of the caret (every 0.2 s) and none between, as the window's display does.

#include <gtest/gtest.h>

#include <filesystem>

#include "app/program.h"
#include "controls/controls.h"
#include "platform/headless.h"
#include "test_support.h"

namespace {

using testing_support::TempDir;

TEST(IdleFrames, AnOpenDialogLeftAloneRunsAFrameAtEachFlipOfTheCaretAlone) {
  TempDir dir;
  std::filesystem::create_directory(dir / "fonts");
  dir.Write("fonts/a.fnt", testing_support::CornerFont(16));
  controls::TextFieldState() = {};
  platform::HeadlessServices services;
  services.SkipIdleFrames(true);
  constexpr double kAlone = 5.0;
  int phase = 0;
  double openedAt = 0;
  long framesAtOpen = 0, framesAlone = 0;
  services.OnSleep([&](platform::HeadlessServices& s) {
    const double now = s.Seconds();
    if (phase == 0) {
      s.Tap(10, 10, 1);  // the first menu entry: the dialog
      s.NextInputAt(now + 100);
      phase = 1;
    } else if (phase == 1 && s.GetScreen().At(20, 60) == platform::kLightGrey) {
      s.SetNoPointer();  // the pointer away, so that nothing is hovered
      openedAt = now;
      framesAtOpen = s.SleepCount();
      s.NextInputAt(now + kAlone);
      phase = 2;
    } else if (phase == 2 && now >= openedAt + kAlone) {
      framesAlone = s.SleepCount() - framesAtOpen;
      s.PressKey(platform::kEscapeKey);
      s.PressKey(platform::kEscapeKey);
      phase = 3;
    }
  });
  testing_support::WorkingDirectory cwd(dir.Path());
  platform::ServicesScope scope(services);
  EXPECT_EQ(app::FontpeekMain(), 0);
  ASSERT_EQ(phase, 3);
  // 25 flips in 5 s, give or take the first frames after the pointer left.
  EXPECT_GE(framesAlone, 24) << framesAlone;
  EXPECT_LE(framesAlone, 27) << framesAlone;
}

}  // namespace
