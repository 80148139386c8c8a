// Frames that would change nothing are not run (GraphicsServices::Sleep). These tests run the
// whole program twice over the same random sessions, once with every frame run and once with
// idle frames skipped, and compare the screens wherever the skipping run ran a frame: at every
// input and every change that came due.

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <map>
#include <random>
#include <vector>

#include "app/program.h"
#include "controls/controls.h"
#include "font_forms.h"
#include "platform/headless.h"
#include "test_support.h"

namespace {

using platform::HeadlessServices;
using testing_support::CornerFont;
using testing_support::TempDir;
using testing_support::WorkingDirectory;

constexpr double kStart = 1000.0;  // the headless clock's first reading
constexpr int kFonts = 40;         // more than the file list shows: its arrows scroll

std::uint64_t ScreenHash(const platform::Screen& screen) {
  std::uint64_t hash = 1469598103934665603ull;
  for (int y = 0; y < screen.Height(); ++y) {
    const std::uint8_t* row = screen.Row(y);
    for (int x = 0; x < screen.Width(); x += 8) {
      std::uint64_t word;
      std::memcpy(&word, row + x, sizeof word);
      hash = (hash ^ word) * 1099511628211ull;
      hash ^= hash >> 29;
    }
  }
  return hash;
}

// One thing the user or the machine does, at a moment of the virtual clock.
struct Event {
  enum Kind { kMove, kPress, kRelease, kTap, kNoPointer, kKeys, kRewriteFont, kWheel };
  Event(Kind k, double t) : kind(k), at(t) {}
  Kind kind;
  double at;
  int x = 0, y = 0;
  std::vector<platform::KeyCode> keys;
  int font = 0;  // kRewriteFont: which file, and (below) what it becomes
  int form = 0;
  int notches = 0;  // kWheel
};

// Somewhere that reacts to the pointer, or anywhere.
void RandomPlace(std::mt19937& random, int& x, int& y) {
  struct Area {
    int x0, y0, x1, y1;
  };
  static const Area kAreas[] = {
      {5, 2, 60, 17},        // the first menu entry
      {85, 2, 145, 17},      // the second
      {35, 92, 300, 385},    // the file list's rows
      {312, 92, 327, 107},   // its up arrow
      {312, 372, 327, 387},  // its down arrow
      {312, 110, 327, 368},  // its thumb and track
      {35, 412, 420, 427},   // the text field
      {522, 412, 597, 424},  // the action button
      {522, 432, 597, 444},  // cancel
      {0, 0, 639, 479},      // anywhere
  };
  const Area& a = kAreas[std::uniform_int_distribution<int>(0, std::size(kAreas) - 1)(random)];
  x = std::uniform_int_distribution<int>(a.x0, a.x1)(random);
  y = std::uniform_int_distribution<int>(a.y0, a.y1)(random);
}

// With browser, the browser's own input joins in: its keys and the wheel.
std::vector<Event> RandomSession(unsigned seed, double seconds, bool browser = false) {
  std::mt19937 random(seed);
  auto chance = [&](int percent) {
    return std::uniform_int_distribution<int>(0, 99)(random) < percent;
  };
  const std::vector<platform::KeyCode> keys = {"f",
                                               "o",
                                               "n",
                                               "t",
                                               "1",
                                               "2",
                                               "0",
                                               ".",
                                               "x",
                                               platform::kBackspaceKey,
                                               platform::kDeleteKey,
                                               platform::kLeftKey,
                                               platform::kRightKey,
                                               platform::kHomeKey,
                                               platform::kEndKey,
                                               platform::kEnterKey,
                                               platform::kUpKey};
  std::vector<Event> events;
  // Halfway between two frames, so that no reading of the clock ever equals one.
  double at = kStart + 0.0105;
  while (at < kStart + seconds) {
    Event e{Event::kMove, at};
    const int pick = std::uniform_int_distribution<int>(0, 99)(random);
    if (pick < 30) {
      e.kind = Event::kMove;
      RandomPlace(random, e.x, e.y);
    } else if (pick < 42) {
      e.kind = Event::kPress;
    } else if (pick < 54) {
      e.kind = Event::kRelease;
    } else if (pick < 62) {
      e.kind = Event::kTap;
      RandomPlace(random, e.x, e.y);
    } else if (pick < 66) {
      e.kind = Event::kNoPointer;
    } else if (pick < 86) {
      e.kind = Event::kKeys;
      const int count = chance(20) ? std::uniform_int_distribution<int>(2, 8)(random) : 1;
      for (int k = 0; k < count; ++k) {
        e.keys.push_back(
            keys[std::uniform_int_distribution<std::size_t>(0, keys.size() - 1)(random)]);
      }
    } else if (pick < 92) {
      // An arrow held: pressed on it now, released later.
      e.kind = Event::kPress;
      e.x = 320;
      e.y = chance(70) ? 380 : 100;
      events.push_back(e);
      at += std::uniform_int_distribution<int>(5, 800)(random) / 1000.0;
      e = Event{Event::kRelease, at};
    } else {
      e.kind = Event::kRewriteFont;
      e.font = std::uniform_int_distribution<int>(0, kFonts - 1)(random);
      e.form = std::uniform_int_distribution<int>(0, 3)(random);
    }
    if (browser && e.kind == Event::kKeys && chance(50)) {
      static const platform::KeyCode kBrowsing[] = {platform::kDownKey, platform::kUpKey,
                                                    platform::kPageDownKey, platform::kPageUpKey,
                                                    platform::kEnterKey};
      e.keys = {kBrowsing[std::uniform_int_distribution<std::size_t>(0, 4)(random)]};
    } else if (browser && e.kind == Event::kNoPointer && chance(75)) {
      e.kind = Event::kWheel;
      e.notches = std::uniform_int_distribution<int>(-3, 3)(random);
    }
    events.push_back(e);
    // Mostly quick hands; now and then a long look, across many blinks.
    const int gapMs = chance(15)   ? std::uniform_int_distribution<int>(400, 3000)(random)
                      : chance(50) ? std::uniform_int_distribution<int>(1, 20)(random)
                                   : std::uniform_int_distribution<int>(20, 300)(random);
    at += gapMs / 1000.0;
  }
  return events;
}

std::string FontName(int n) { return "font" + std::to_string(10 + n) + ".fnt"; }

void WriteFont(const TempDir& dir, int n, int form) {
  static const int kHeights[] = {8, 14, 16};
  if (form < 3) {
    dir.Write("fonts/" + FontName(n), CornerFont(kHeights[form]));
  } else {
    dir.Write("fonts/" + FontName(n), {1, 2, 3});  // no font
  }
}

// Beside the program's own files, for the browser: a folder of fonts of other forms.
void WriteOtherForms(const TempDir& dir) {
  std::filesystem::create_directory(dir / "fonts/other");
  dir.Write("fonts/other/wide.psf", font_forms::Psf2(12, 16));
  dir.Write("fonts/other/named.bdf",
            font_forms::Text(font_forms::Bdf(8, 14, font_forms::CyrillicNames())));
  dir.Write("fonts/other/ega.cpi", font_forms::Cpi({850, 866}, {8, 14, 16}));
  dir.Write("fonts/other/table.f08", font_forms::Glyphs(8, 8));
}

struct RunResult {
  std::map<double, std::uint64_t> screens;  // clock reading -> screen, where the hook ran
  long frames = 0;
  long skipped = 0;
  long compared = 0;
  long differing = 0;
  double firstDifference = 0;
};

// Runs the whole program over events; with skip, idle frames are skipped. Where compareWith is
// given, the screen at every moment it holds is compared with it. With browser the program is
// given its fonts/ by name, and browses it.
RunResult RunSession(const std::vector<Event>& events, bool skip,
                     const std::map<double, std::uint64_t>* compareWith, bool browser = false) {
  TempDir dir;
  std::filesystem::create_directory(dir / "fonts");
  for (int n = 0; n < kFonts; ++n) WriteFont(dir, n, n % 3);
  if (browser) WriteOtherForms(dir);
  controls::TextFieldState() = {};
  HeadlessServices services;
  services.SkipIdleFrames(skip);
  RunResult result;
  std::size_t next = 0;
  int heldButtons = 0;
  int x = 300, y = 300;
  services.OnSleep([&](HeadlessServices& s) {
    const double now = s.Seconds();
    if (compareWith == nullptr) {
      result.screens[now] = ScreenHash(s.GetScreen());
    } else if (const auto it = compareWith->find(now); it != compareWith->end()) {
      ++result.compared;
      if (it->second != ScreenHash(s.GetScreen()) && result.differing++ == 0) {
        result.firstDifference = now;
      }
    }
    for (; next < events.size() && events[next].at <= now; ++next) {
      const Event& e = events[next];
      switch (e.kind) {
        case Event::kMove:
          x = e.x, y = e.y;
          s.SetMouse(x, y, heldButtons);
          break;
        case Event::kPress:
          if (e.x != 0) x = e.x, y = e.y;  // an arrow held: pressed on its place
          heldButtons = 1;
          s.SetMouse(x, y, heldButtons);
          break;
        case Event::kRelease:
          heldButtons = 0;
          s.SetMouse(x, y, heldButtons);
          break;
        case Event::kTap:
          x = e.x, y = e.y;
          heldButtons = 0;
          s.Tap(x, y, 1);
          break;
        case Event::kNoPointer: s.SetNoPointer(); break;
        case Event::kKeys:
          for (const auto& key : e.keys) s.PressKey(key);
          break;
        case Event::kRewriteFont: WriteFont(dir, e.font, e.form); break;
        case Event::kWheel: s.Wheel(e.notches); break;
      }
    }
    // A font rewritten is no input: nothing on the screen may wait for it.
    std::size_t input = next;
    while (input < events.size() && events[input].kind == Event::kRewriteFont) ++input;
    if (input < events.size()) {
      s.NextInputAt(events[input].at);
    } else if (next < events.size()) {
      s.NextInputAt(events.back().at);
    } else if (s.WaitingKeys() == 0) {
      // The end: out of the dialog, if open, and out of the program.
      s.SetNoPointer();
      s.PressKey(platform::kEscapeKey);
      s.PressKey(platform::kEscapeKey);
    }
  });
  WorkingDirectory cwd(dir.Path());
  platform::ServicesScope scope(services);
  app::FontFolders folders;
  if (browser) folders.named = dir / "fonts";
  EXPECT_EQ(app::FontpeekMain(folders), 0);
  result.frames = services.SleepCount();
  result.skipped = services.SkippedFrames();
  return result;
}

TEST(IdleFrames, SkippingThemChangesNoScreenAtAnyInputOrDueChange) {
  for (const unsigned seed : {1u, 2u, 3u, 4u, 5u}) {
    const std::vector<Event> events = RandomSession(seed, 20.0);
    const RunResult skipping = RunSession(events, true, nullptr);
    const RunResult every = RunSession(events, false, &skipping.screens);
    EXPECT_EQ(every.differing, 0) << "seed " << seed << ": first at " << std::fixed
                                  << every.firstDifference - kStart << " s";
    // Every moment the skipping run ran a frame was met by the other run too.
    EXPECT_EQ(every.compared, static_cast<long>(skipping.screens.size())) << "seed " << seed;
    // And it skipped most of them.
    EXPECT_GT(skipping.skipped, every.frames / 2) << "seed " << seed;
    EXPECT_EQ(skipping.skipped + skipping.frames, every.frames) << "seed " << seed;
  }
}

// The same for the browser: its list, keys and wheel, its previews read off the frame loop (and
// awaited, so that both runs see each when the window's would), its main screen.
TEST(IdleFrames, SkippingThemChangesNoScreenOfTheBrowser) {
  for (const unsigned seed : {11u, 12u, 13u}) {
    const std::vector<Event> events = RandomSession(seed, 20.0, true);
    const RunResult skipping = RunSession(events, true, nullptr, true);
    const RunResult every = RunSession(events, false, &skipping.screens, true);
    EXPECT_EQ(every.differing, 0) << "seed " << seed << ": first at " << std::fixed
                                  << every.firstDifference - kStart << " s";
    EXPECT_EQ(every.compared, static_cast<long>(skipping.screens.size())) << "seed " << seed;
    EXPECT_GT(skipping.skipped, every.frames / 2) << "seed " << seed;
    EXPECT_EQ(skipping.skipped + skipping.frames, every.frames) << "seed " << seed;
  }
}

// A held arrow that scrolls changes rows in every frame, so frames keep running, one entry each;
// once the list has reached its end the hold changes nothing and only the caret's flips run.
TEST(IdleFrames, AHeldArrowRunsFramesWhileItScrollsAndNoneOnceTheListEnds) {
  TempDir dir;
  std::filesystem::create_directory(dir / "fonts");
  for (int n = 0; n < kFonts; ++n) WriteFont(dir, n, 0);
  controls::TextFieldState() = {};
  HeadlessServices services;
  services.SkipIdleFrames(true);
  constexpr double kHold = 3.0;
  int phase = 0;
  double pressedAt = 0;
  long framesAtPress = 0, framesHeld = 0;
  services.OnSleep([&](HeadlessServices& s) {
    const double now = s.Seconds();
    if (phase == 0) {
      s.Tap(10, 10, 1);  // the first menu entry: the dialog
      s.NextInputAt(now + 0.5);
      phase = 1;
    } else if (phase == 1 && s.GetScreen().At(20, 60) == platform::kLightGrey &&
               now >= kStart + 0.5) {
      s.SetMouse(320, 380, 1);  // the file list's down arrow, held
      pressedAt = now;
      framesAtPress = s.SleepCount();
      s.NextInputAt(now + kHold);
      phase = 2;
    } else if (phase == 2 && now >= pressedAt + kHold) {
      framesHeld = s.SleepCount() - framesAtPress;
      s.SetNoPointer();
      s.PressKey(platform::kEscapeKey);
      s.PressKey(platform::kEscapeKey);
      phase = 3;
    }
  });
  WorkingDirectory cwd(dir.Path());
  platform::ServicesScope scope(services);
  EXPECT_EQ(app::FontpeekMain(), 0);
  ASSERT_EQ(phase, 3);
  // 18 of the 40 names fit: 22 steps to the end, one a frame; then a frame per flip of the caret
  // (15 in 3 s) and the few after the press and the end.
  const int steps = kFonts - 18;
  EXPECT_GE(framesHeld, steps) << framesHeld;
  EXPECT_LE(framesHeld, steps + 15 + 5) << framesHeld;
  EXPECT_GT(services.SkippedFrames(), 2500);
}

}  // namespace
