#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <set>

#include "app/program.h"
#include "controls/controls.h"
#include "dialog/file_dialog.h"
#include "test_support.h"

namespace {

using platform::HeadlessServices;
using testing_support::CornerFont;
using testing_support::Join;
using testing_support::Repeat;
using testing_support::Script;
using testing_support::Step;
using testing_support::TempDir;
using testing_support::WorkingDirectory;

// Screen positions of the dialog's parts.
constexpr int kRowX = 40;
int RowY(int i) { return 90 + 16 * i + 5; }
constexpr int kActionX = 540, kActionY = 415;
constexpr int kCancelX = 540, kCancelY = 435;
constexpr int kDownX = 320, kDownY = 385;

bool DialogShown(HeadlessServices& s) {
  return s.GetScreen().At(20, 60) == 7 && s.GetScreen().At(619, 60) == 12;
}
// Glyph 0's top-left pixel in the preview: lit by every CornerFont.
bool PreviewShown(HeadlessServices& s) { return s.GetScreen().At(350, 96) == 15; }

Step Mouse(int x, int y, int buttons) {
  return [=](HeadlessServices& s) { s.SetMouse(x, y, buttons); };
}
Step Key(platform::KeyCode key) {
  return [key](HeadlessServices& s) { s.PressKey(key); };
}
Step Idle() {
  return [](HeadlessServices&) {};
}

// A working directory with fonts/ holding a few fonts; the text field's memory starts fresh.
class DialogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    controls::TextFieldState() = controls::TextFieldMemory{};
    std::filesystem::create_directory(dir_ / "fonts");
    for (const char* name : {"one.fnt", "two.fnt", "three.fnt"}) {
      dir_.Write(std::string("fonts/") + name, CornerFont(16));
    }
  }
  // The names in the order the dialog lists them.
  std::vector<std::string> Listed() {
    std::vector<std::string> names;
    platform::DirectoryListing listing;
    for (auto n = listing.First(dir_ / "fonts/*", platform::kAttributeReadOnly); !n.empty();
         n = listing.Next()) {
      names.push_back(n);
    }
    return names;
  }
  std::string RunDialog(std::vector<Step> steps, const std::string& title = app::kOpenCaption) {
    Script(*services_, std::move(steps));
    platform::ServicesScope scope(*services_);
    WorkingDirectory cwd(dir_.Path());
    return dialog::FileDialog(title, title);
  }
  int RunProgram(std::vector<Step> steps) {
    Script(*services_, std::move(steps));
    platform::ServicesScope scope(*services_);
    WorkingDirectory cwd(dir_.Path());
    return app::FontpeekMain();
  }

  // New services, as a new run of the program would have.
  void Fresh() { services_ = std::make_unique<HeadlessServices>(); }

  TempDir dir_;
  std::unique_ptr<HeadlessServices> services_ = std::make_unique<HeadlessServices>();
};

TEST_F(DialogTest, ARowClickedThenTheActionButtonReturnsItsName) {
  const auto names = Listed();
  bool shownAfterClick = false;
  const std::string result = RunDialog({
      Mouse(kRowX, RowY(1), 1),
      [&](HeadlessServices& s) {
        shownAfterClick = PreviewShown(s);
        s.SetMouse(kRowX, RowY(1), 0);
      },
      Mouse(kActionX, kActionY, 1),
  });
  EXPECT_TRUE(shownAfterClick);
  EXPECT_EQ(result, names[1]);
}

TEST_F(DialogTest, TypingAfterAClickEditsTheName) {
  const auto names = Listed();
  const std::string result = RunDialog({
      Mouse(kRowX, RowY(0), 1),
      [](HeadlessServices& s) {
        s.SetMouse(300, 300, 0);
        s.PressKey(platform::kBackspaceKey);
        s.PressKey("X");
      },
      Idle(),
      Mouse(kActionX, kActionY, 1),
  });
  EXPECT_EQ(result, names[0].substr(0, names[0].size() - 1) + "X");
}

TEST_F(DialogTest, HoldingARowReplacesTypedKeysEveryFrame) {
  const auto names = Listed();
  const std::string result = RunDialog({
      Mouse(kRowX, RowY(2), 1), Key("a"), Key("b"),
      Mouse(kActionX, kActionY, 1),  // the button moves off the row onto the action button
  });
  // Frame 3 applies "a" to the clicked name, frame 4 clicks again and applies "b".
  EXPECT_EQ(result, names[2] + "b");
}

TEST_F(DialogTest, EscapeCancelAndAnEmptyActionAllReturnNothing) {
  struct Case {
    const char* name;
    std::vector<Step> steps;
  };
  const std::vector<Case> cases = {
      {"escape with a text", {Key("x"), Key(platform::kEscapeKey)}},
      {"cancel with a text", {Key("x"), Mouse(kCancelX, kCancelY, 1)}},
      {"action with an empty text", {Mouse(kActionX, kActionY, 1)}},
      {"escape in the frame of an action press",
       {Key("x"),
        [](HeadlessServices& s) {
          s.PressKey(platform::kEscapeKey);
          s.SetMouse(kActionX, kActionY, 1);
        }}},
  };
  for (const auto& c : cases) {
    Fresh();
    EXPECT_EQ(RunDialog(c.steps), "") << c.name;
  }
}

TEST_F(DialogTest, ATypedNameIsPreviewedAndReturnedEvenWhenNoFileHasIt) {
  std::vector<Step> steps;
  for (char c : std::string("two.fnt")) steps.push_back(Key(std::string(1, c)));
  bool previewed = false;
  steps.push_back(Idle());
  steps.push_back([&](HeadlessServices& s) { previewed = PreviewShown(s); });
  steps.push_back(Key("Q"));
  steps.push_back(Idle());
  steps.push_back([&](HeadlessServices& s) {
    EXPECT_FALSE(PreviewShown(s));  // "two.fntQ" names no file
    s.SetMouse(kActionX, kActionY, 1);
  });
  EXPECT_EQ(RunDialog(steps), "two.fntQ");
  EXPECT_TRUE(previewed);
}

TEST_F(DialogTest, ClosingRestoresTheExactPixelsItCovered) {
  platform::Screen& screen = services_->GetScreen();
  for (int y = 0; y < 480; ++y) {
    for (int x = 0; x < 640; ++x) screen.Row(y)[x] = static_cast<std::uint8_t>(x * 7 + y * 13);
  }
  const std::vector<std::uint8_t> before(screen.Row(0), screen.Row(0) + 640 * 480);
  bool covered = false;
  RunDialog({Mouse(kRowX, RowY(0), 1), [&](HeadlessServices& s) { covered = DialogShown(s); },
             Key(platform::kEscapeKey)});
  EXPECT_TRUE(covered);
  EXPECT_TRUE(std::equal(before.begin(), before.end(), screen.Row(0)));
  EXPECT_EQ(screen.LockDepth(), 0);
}

TEST_F(DialogTest, DrawsItsFrameTitleDiscAndParts) {
  bool checked = false;
  RunDialog({[&](HeadlessServices& s) {
    const platform::Screen& screen = s.GetScreen();
    EXPECT_EQ(screen.At(20, 459), 7);    // outline
    EXPECT_EQ(screen.At(619, 60), 12);   // quarter disc over the outline
    EXPECT_EQ(screen.At(619, 130), 12);  // radius 70: the disc's last row
    EXPECT_EQ(screen.At(619, 131), 7);
    EXPECT_EQ(screen.At(609, 100), 7);  // preview outline cuts through the disc
    EXPECT_EQ(screen.At(30, 90), 7);    // file list outline
    EXPECT_EQ(screen.At(30, 410), 7);   // text field outline
    EXPECT_EQ(screen.At(32, 412), 10);  // caret, shown in the first frame
    EXPECT_EQ(screen.At(520, 410), 7);  // action button
    EXPECT_EQ(screen.At(520, 445), 7);  // cancel button
    checked = true;
  }});
  EXPECT_TRUE(checked);
}

TEST_F(DialogTest, EmptyOrMissingFontsDirectory) {
  for (bool remove : {false, true}) {
    std::filesystem::remove_all(dir_ / "fonts");
    if (!remove) std::filesystem::create_directory(dir_ / "fonts");
    dir_.Write("elsewhere.fnt", CornerFont(8));
    Fresh();
    bool rowsEmpty = false;
    bool previewed = false;
    std::vector<Step> steps;
    for (char c : std::string("../elsewhere.fnt")) steps.push_back(Key(std::string(1, c)));
    steps.push_back(Mouse(kRowX, RowY(0), 1));
    steps.push_back([&](HeadlessServices& s) {
      rowsEmpty = s.GetScreen().At(34, 93) == 0;
      previewed = PreviewShown(s);
    });
    steps.push_back(Mouse(kActionX, kActionY, 1));
    EXPECT_EQ(RunDialog(steps), "../elsewhere.fnt") << remove;
    EXPECT_TRUE(rowsEmpty) << remove;
    // Without fonts/ the path "fonts/../elsewhere.fnt" leads nowhere.
    EXPECT_EQ(previewed, !remove) << remove;
  }
}

TEST_F(DialogTest, MoreThanAHundredNamesAreAllReachable) {
  for (int i = 0; i < 150; ++i) dir_.Write("fonts/extra" + std::to_string(i), {1});
  const auto names = Listed();
  ASSERT_EQ(names.size(), 153u);
  const std::string result = RunDialog(Join({
      Repeat(200, Mouse(kDownX, kDownY, 1)),  // far more frames than rows to scroll
      {Mouse(kRowX, RowY(17), 1), Mouse(kActionX, kActionY, 1)},
  }));
  EXPECT_EQ(result, names.back());
}

TEST_F(DialogTest, EveryOpeningStartsAfresh) {
  for (int i = 0; i < 20; ++i) dir_.Write("fonts/more" + std::to_string(i), {1});
  const auto all = Listed();
  RunDialog(Join({Repeat(5, Mouse(kDownX, kDownY, 1)), {Key("a"), Key(platform::kEscapeKey)}}));
  Fresh();
  // The list is back at its first entry and the text empty.
  EXPECT_EQ(RunDialog({Mouse(kRowX, RowY(0), 1), Mouse(kActionX, kActionY, 1)}), all[0]);
  Fresh();
  EXPECT_EQ(RunDialog({Mouse(kActionX, kActionY, 1)}), "");
}

TEST_F(DialogTest, WithoutMemoryForItsImagesItReturnsAtOnceAndDrawsNothing) {
  for (long budget : {0L, 1L}) {  // neither image, or only the first
    Fresh();
    platform::SetImageBudgetForTesting(budget);
    EXPECT_EQ(RunDialog({Mouse(kRowX, RowY(0), 1), Mouse(kActionX, kActionY, 1)}), "") << budget;
    platform::SetImageBudgetForTesting(-1);
    EXPECT_EQ(services_->SleepCount(), 0) << budget;
    EXPECT_EQ(services_->GetScreen().At(20, 60), 0) << budget;
  }
}

TEST_F(DialogTest, TheCloseKeyIsTypedNotObeyed) {
  EXPECT_EQ(RunDialog({Key(platform::kCloseKey), Idle(), Mouse(kActionX, kActionY, 1)}),
            platform::kCloseKey);
}

// ---- The menu commands and the whole program.

TEST_F(DialogTest, MenuCommandsKeepTheNameAndCancelReplacesIt) {
  const auto names = Listed();
  std::string kept = "earlier";
  {
    Script(*services_, {Mouse(kRowX, RowY(0), 1), Mouse(kActionX, kActionY, 1)});
    platform::ServicesScope scope(*services_);
    WorkingDirectory cwd(dir_.Path());
    app::MenuCommands(-1, kept);
    EXPECT_EQ(kept, "earlier");
    EXPECT_EQ(services_->SleepCount(), 0);  // no dialog ran
    app::MenuCommands(2, kept);
    EXPECT_EQ(kept, names[0]);
  }
  Fresh();
  Script(*services_, {Mouse(kCancelX, kCancelY, 1)});
  platform::ServicesScope scope(*services_);
  WorkingDirectory cwd(dir_.Path());
  app::MenuCommands(1, kept);
  EXPECT_EQ(kept, "");
}

TEST_F(DialogTest, TheRoadOfOneChoiceThroughTheWholeProgram) {
  std::vector<std::string> seen;  // what each sleep saw: M main screen, D dialog, P preview
  auto look = [&](HeadlessServices& s) {
    seen.push_back(PreviewShown(s) ? "P" : DialogShown(s) ? "D" : "M");
  };
  const int status = RunProgram({
      Mouse(10, 10, 1),  // main frame 1: press on "Открыть"
      [&](HeadlessServices& s) {
        look(s);
        // The menu bar stands still while the dialog runs: the clicked entry stays cyan.
        EXPECT_EQ(s.GetScreen().At(0, 0), 3);
        s.SetMouse(kRowX, RowY(0), 1);
      },
      [&](HeadlessServices& s) {
        look(s);
        s.SetMouse(kActionX, kActionY, 1);
      },
      [&](HeadlessServices& s) { look(s); },  // the action frame is still shown
      [&](HeadlessServices& s) {
        look(s);  // back in the main frame of the click: the rectangle is restored
        s.SetMouse(300, 300, 0);
      },
      [&](HeadlessServices& s) {
        look(s);
        s.PressKey(platform::kEscapeKey);
      },
  });
  EXPECT_EQ(status, 0);
  EXPECT_EQ(seen, (std::vector<std::string>{"D", "P", "P", "M", "M"}));
}

// A touchpad tap: pressed and released between two frames, so that no poll sees the button
// held. Each tap still reaches one whole frame of polls: the menu entry's, then the list row's.
TEST_F(DialogTest, ShortTapsOpenTheDialogAndChooseARowThroughTheWholeProgram) {
  const auto names = Listed();
  std::vector<std::string> seen;  // per sleep: the dialog's state, then the field's text
  auto look = [&](HeadlessServices& s) {
    seen.push_back(std::string(PreviewShown(s)  ? "P "
                               : DialogShown(s) ? "D "
                                                : "M ") +
                   controls::TextFieldState().rememberedText);
  };
  const int status = RunProgram({
      [](HeadlessServices& s) { s.Tap(10, 10, 1); },  // "Открыть"
      [&](HeadlessServices& s) {
        look(s);
        s.Tap(kRowX, RowY(1), 1);
      },
      [&](HeadlessServices& s) {
        look(s);
        s.SetMouse(kRowX, RowY(2));  // the tap is over: passing over another row chooses nothing
      },
      look,
  });
  EXPECT_EQ(status, 0);
  EXPECT_EQ(seen, (std::vector<std::string>{"D ", "P " + names[1], "P " + names[1]}));
}

TEST_F(DialogTest, TwoEscapesCloseTheDialogThenEndTheProgram) {
  long sleeps = 0;
  const int status = RunProgram({
      Mouse(72, 0, 1),  // "Сохранить"
      [&](HeadlessServices& s) {
        EXPECT_TRUE(DialogShown(s));
        s.SetMouse(300, 300, 0);
        s.PressKey(platform::kEscapeKey);
        s.PressKey(platform::kEscapeKey);
      },
      [&](HeadlessServices& s) { sleeps = s.SleepCount(); },
  });
  EXPECT_EQ(status, 0);
  // Dialog frame 2 takes the first Escape; the main frame's key poll right after takes the
  // second: exactly one more sleep, the main frame's, happened.
  EXPECT_EQ(sleeps, 3);
  EXPECT_EQ(services_->SleepCount(), 4);
}

TEST_F(DialogTest, AButtonHeldOnTheEntryReopensTheDialog) {
  std::string seen;
  auto look = [&](HeadlessServices& s) { seen += DialogShown(s) ? 'D' : 'M'; };
  RunProgram({
      Mouse(10, 10, 1),
      [&](HeadlessServices& s) {
        look(s);
        s.PressKey(platform::kEscapeKey);  // closes the dialog while the button stays on the entry
      },
      [&](HeadlessServices& s) { look(s); },  // the dialog's Escape frame
      [&](HeadlessServices& s) { look(s); },  // the main frame of the first click
      [&](HeadlessServices& s) {
        look(s);  // the next main frame opened it again
        s.SetMouse(300, 300, 0);
        s.PressKey(platform::kEscapeKey);
      },
      [&](HeadlessServices& s) { look(s); },  // its Escape frame
      [&](HeadlessServices& s) { look(s); },  // the main frame, with nothing held
  });
  EXPECT_EQ(seen, "DDMDDM");
}

}  // namespace

// ---- Rules held to the pixel and to the tick, where the user meets them.
namespace {

// Row i of the list shows a name: some pixel of its first cells is lit.
bool RowShown(HeadlessServices& s, int i) {
  for (int y = 92 + 16 * i; y < 108 + 16 * i; ++y) {
    for (int x = 32; x < 32 + 8 * 6; ++x) {
      if (s.GetScreen().At(x, y) != 0) return true;
    }
  }
  return false;
}
// The caret of an empty text field, in its shown phase.
bool CaretShown(HeadlessServices& s) { return s.GetScreen().At(32, 412) == 10; }

// Moves the virtual clock on to exactly t (never back: the clock is monotonic). Below 0.5 s a
// reading holds 0.2 s to the last bit, so that 0.2 and 0.4 are exactly 0.2 s apart; near the
// clock's usual start of 1000 s no two readings are.
void StandClockAt(HeadlessServices& s, double t) {
  ASSERT_LE(s.Seconds(), t);
  s.AdvanceClock(-s.Seconds());  // 0 exactly, then t exactly; no frame runs in between
  s.AdvanceClock(t);
}

TEST_F(DialogTest, HiddenFilesAreNotListedThroughTheWholeProgram) {
  dir_.Write("fonts/.hidden.fnt", CornerFont(16));
  dir_.Write("fonts/.profile", {1});
  std::set<std::string> chosen;  // every name a click on rows 0 to 4 gave the text field
  std::string rows;
  std::vector<Step> steps = {Mouse(10, 10, 1)};  // "Открыть"
  for (int i = 0; i < 5; ++i) {
    steps.push_back([&, i](HeadlessServices& s) {
      if (i > 0) chosen.insert(controls::TextFieldState().rememberedText);
      s.SetMouse(kRowX, RowY(i), 1);
    });
  }
  steps.push_back([&](HeadlessServices& s) {
    chosen.insert(controls::TextFieldState().rememberedText);
    for (int i = 0; i < 5; ++i) rows += RowShown(s, i) ? 'R' : '.';
  });
  EXPECT_EQ(RunProgram(steps), 0);
  EXPECT_EQ(chosen, (std::set<std::string>{"one.fnt", "three.fnt", "two.fnt"}));
  EXPECT_EQ(rows, "RRR..");
}

// The caret flips when more than 0.2 s have passed since the last flip: not at 0.2 s exactly.
// Each look reads the screen of the frame drawn at the clock the step before set.
TEST_F(DialogTest, TheCaretFlipsOnlyOnceMoreThanAFifthOfASecondHasPassed) {
  std::string seen;  // per frame of the dialog: C caret shown, . hidden
  auto look = [&](HeadlessServices& s) { seen += CaretShown(s) ? 'C' : '.'; };
  services_->AdvanceClock(-services_->Seconds());  // the program starts at 0 s
  const int status = RunProgram({
      [](HeadlessServices& s) {
        s.SetMouse(10, 10, 1);  // "Открыть": the dialog's first frame draws at 0.2 s
        StandClockAt(s, 0.2);
      },
      [&](HeadlessServices& s) {
        look(s);  // the first frame shows the caret and starts its phase
        s.SetMouse(300, 470, 0);
        StandClockAt(s, 0.4);
      },
      [&](HeadlessServices& s) {
        look(s);  // exactly 0.2 s on: no flip
        // The least step past it, unless the frame's sleep went further already.
        StandClockAt(s, std::max(s.Seconds(), std::nextafter(0.4, 1.0)));
      },
      [&](HeadlessServices& s) {
        look(s);  // just past it: the flip
        StandClockAt(s, 0.5);
      },
      [&](HeadlessServices& s) {
        look(s);  // 0.1 s into the hidden phase
        StandClockAt(s, 0.65);
      },
      look,  // a quarter of a second after the flip: shown again
  });
  EXPECT_EQ(status, 0);
  EXPECT_EQ(seen, "CC..C");
}

// Which rows of the bar are the up arrow, the thumb and the down arrow, to the pixel: 40 names
// scrolled to index 2 put the thumb on screen rows 123 to 239 (offset 13, length 117).
TEST_F(DialogTest, TheScrollBarsHitRowsToThePixel) {
  for (int i = 0; i < 37; ++i) dir_.Write("fonts/more" + std::to_string(i), {1});
  const auto names = Listed();
  ASSERT_EQ(names.size(), 40u);
  struct Case {
    const char* name;
    int y;
    std::size_t first;  // the first listed name after the frame held there
    platform::Colour upBox, thumbFill, thumbOutline, downBox;
  };
  const Case cases[] = {
      {"up arrow's first row", 90, 1, 12, 1, 7, 7},
      {"up arrow's last row", 109, 1, 12, 1, 7, 7},
      {"track under the up arrow", 110, 2, 7, 1, 7, 7},
      {"one row above the thumb", 122, 2, 7, 1, 7, 7},
      {"thumb's first row", 123, 2, 7, 9, 4, 7},
      {"thumb's last row", 239, 2, 7, 9, 4, 7},
      {"one row below the thumb", 240, 2, 7, 1, 7, 7},
      {"track over the down arrow", 369, 2, 7, 1, 7, 7},
      {"down arrow's first row", 370, 3, 7, 1, 7, 12},
      {"down arrow's last row", 389, 3, 7, 1, 7, 12},
      {"one row below the bar", 390, 2, 7, 1, 7, 7},
  };
  for (const auto& c : cases) {
    Fresh();
    platform::Colour upBox = 0, thumbFill = 0, thumbOutline = 0, downBox = 0;
    const std::string result = RunDialog(Join({
        Repeat(2, Mouse(kDownX, kDownY, 1)),  // to index 2
        {Mouse(kDownX, c.y, 1),
         [&](HeadlessServices& s) {
           const platform::Screen& screen = s.GetScreen();
           upBox = screen.At(311, 100);  // the boxes' left edges
           thumbFill = screen.At(311, 180);
           thumbOutline = screen.At(313, 180);
           downBox = screen.At(311, 375);
           s.SetMouse(kRowX, RowY(0), 1);
         },
         Mouse(kActionX, kActionY, 1)},
    }));
    EXPECT_EQ(result, names[c.first]) << c.name;
    EXPECT_EQ(upBox, c.upBox) << c.name;
    EXPECT_EQ(thumbFill, c.thumbFill) << c.name;
    EXPECT_EQ(thumbOutline, c.thumbOutline) << c.name;
    EXPECT_EQ(downBox, c.downBox) << c.name;
  }
}

// The title's top-left pixel is the dialog's (2, 2): screen (22, 62), with nothing drawn in the
// row and column between it and the outline.
TEST_F(DialogTest, TheTitleStandsTwoPixelsInsideTheOutline) {
  const std::string title = app::kOpenCaption;
  const int w = 8 * static_cast<int>(title.size()) + 2;
  bool checked = false;
  RunDialog({[&](HeadlessServices& s) {
    auto want = platform::CreateImage(w, 18);
    platform::DrawText(*want, 1, 1, title);
    EXPECT_EQ(testing_support::Ascii(s.GetScreen(), 21, 61, w, 18), testing_support::Ascii(*want));
    checked = true;
  }});
  EXPECT_TRUE(checked);
}

// Each menu entry opens the dialog under its own caption, as the title and on the action button.
TEST_F(DialogTest, EachEntryGivesTheDialogItsCaptionAsTitleAndAction) {
  // The caption's first 13 glyph rows as DrawText makes them, one blank column before.
  auto drawn = [](const std::string& caption) {
    auto image = platform::CreateImage(8 * static_cast<int>(caption.size()) + 1, 13);
    platform::DrawText(*image, 1, 0, caption);
    return testing_support::Ascii(*image);
  };
  for (const auto& [entryX, caption] : {std::pair{10, std::string(app::kOpenCaption)},
                                        std::pair{72, std::string(app::kSaveCaption)}}) {
    Fresh();
    const int w = 8 * static_cast<int>(caption.size()) + 1;
    std::string title, action;
    EXPECT_EQ(RunProgram({Mouse(entryX, 10, 1),
                          [&](HeadlessServices& s) {
                            title = testing_support::Ascii(s.GetScreen(), 21, 62, w, 13);
                            action = testing_support::Ascii(s.GetScreen(), 521, 412, w, 13);
                            s.SetMouse(300, 300, 0);
                          }}),
              0);
    EXPECT_EQ(title, drawn(caption)) << entryX;
    EXPECT_EQ(action, drawn(caption)) << entryX;
  }
}

// The frame of a click draws every entry, also those after the clicked one: an entry the
// pointer has just left does not stay highlighted while the dialog stands over the program.
TEST_F(DialogTest, TheFrameOfAClickDrawsEveryEntry) {
  platform::Colour open = 0, save = 0;
  RunProgram({Mouse(72, 10, 0),  // over "Сохранить"
              Mouse(10, 10, 1),  // then, in one step, pressed on "Открыть"
              [&](HeadlessServices& s) {
                open = s.GetScreen().At(0, 0);
                save = s.GetScreen().At(72, 0);
                s.SetMouse(300, 300, 0);
              }});
  EXPECT_EQ(open, 3);
  EXPECT_EQ(save, 0);
}

// The font file is read when the text changes, not in every frame: a file replaced under an
// unchanged name keeps its earlier chart until the name is typed anew.
TEST_F(DialogTest, ThePreviewIsReadAgainOnlyWhenTheNameChanges) {
  std::string seen;  // per look: P a chart, . the empty panel
  auto look = [&](HeadlessServices& s) { seen += PreviewShown(s) ? 'P' : '.'; };
  std::vector<Step> steps;
  for (char c : std::string("one.fnt")) steps.push_back(Key(std::string(1, c)));
  steps.push_back([&](HeadlessServices& s) {
    look(s);
    dir_.Write("fonts/one.fnt", {1, 2, 3});  // no font any more
  });
  steps.push_back(look);
  steps.push_back(look);
  steps.push_back([&](HeadlessServices& s) {
    look(s);
    s.PressKey("x");
    s.PressKey(platform::kBackspaceKey);
  });
  steps.push_back(look);  // "one.fntx": read, no such file
  steps.push_back(look);  // "one.fnt" again: read again, no font
  steps.push_back(Mouse(kActionX, kActionY, 1));
  EXPECT_EQ(RunDialog(steps), "one.fnt");
  EXPECT_EQ(seen, "PPPP..");
}

}  // namespace
