// The whole program, run from a working directory beside an installed copy of its data: which
// font16rus it loads and which folder its dialog lists.

#include "app/data_files.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "app/program.h"
#include "controls/controls.h"
#include "test_support.h"

namespace {

namespace fs = std::filesystem;
using platform::HeadlessServices;
using testing_support::Ascii;
using testing_support::CornerFont;
using testing_support::FontFileBytes;
using testing_support::Script;
using testing_support::Step;
using testing_support::TempDir;
using testing_support::WorkingDirectory;

TEST(InstalledDataDirectory, IsShareFontpeekBesideTheExecutablesFolder) {
  EXPECT_EQ(app::InstalledDataDirectory("/usr/bin/fontpeek"), "/usr/bin/../share/fontpeek/");
  EXPECT_EQ(app::InstalledDataDirectory("/opt/x y/bin/fontpeek"),
            "/opt/x y/bin/../share/fontpeek/");
  EXPECT_EQ(app::InstalledDataDirectory("/fontpeek"), "/../share/fontpeek/");
  EXPECT_EQ(app::InstalledDataDirectory("fontpeek"), "");
  EXPECT_EQ(app::InstalledDataDirectory(""), "");
}

// A font16rus whose glyph 0xCE, the first letter of the first caption, has every row set to
// row; all other glyphs are empty.
std::vector<std::uint8_t> StartupFont(std::uint8_t row) {
  std::vector<std::uint8_t> glyphs(4096, 0);
  for (int r = 0; r < 16; ++r) glyphs[16 * 0xCE + r] = row;
  return FontFileBytes(254, 4096, glyphs);
}

// A scratch prefix holding bin/ and the installed share/fontpeek/, and beside it the working
// directory the program runs in.
class InstalledDataTest : public ::testing::Test {
 protected:
  void SetUp() override {
    controls::TextFieldState() = controls::TextFieldMemory{};
    fs::create_directories(root_ / "usr/bin");
    fs::create_directories(root_ / "usr/share/fontpeek/fonts");
    fs::create_directory(root_ / "work");
    folders_.installedData = app::InstalledDataDirectory(root_ / "usr/bin/fontpeek");
  }
  void Install(const std::string& name, const std::vector<std::uint8_t>& bytes) {
    root_.Write("usr/share/fontpeek/" + name, bytes);
  }
  void Own(const std::string& name, const std::vector<std::uint8_t>& bytes) {
    root_.Write("work/" + name, bytes);
  }
  int Run(std::vector<Step> steps) {
    services_ = std::make_unique<HeadlessServices>();  // as a new run of the program has
    Script(*services_, std::move(steps));
    platform::ServicesScope scope(*services_);
    WorkingDirectory cwd(root_ / "work");
    return app::FontpeekMain(folders_);
  }
  // The top row of the first caption's first glyph.
  std::string CaptionTopRow() { return Ascii(services_->GetScreen(), 8, 2, 8, 1); }

  TempDir root_;
  app::FontFolders folders_;
  std::unique_ptr<HeadlessServices> services_;
};

TEST_F(InstalledDataTest, StartupFontComesFromTheWorkingDirectoryWhenItHasOne) {
  enum class Mine { kNone, kValid, kWrongTag, kFolder, kDanglingLink };
  struct Case {
    const char* what;
    Mine own;
    bool installed;
    const char* topRow;  // "" for the built-in glyphs
  };
  const Case cases[] = {
      {"none of its own: the installed one", Mine::kNone, true, "########"},
      {"its own beside the installed one", Mine::kValid, true, "####...."},
      {"its own, unusable, keeps the built-in glyphs", Mine::kWrongTag, true, ""},
      {"a folder of that name is its own too", Mine::kFolder, true, ""},
      {"a dangling link of that name is its own too", Mine::kDanglingLink, true, ""},
      {"none anywhere: the built-in glyphs", Mine::kNone, false, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove_all(root_ / "work/font16rus");
    fs::remove(root_ / "usr/share/fontpeek/font16rus");
    platform::ScreenFont() = platform::BuiltinFont();
    if (c.installed) Install("font16rus", StartupFont(0xFF));
    if (c.own == Mine::kValid) Own("font16rus", StartupFont(0x0F));
    if (c.own == Mine::kWrongTag) {
      auto bytes = StartupFont(0x0F);
      bytes[0] = 253;
      Own("font16rus", bytes);
    }
    if (c.own == Mine::kFolder) fs::create_directory(root_ / "work/font16rus");
    if (c.own == Mine::kDanglingLink) {
      fs::create_symlink(root_ / "nowhere", root_ / "work/font16rus");
    }
    std::string topRow;
    EXPECT_EQ(Run({[&](HeadlessServices&) { topRow = CaptionTopRow(); }}), 0);
    if (*c.topRow == '\0') {
      EXPECT_TRUE(platform::ScreenFont() == platform::BuiltinFont());
    } else {
      EXPECT_EQ(topRow, c.topRow);
    }
  }
  platform::ScreenFont() = platform::BuiltinFont();
}

// Screen places of the dialog's first list row and of its preview's first glyph, whose
// bottom-right pixel shows the previewed font's height.
constexpr int kRowX = 40, kRowY = 95;
bool RowShown(const platform::Screen& screen) {
  for (int y = 92; y < 108; ++y) {
    for (int x = 32; x < 309; ++x) {
      if (screen.At(x, y) != 0) return true;
    }
  }
  return false;
}
int PreviewedHeight(const platform::Screen& screen) {
  for (int height : {8, 14, 16}) {
    if (screen.At(350, 96) == 15 && screen.At(357, 96 + height - 1) == 15) return height;
  }
  return 0;
}

TEST_F(InstalledDataTest, DialogListsTheWorkingDirectorysFontsWhenItHasTheFolder) {
  enum class Mine { kNone, kFonts, kEmptyFolder, kPlainFile, kLinkToFonts };
  struct Case {
    const char* what;
    Mine own;
    bool rowShown;
    int previewedHeight;  // of the font in row 0: installed 16, its own 8, none 0
  };
  const Case cases[] = {
      {"no fonts/: the installed collection", Mine::kNone, true, 16},
      {"its own fonts/ beside the installed ones", Mine::kFonts, true, 8},
      {"its own empty fonts/ stays empty", Mine::kEmptyFolder, false, 0},
      {"a plain file named fonts is no folder", Mine::kPlainFile, true, 16},
      {"a link to a folder of fonts is its own", Mine::kLinkToFonts, true, 8},
  };
  Install("fonts/installed.fnt", CornerFont(16));
  fs::create_directory(root_ / "mine");
  root_.Write("mine/mine.fnt", CornerFont(8));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove_all(root_ / "work/fonts");
    if (c.own == Mine::kFonts) fs::copy(root_ / "mine", root_ / "work/fonts");
    if (c.own == Mine::kEmptyFolder) fs::create_directory(root_ / "work/fonts");
    if (c.own == Mine::kPlainFile) Own("fonts", {1, 2, 3});
    if (c.own == Mine::kLinkToFonts)
      fs::create_directory_symlink(root_ / "mine", root_ / "work/fonts");
    bool rowShown = false;
    int height = -1;
    EXPECT_EQ(Run({
                  [](HeadlessServices& s) { s.SetMouse(10, 10, 1); },  // "Открыть"
                  [](HeadlessServices& s) { s.SetMouse(kRowX, kRowY, 1); },
                  [&](HeadlessServices& s) {
                    rowShown = RowShown(s.GetScreen());
                    height = PreviewedHeight(s.GetScreen());
                  },
              }),
              0);
    EXPECT_EQ(rowShown, c.rowShown);
    EXPECT_EQ(height, c.previewedHeight);
  }
}

// The user's collection (14-row fonts here) stands between the working directory's fonts/
// (8 rows) and the installed ones (16 rows); a folder named on the command line (also 14 rows,
// in a folder of its own) beats them all.
TEST_F(InstalledDataTest, DialogListsTheNamedFolderElseFontsElseTheUsersCollection) {
  enum class User { kNone, kFonts, kEmptyFolder, kPlainFile };
  struct Case {
    const char* what;
    const char* named;  // "" for none, else relative to the working directory or absolute
    bool ownFonts;
    User user;
    int previewedHeight;
  };
  const std::string named = root_ / "named";
  const Case cases[] = {
      {"a named folder beats all others", "../named", true, User::kFonts, 14},
      {"a named folder given with a slash, absolute", "/named/", true, User::kNone, 14},
      {"no name: fonts/ beats the user's collection", "", true, User::kFonts, 8},
      {"no fonts/: the user's collection", "", false, User::kFonts, 14},
      {"an empty collection of one's own stays empty", "", false, User::kEmptyFolder, 0},
      {"a plain file is no collection: the installed fonts", "", false, User::kPlainFile, 16},
      {"no collection: the installed fonts", "", false, User::kNone, 16},
  };
  Install("fonts/installed.fnt", CornerFont(16));
  fs::create_directory(named);
  root_.Write("named/named.fnt", CornerFont(14));
  root_.Write("own.fnt", CornerFont(8));
  const std::string user = root_ / "home/.local/share/fontpeek/fonts";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove_all(root_ / "work/fonts");
    fs::remove_all(root_ / "home");
    if (c.ownFonts) {
      fs::create_directory(root_ / "work/fonts");
      fs::copy(root_ / "own.fnt", root_ / "work/fonts/own.fnt");
    }
    if (c.user != User::kNone) fs::create_directories(fs::path(user).parent_path());
    if (c.user == User::kFonts) {
      fs::create_directory(user);
      fs::copy(named + "/named.fnt", user + "/mine.fnt");
    }
    if (c.user == User::kEmptyFolder) fs::create_directory(user);
    if (c.user == User::kPlainFile) root_.Write("home/.local/share/fontpeek/fonts", {1});
    folders_.userFonts = user;
    folders_.named = std::string(c.named).rfind('/', 0) == 0 ? root_.Path() + c.named : c.named;
    int height = -1;
    EXPECT_EQ(Run({
                  [](HeadlessServices& s) { s.SetMouse(10, 10, 1); },  // "Открыть"
                  [](HeadlessServices& s) { s.SetMouse(kRowX, kRowY, 1); },
                  [&](HeadlessServices& s) { height = PreviewedHeight(s.GetScreen()); },
              }),
              0);
    EXPECT_EQ(height, c.previewedHeight);
  }
}

TEST_F(InstalledDataTest, EachOpeningChoosesTheFolderAfresh) {
  Install("fonts/installed.fnt", CornerFont(16));
  std::vector<bool> rowShown;
  auto look = [&](HeadlessServices& s) { rowShown.push_back(RowShown(s.GetScreen())); };
  Run({
      [](HeadlessServices& s) { s.SetMouse(10, 10, 1); },
      [&](HeadlessServices& s) {
        look(s);
        s.SetNoPointer();
        s.PressKey("\x1b");
        fs::create_directory(root_ / "work/fonts");  // made while the program runs
      },
      [](HeadlessServices&) {},  // the sleep of the main frame that ran the first dialog
      [&](HeadlessServices& s) { look(s); },
  });
  EXPECT_EQ(rowShown, (std::vector<bool>{true, false}));
}

}  // namespace
