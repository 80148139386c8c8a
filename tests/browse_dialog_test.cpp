// The browser dialog on the headless backend, driven as a user drives it: a collection with
// folders and fonts of several forms, walked with the mouse, the keys and the wheel.

#include "dialog/browse_dialog.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <filesystem>
#include <mutex>

#include "app/program.h"
#include "controls/controls.h"
#include "font_forms.h"
#include "preview/chart.h"
#include "test_support.h"

namespace {

using platform::HeadlessServices;
using testing_support::Script;
using testing_support::Step;
using testing_support::TempDir;
namespace fs = std::filesystem;

constexpr int kRowX = 40;
int RowY(int i) { return 90 + 16 * i + 5; }
constexpr int kActionX = 540, kActionY = 415;

Step Key(platform::KeyCode key) {
  return [key](HeadlessServices& s) { s.PressKey(key); };
}
Step Mouse(int x, int y, int buttons) {
  return [=](HeadlessServices& s) { s.SetMouse(x, y, buttons); };
}
std::vector<Step> Type(const std::string& text) {
  std::vector<Step> steps;
  for (char c : text) steps.push_back(Key(std::string(1, c)));
  return steps;
}
// The name the field holds at the end of the frame.
std::string Field() { return controls::TextFieldState().rememberedText; }

// The panel's rectangle on the screen, as text.
std::string Panel(HeadlessServices& s) {
  return testing_support::Ascii(s.GetScreen(), 340, 90, 270, 300);
}
// The panel the browser must show for a preview.
std::string PanelOf(const preview::Preview* p, const std::vector<std::string>& note = {}) {
  return testing_support::AsciiOfDrawing(270, 300, [&](platform::Image& image) {
    preview::DrawPanel(image, 0, 0, 270, 300, p, note);
  });
}

class BrowseDialogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    controls::TextFieldState() = {};
    fs::create_directories(root_ / "Alpha/deeper");
    fs::create_directory(root_ / "zeta");
    root_.Write("f10.psf", font_forms::Psf2(8, 16));
    root_.Write("f2.psf", font_forms::Psf2(8, 14));
    root_.Write("Lat2.psf.gz", testing_support::Gzip(font_forms::Psf2(8, 8)));
    root_.Write("lat2-b.cpi", font_forms::Cpi({850, 866}, {8, 14, 16}));
    root_.Write("README", font_forms::Text("no font\n"));
    root_.Write(".hidden.psf", font_forms::Psf2(8, 16));
    root_.Write("Alpha/wide.psf", font_forms::Psf2(12, 16));
    root_.Write("Alpha/deeper/cp866-8x16.fnt", font_forms::Own(16));
  }
  dialog::Browsed Run(std::vector<Step> steps, const std::string& root = "") {
    Script(*services_, std::move(steps));
    platform::ServicesScope scope(*services_);
    return dialog::BrowseDialog(app::kOpenCaption, app::kOpenCaption,
                                root.empty() ? root_.Path() + "/" : root, *loader_, place_);
  }
  void Fresh() {
    loader_.reset();
    services_ = std::make_unique<HeadlessServices>();
    loader_ = std::make_unique<preview::PreviewLoader>(*services_);
    controls::TextFieldState() = {};
  }
  std::string Path(const std::string& name) const { return root_ / name; }

  TempDir root_;
  std::unique_ptr<HeadlessServices> services_ = std::make_unique<HeadlessServices>();
  std::unique_ptr<preview::PreviewLoader> loader_ =
      std::make_unique<preview::PreviewLoader>(*services_);
  dialog::BrowsePlace place_;
};

TEST(BrowseEntries, FoldersFirstThenFilesEachInTheOrderPeopleSortNames) {
  TempDir dir;
  fs::create_directories(dir / "sub");
  fs::create_directory(dir / "Alpha");
  for (const char* name : {"f10.psf", "f2.psf", "lat2.psf", "Lat2-b.psf", "b", ".hidden"}) {
    dir.Write(name, {1});
  }
  EXPECT_EQ(dialog::BrowseEntries(dir.Path() + "/", true),
            (std::vector<std::string>{"Alpha/", "sub/", "b", "f2.psf", "f10.psf", "Lat2-b.psf",
                                      "lat2.psf"}));
  EXPECT_EQ(dialog::BrowseEntries(dir / "sub/", false), std::vector<std::string>{"../"});
  EXPECT_EQ(dialog::BrowseEntries(dir / "missing/", true), std::vector<std::string>{});
}

// Down and Up choose the name after and before, and the field shows it; folders come first.
TEST_F(BrowseDialogTest, DownAndUpChooseEachNameInTurn) {
  std::vector<std::string> seen;
  auto look = [&](HeadlessServices& s) {
    seen.push_back(Field());
    s.PressKey(platform::kDownKey);
  };
  std::vector<Step> steps = {Key(platform::kDownKey)};
  for (int i = 0; i < 8; ++i) steps.push_back(look);
  steps.push_back(Key(platform::kUpKey));
  steps.push_back([&](HeadlessServices& s) {
    seen.push_back(Field());
    s.PressKey(platform::kEscapeKey);
  });
  EXPECT_EQ(Run(steps).name, "");
  EXPECT_EQ(seen, (std::vector<std::string>{"Alpha/", "zeta/", "f2.psf", "f10.psf", "lat2-b.cpi",
                                            "Lat2.psf.gz", "README", "README", "Lat2.psf.gz"}));
}

// Choosing a folder lists it, with "../" first; "../" goes back up and marks the folder it
// left; the root has none, and neither "../" typed nor a path of its own leads above it.
TEST_F(BrowseDialogTest, FoldersOpenAndLeadBackButNeverAboveTheRoot) {
  std::vector<std::string> seen;
  auto look = [&](HeadlessServices&) { seen.push_back(place_.folder + "|" + Field()); };
  const auto browsed = Run(testing_support::Join({
      {Mouse(kRowX, RowY(0), 1), Mouse(kRowX, RowY(0), 0), look},  // "Alpha/"
      {Key(platform::kDownKey), look},                             // "../"
      {Key(platform::kEnterKey), look},                            // up, "Alpha/" marked
      {Key(platform::kEnterKey), look},                            // "Alpha/" again
      {Key(platform::kDownKey), Key(platform::kDownKey), Key(platform::kEnterKey), look},
      {Key(platform::kDownKey), Key(platform::kDownKey), look, Key(platform::kEnterKey)},
  }));
  EXPECT_EQ(seen, (std::vector<std::string>{"Alpha/|", "Alpha/|../", "|Alpha/", "Alpha/|",
                                            "Alpha/deeper/|", "Alpha/deeper/|cp866-8x16.fnt"}));
  EXPECT_EQ(browsed.name, "Alpha/deeper/cp866-8x16.fnt");
  EXPECT_FALSE(browsed.closed);
  // At the root: nothing above it, typed or otherwise.
  Fresh();
  place_ = {};
  std::vector<std::string> places;
  auto where = [&](HeadlessServices&) { places.push_back(place_.folder); };
  Run(testing_support::Join(
      {Type("../"),
       {Key(platform::kEnterKey), where},
       {Key(platform::kBackspaceKey), Key(platform::kBackspaceKey), Key(platform::kBackspaceKey)},
       Type("Alpha/../../"),
       {Key(platform::kEnterKey), where},
       {Key(platform::kEscapeKey)}}));
  EXPECT_EQ(places, (std::vector<std::string>{"", ""}));
}

// The place is kept between openings: the next opening lists the folder of the last choice and
// marks the name chosen there.
TEST_F(BrowseDialogTest, TheNextOpeningStandsWhereTheLastEnded) {
  Run(testing_support::Join(
      {{Mouse(kRowX, RowY(0), 1), Mouse(kRowX, RowY(0), 0)},  // "Alpha/"
       {Key(platform::kDownKey), Key(platform::kDownKey), Key(platform::kDownKey)},
       {Key(platform::kEnterKey)}}));
  EXPECT_EQ(place_.folder, "Alpha/");
  EXPECT_EQ(place_.chosen, "wide.psf");
  Fresh();
  std::vector<std::string> fields;
  auto look = [&](HeadlessServices&) { fields.push_back(Field()); };
  EXPECT_EQ(Run({look, Key(platform::kUpKey), look, Key(platform::kEscapeKey)}).name, "");
  EXPECT_EQ(fields, (std::vector<std::string>{"wide.psf", "deeper/"}));
}

// The panel shows each entry as the preview draws it: a font of any form, why a file is none,
// a folder; a name typed in part shows the first name it begins.
TEST_F(BrowseDialogTest, ThePanelShowsWhatTheTextStandsFor) {
  struct Case {
    std::string typed;
    std::string shown;  // the file previewed; "" for a note
    std::vector<std::string> note;
  };
  const Case cases[] = {
      {"f10.psf", "f10.psf", {}},
      {"lat2-b.cpi", "lat2-b.cpi", {}},
      {"LAT2.", "Lat2.psf.gz", {}},  // case aside
      {"lat", "lat2-b.cpi", {}},     // the first that "lat" begins
      {"README", "README", {}},
      {"Alpha/wide.psf", "Alpha/wide.psf", {}},  // a path of its own
      {"alp", "", {preview::kFolderCaption, "Alpha/"}},
      {"nothing-like-it", "nothing-like-it", {}},
  };
  for (const auto& c : cases) {
    Fresh();
    std::string panel;
    std::vector<Step> steps = Type(c.typed);
    steps.push_back([&](HeadlessServices& s) {
      panel = Panel(s);
      s.PressKey(platform::kEscapeKey);
    });
    Run(steps);
    if (c.shown.empty()) {
      EXPECT_TRUE(panel == PanelOf(nullptr, c.note)) << c.typed;
    } else {
      const preview::Preview want = preview::ReadPreview(Path(c.shown));
      EXPECT_TRUE(panel == PanelOf(&want)) << c.typed;
    }
  }
}

// Typing brings the first name it begins into view, at the top of the list; the name typed whole
// wins over the names it begins; Enter opens what the panel shows.
TEST_F(BrowseDialogTest, TypingBringsTheFirstNameItBeginsIntoView) {
  for (int i = 1; i <= 300; ++i) root_.Write("Alpha/font" + std::to_string(i) + ".fnt", {1});
  place_.folder = "Alpha/";
  std::vector<platform::Colour> topRow;
  auto look = [&](HeadlessServices& s) { topRow.push_back(s.GetScreen().At(31, 100)); };
  const auto browsed = Run(testing_support::Join({
      Type("FONT25"),
      {look},
      Type("0"),
      {look, Key(platform::kBackspaceKey), Key(platform::kBackspaceKey), Key(platform::kDownKey),
       look, Key(platform::kEnterKey)},
  }));
  // "font25.fnt", then "font250.fnt", each brought to the list's first row; "FONT2" still begins
  // the marked "font250.fnt", so Down goes on from it, one row down.
  EXPECT_EQ(topRow,
            (std::vector<platform::Colour>{platform::kBlue, platform::kBlue, platform::kBlack}));
  EXPECT_EQ(browsed.name, "Alpha/font251.fnt");
}

// Enter, a double click and the action button open a file; the close box ends the dialog and
// says so; Escape and cancel give nothing.
TEST_F(BrowseDialogTest, WaysInAndOut) {
  struct Case {
    const char* name;
    std::vector<Step> steps;
    std::string want;
    bool closed;
  };
  const Case cases[] = {
      {"Enter",
       {Key(platform::kDownKey), Key(platform::kDownKey), Key(platform::kDownKey),
        Key(platform::kEnterKey)},
       "f2.psf",
       false},
      {"double click",
       {Mouse(kRowX, RowY(3), 1), Mouse(kRowX, RowY(3), 0), Mouse(kRowX, RowY(3), 1)},
       "f10.psf",
       false},
      {"the action button",
       {Mouse(kRowX, RowY(4), 1), Mouse(kRowX, RowY(4), 0), Mouse(kActionX, kActionY, 1)},
       "lat2-b.cpi",
       false},
      {"the close box", {Key(platform::kDownKey), Key(platform::kCloseKey)}, "", true},
      {"Escape", {Key(platform::kDownKey), Key(platform::kEscapeKey)}, "", false},
      {"Enter on nothing", {Key(platform::kEnterKey)}, "", false},
  };
  for (const auto& c : cases) {
    Fresh();
    place_ = {};
    const dialog::Browsed browsed = Run(c.steps);
    EXPECT_EQ(browsed.name, c.want) << c.name;
    EXPECT_EQ(browsed.closed, c.closed) << c.name;
  }
}

// A name the list gave is replaced by what is typed next, as a search begins anew; an editing
// key edits it.
TEST_F(BrowseDialogTest, TypingAfterAChosenNameSearchesAnew) {
  std::vector<std::string> seen;
  auto look = [&](HeadlessServices&) { seen.push_back(Field()); };
  Run({Key(platform::kDownKey), Key(platform::kDownKey), Key(platform::kDownKey), Key("r"), look,
       Key(platform::kUpKey), Key(platform::kBackspaceKey), look, Key("x"), look,
       Key(platform::kEscapeKey)});
  EXPECT_EQ(seen, (std::vector<std::string>{"r", "Lat2.psf.g", "Lat2.psf.gx"}));
}

// A reader that holds its first read back until let go.
class Gate {
 public:
  preview::PreviewLoader::Reader Reader() {
    return [this](const std::string& path) {
      std::unique_lock<std::mutex> lock(mutex_);
      opened_.wait(lock, [this] { return open_; });
      return preview::ReadPreview(path);
    };
  }
  void Open() {
    std::lock_guard<std::mutex> guard(mutex_);
    open_ = true;
    opened_.notify_all();
  }

 private:
  std::mutex mutex_;
  std::condition_variable opened_;
  bool open_ = false;
};

// No file holds a frame: while a read is held back the dialog runs on, the list answers, and
// after a tenth of a second the panel says the file is being read; once it is read the loop is
// woken and the next frame shows it, with no input, idle frames being skipped.
TEST_F(BrowseDialogTest, AFileBeingReadHoldsNoFrameAndIsShownWhenRead) {
  Gate gate;
  loader_ = std::make_unique<preview::PreviewLoader>(*services_, gate.Reader());
  services_->SkipIdleFrames(true);
  services_->AwaitWakes(false);
  int phase = 0;
  double downAt = 0, readingAt = 0;
  double frameStart = 0;  // the clock when the frame the hook follows began
  long skippedAtRelease = 0, hooksAfterRelease = 0;
  std::string panelWhileRead, panelRead;
  const std::string reading = PanelOf(nullptr, {preview::kReadingCaption});
  services_->OnSleep([&](HeadlessServices& s) {
    const double now = s.Seconds();
    if (phase == 0) {
      for (char c : std::string("f10.psf")) s.PressKey(std::string(1, c));
      phase = 1;
    } else if (phase == 1 && Field() == "f10.psf") {
      panelWhileRead = Panel(s);
      s.PressKey(platform::kDownKey);  // the list answers while the file is being read
      phase = 2;
    } else if (phase == 2 && Field() == "lat2-b.cpi") {
      downAt = now;
      phase = 3;
    } else if (phase == 3 && Panel(s) == reading) {
      readingAt = frameStart;
      skippedAtRelease = s.SkippedFrames();
      s.AwaitWakes(true);
      gate.Open();
      phase = 4;
    } else if (phase == 4 && (Panel(s) != reading || ++hooksAfterRelease == 2)) {
      // The worker may finish before the next frame looks or only after it: either way the
      // read is shown within two frames, and no idle frame was skipped before it.
      panelRead = Panel(s);
      EXPECT_EQ(s.SkippedFrames(), skippedAtRelease);
      s.PressKey(platform::kEscapeKey);
      phase = 5;
    }
    s.NextInputAt(now + 5.0);
    frameStart = now;
    if (phase < 5 && s.SleepCount() > 20000) {  // a phase never reached: end, never hang
      ADD_FAILURE() << "stuck in phase " << phase;
      s.AwaitWakes(false);
      gate.Open();
      s.PressKey(platform::kEscapeKey);
      phase = 6;
    }
  });
  platform::ServicesScope scope(*services_);
  dialog::BrowseDialog(app::kOpenCaption, app::kOpenCaption, root_.Path() + "/", *loader_, place_);
  ASSERT_EQ(phase, 5);
  EXPECT_TRUE(panelWhileRead == PanelOf(nullptr));  // the last panel stays: no flash
  // A tenth of a second after the name, not before, and not much after.
  EXPECT_GE(readingAt, downAt + 0.099);
  EXPECT_LT(readingAt, downAt + 0.15);
  const preview::Preview want = preview::ReadPreview(Path("lat2-b.cpi"));
  EXPECT_TRUE(panelRead == PanelOf(&want));
  EXPECT_LT(services_->Seconds(), readingAt + 1.0);  // woken, not carried on to the next input
}

}  // namespace
