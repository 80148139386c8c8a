// The whole program as a browser of a collection, on the headless backend: when it is one, the
// close box, and the font "Открыть" shows on the main screen.

#include <gtest/gtest.h>

#include <filesystem>

#include "app/data_files.h"
#include "app/font_screen.h"
#include "app/program.h"
#include "controls/controls.h"
#include "font_forms.h"
#include "preview/chart.h"
#include "test_support.h"
#include "text/sample.h"

namespace {

namespace fs = std::filesystem;
using platform::HeadlessServices;
using testing_support::Script;
using testing_support::Step;
using testing_support::TempDir;
using testing_support::WorkingDirectory;

Step Key(platform::KeyCode key) {
  return [key](HeadlessServices& s) { s.PressKey(key); };
}
Step Mouse(int x, int y, int buttons) {
  return [=](HeadlessServices& s) { s.SetMouse(x, y, buttons); };
}
const Step kOpen = Mouse(10, 10, 1);   // "Открыть"
const Step kSave = Mouse(100, 10, 1);  // "Сохранить"
const Step kAway = Mouse(300, 470, 0);

// The work area as the program draws it for name.
std::string ScreenOf(const std::string& name, const preview::Preview* p) {
  return testing_support::AsciiOfDrawing(
      app::kWorkAreaWidth, app::kWorkAreaHeight,
      [&](platform::Image& area) { app::DrawFontScreen(area, name, p); });
}

// Which folder is listed, and whether as a browser: only the working directory's fonts/ is
// listed as it always was.
TEST(ChooseListing, OnlyTheWorkingDirectorysFontsIsNotBrowsed) {
  TempDir dir;
  fs::create_directories(dir / "user");
  fs::create_directories(dir / "share/fonts");
  fs::create_directories(dir / "work");
  struct Case {
    const char* what;
    bool fonts;  // the working directory has fonts/
    app::FontFolders folders;
    std::string directory;
    bool browser;
  };
  const std::string user = dir / "user", share = dir / "share/";
  const Case cases[] = {
      {"a folder named", true, {share, user, "/named"}, "/named/", true},
      {"fonts/ beats the others", true, {share, user, ""}, "fonts/", false},
      {"the user's collection", false, {share, user, ""}, user + "/", true},
      {"the installed collection", false, {share, "", ""}, share + "fonts/", true},
      {"nothing at all: fonts/, missing, as ever", false, {"", "", ""}, "fonts/", false},
  };
  WorkingDirectory cwd(dir / "work");
  for (const auto& c : cases) {
    fs::remove_all("fonts");
    if (c.fonts) fs::create_directory("fonts");
    const app::FontListing listing = app::ChooseListing(c.folders);
    EXPECT_EQ(listing.directory, c.directory) << c.what;
    EXPECT_EQ(listing.browser, c.browser) << c.what;
    EXPECT_EQ(app::FontDirectory(c.folders), c.directory) << c.what;
  }
}

TEST(ChartScale, TheLargestWholeScaleThatFitsTheWorkArea) {
  struct Case {
    int width, height;
    bool sample;
    int scale;
  };
  // The chart is 256·s wide and 16·h·s high below three caption lines and the sample.
  const Case cases[] = {{8, 8, true, 2},  {8, 14, true, 1}, {8, 16, true, 1},
                        {12, 8, true, 2}, {8, 6, true, 2},  {8, 8, false, 2}};
  for (const auto& c : cases) {
    preview::Preview p;
    p.width = c.width;
    p.height = c.height;
    if (c.sample) p.page = text::CodePage::k437;
    EXPECT_EQ(app::ChartScale(p, app::kWorkAreaWidth, app::kWorkAreaHeight), c.scale)
        << c.width << "x" << c.height;
  }
  preview::Preview small;
  small.height = 8;
  small.page = text::CodePage::k437;
  EXPECT_EQ(app::ChartScale(small, 1280, 920), 4);  // a larger area, a larger scale
}

// A named folder of a few fonts; the program runs in a working directory without fonts/.
class BrowserProgramTest : public ::testing::Test {
 protected:
  void SetUp() override {
    controls::TextFieldState() = {};
    fs::create_directories(dir_ / "work");
    fs::create_directories(dir_ / "named");
    dir_.Write("named/cp437-8x8.fnt", font_forms::Own(8));
    dir_.Write("named/tall.psf", font_forms::Psf2(8, 16));
    folders_.named = dir_ / "named";
  }
  int Run(std::vector<Step> steps) {
    services_ = std::make_unique<HeadlessServices>();  // a new run of the program
    Script(*services_, std::move(steps));
    platform::ServicesScope scope(*services_);
    WorkingDirectory cwd(dir_ / "work");
    return app::FontpeekMain(folders_);
  }
  // The work area on the screen, as text.
  std::string WorkArea() {
    return testing_support::Ascii(services_->GetScreen(), 0, app::kWorkAreaTop, app::kWorkAreaWidth,
                                  app::kWorkAreaHeight);
  }
  // The work area the program must show for name.
  std::string ShownFor(const std::string& name) {
    const preview::Preview p = preview::ReadPreview(dir_ / ("named/" + name));
    return ScreenOf(name, &p);
  }

  TempDir dir_;
  app::FontFolders folders_;
  std::unique_ptr<HeadlessServices> services_;
};

// The close box ends the program, status 0: from the main screen and from the dialog.
TEST_F(BrowserProgramTest, TheCloseBoxEndsTheProgram) {
  // The main loop polls its key after its sleep: the key given there ends that very frame.
  EXPECT_EQ(Run({Key(platform::kCloseKey)}), 0);
  EXPECT_EQ(services_->SleepCount(), 1);
  long sleeps = 0;
  EXPECT_EQ(Run({kOpen, kAway, Key(platform::kCloseKey),
                 [&](HeadlessServices& s) { sleeps = s.SleepCount(); }}),
            0);
  EXPECT_EQ(sleeps, 4);  // the dialog's frame of the close box was the last
  EXPECT_EQ(services_->SleepCount(), 4);
}

// The collections listed for want of fonts/ in the working directory are browsed too, the user's
// and the installed one: folders come first and Down chooses, and the close box ends the program.
TEST_F(BrowserProgramTest, TheCollectionsAreBrowsedToo) {
  fs::create_directories(dir_ / "share/fontpeek/fonts/sub");
  dir_.Write("share/fontpeek/fonts/cp437-8x16.fnt", font_forms::Own(16));
  fs::create_directories(dir_ / "user/sub");
  dir_.Write("user/tall.psf", font_forms::Psf2(8, 16));
  for (const bool user : {false, true}) {
    folders_ = {};
    folders_.installedData = dir_ / "share/fontpeek/";
    if (user) folders_.userFonts = dir_ / "user";
    std::string field;
    EXPECT_EQ(Run({kOpen, kAway, Key(platform::kDownKey),
                   [&](HeadlessServices& s) {
                     field = controls::TextFieldState().rememberedText;
                     s.PressKey(platform::kCloseKey);
                   }}),
              0);
    EXPECT_EQ(field, "sub/") << user;
    EXPECT_EQ(services_->SleepCount(), 5) << user;  // the close box's frame was the last
  }
}

// After "Открыть", the work area shows the chosen font: its name, its size and page, its
// length, the sample line in its script drawn with its own glyphs, and its chart at the largest
// whole scale that fits (2 for an 8x8 font). "Сохранить" and cancel change nothing on it.
TEST_F(BrowserProgramTest, OpenShowsTheFontOnTheMainScreen) {
  std::vector<std::string> seen;
  auto look = [&](HeadlessServices&) { seen.push_back(WorkArea()); };
  std::string afterOpen;
  const int status = Run({
      // The dialog's last frame, then the main frame that ran it; the next main frame shows.
      kOpen,
      kAway,
      Key(platform::kDownKey),
      Key(platform::kEnterKey),
      kAway,
      kAway,
      look,
      kSave,
      kAway,
      Key(platform::kDownKey),
      Key(platform::kDownKey),
      Key(platform::kEnterKey),
      kAway,
      kAway,
      look,  // "tall.psf" only kept
      kOpen,
      kAway,
      Key(platform::kEscapeKey),
      kAway,
      kAway,
      look,  // cancelled
  });
  EXPECT_EQ(status, 0);
  ASSERT_EQ(seen.size(), 3u);
  const std::string shown = ShownFor("cp437-8x8.fnt");
  EXPECT_TRUE(seen[0] == shown);

  EXPECT_TRUE(seen[1] == shown);
  EXPECT_TRUE(seen[2] == shown);
  // What it shows, seen on the screen: the name's first glyph in the screen's font, then the
  // sample's first letter and glyph 'A' of the chart in the font's own glyphs, 2×2 a pixel.
  const platform::Screen& screen = services_->GetScreen();
  const std::string sample = text::SampleText(text::CodePage::k437);
  for (int r = 0; r < 8; ++r) {
    for (int c = 0; c < 8; ++c) {
      const bool lit = font_forms::Pixels(static_cast<unsigned char>(sample[0]), r, 8) >> c & 1;
      EXPECT_EQ(screen.At(4 + 2 * c, 20 + 56 + 2 * r) == 15, lit) << "sample " << r << "," << c;
      const bool chart = font_forms::Pixels('A', r, 8) >> c & 1;
      const int x = (640 - 512) / 2 + 2 * 16 * ('A' / 16) + 2 * c;
      const int y = 20 + 56 + 16 + 8 + 2 * 8 * ('A' % 16) + 2 * r;
      EXPECT_EQ(screen.At(x, y) == 15 && screen.At(x + 1, y + 1) == 15, chart)
          << "chart " << r << "," << c;
    }
  }
}

// A name that is no font shows why on the main screen.
TEST_F(BrowserProgramTest, OpeningWhatIsNoFontSaysWhy) {
  dir_.Write("named/a-readme", font_forms::Text("words\n"));
  std::string area;
  Run({kOpen, kAway, Key(platform::kDownKey), Key(platform::kEnterKey), kAway, kAway,
       [&](HeadlessServices&) { area = WorkArea(); }});
  EXPECT_TRUE(area == ShownFor("a-readme"));
  EXPECT_NE(area.find('#'), std::string::npos);
}

// The main screen asks for its font until it is there (a dialog may have asked for others since)
// and says meanwhile that it is being read.
TEST(FontScreen, SaysItIsReadingUntilTheFontIsThere) {
  TempDir dir;
  dir.Write("f.fnt", font_forms::Own(16));
  HeadlessServices services;
  services.AwaitWakes(false);
  platform::ServicesScope scope(services);
  std::mutex mutex;
  std::condition_variable opened;
  bool open = false;
  preview::PreviewLoader loader(services, [&](const std::string& path) {
    std::unique_lock<std::mutex> lock(mutex);
    opened.wait(lock, [&] { return open; });
    return preview::ReadPreview(path);
  });
  app::FontScreen screen;
  screen.Open(dir.Path() + "/", "f.fnt", loader);
  screen.Draw(services.GetScreen(), loader);
  EXPECT_TRUE(testing_support::Ascii(services.GetScreen(), 0, 20, 640, 460) ==
              ScreenOf("f.fnt", nullptr));
  {
    std::lock_guard<std::mutex> guard(mutex);
    open = true;
  }
  opened.notify_all();
  ASSERT_NE(loader.Ready(30.0), nullptr);
  screen.Draw(services.GetScreen(), loader);
  const preview::Preview p = preview::ReadPreview(dir / "f.fnt");
  EXPECT_TRUE(testing_support::Ascii(services.GetScreen(), 0, 20, 640, 460) ==
              ScreenOf("f.fnt", &p));
}

}  // namespace
