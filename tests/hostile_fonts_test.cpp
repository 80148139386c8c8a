// The whole program on a fonts/ folder full of everything that can go wrong: special files,
// links that lead nowhere or round in circles, a sparse file of gigabytes, every truncation of a
// font, names that are not UTF-8, the longest name, ten thousand files. Nothing may block, crash
// or grow without bound; only the valid font shows a chart.

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>

#include "app/program.h"
#include "controls/controls.h"
#include "fontfile/font_preview.h"
#include "test_support.h"

namespace {

namespace fs = std::filesystem;
using platform::HeadlessServices;
using testing_support::CornerFont;
using testing_support::Script;
using testing_support::Step;
using testing_support::TempDir;
using testing_support::WorkingDirectory;

// A name that is no UTF-8: a lead byte without its continuation, and two bytes UTF-8 never has.
const std::string kBadUtf8Name = "bad\xC3\x28utf8\xFF\xFE";

long PeakResidentKb() {
  rusage usage{};
  ::getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss;
}

bool PreviewShown(HeadlessServices& s) { return s.GetScreen().At(350, 96) == 15; }

class HostileFonts : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    sharedDir = new TempDir;
    const std::string fonts = *sharedDir / "fonts";
    fs::create_directory(fonts);
    const auto valid = CornerFont(16);
    for (std::size_t n = 0; n <= valid.size(); ++n) {
      sharedDir->Write("fonts/cut" + std::to_string(n), {valid.begin(), valid.begin() + n});
    }
    ASSERT_EQ(::mkfifo((fonts + "/fifo.fnt").c_str(), 0644), 0);
    fs::create_symlink("/dev/zero", fonts + "/zero.fnt");
    fs::create_symlink(fonts + "/nowhere", fonts + "/dangling.fnt");
    fs::create_symlink(fonts + "/loop-b", fonts + "/loop-a");
    fs::create_symlink(fonts + "/loop-a", fonts + "/loop-b");
    fs::create_directory(fonts + "/folder.fnt");
    sharedDir->Write("fonts/locked.fnt", valid);
    ::chmod((fonts + "/locked.fnt").c_str(), 0);
    { std::ofstream(fonts + "/sparse.fnt"); }
    ASSERT_EQ(::truncate((fonts + "/sparse.fnt").c_str(), 6LL << 30), 0);
    sharedDir->Write("fonts/" + kBadUtf8Name, valid);
    sharedDir->Write("fonts/" + std::string(251, 'n') + ".fnt", valid);
    for (int i = 0; fs::directory_entry(fonts).exists() && i < 10000 - 4102 - 3; ++i) {
      sharedDir->Write("fonts/filler" + std::to_string(i), {});
    }
  }
  static void TearDownTestSuite() {
    delete sharedDir;
    sharedDir = nullptr;
  }
  void SetUp() override { controls::TextFieldState() = controls::TextFieldMemory{}; }

  // Steps that type name into the dialog's text field, replacing what it held, then look.
  static std::vector<Step> TypeName(const std::string& name, bool* previewed) {
    std::vector<Step> steps;
    for (int i = 0; i < 300; ++i) {
      steps.push_back([](HeadlessServices& s) { s.PressKey(platform::kBackspaceKey); });
    }
    steps.push_back([](HeadlessServices& s) { s.PressKey(platform::kEndKey); });
    for (char c : name) {
      steps.push_back([c](HeadlessServices& s) { s.PressKey(std::string(1, c)); });
    }
    steps.push_back([](HeadlessServices&) {});
    steps.push_back([previewed](HeadlessServices& s) { *previewed = PreviewShown(s); });
    return steps;
  }

  static TempDir* sharedDir;
  HeadlessServices services_;
};
TempDir* HostileFonts::sharedDir = nullptr;

TEST_F(HostileFonts, TheListHoldsOnlyPlainFilesInTheirThousands) {
  std::vector<std::string> names;
  platform::DirectoryListing listing;
  for (auto n = listing.First(*sharedDir / "fonts/*", platform::kAttributeReadOnly); !n.empty();
       n = listing.Next()) {
    names.push_back(n);
  }
  // Every truncation, the fillers, the locked, sparse, odd and long names; no special file.
  EXPECT_GE(names.size(), 10000u);
  for (const char* special : {"fifo.fnt", "zero.fnt", "dangling.fnt", "loop-a", "folder.fnt"}) {
    EXPECT_EQ(std::count(names.begin(), names.end(), special), 0) << special;
  }
  EXPECT_EQ(std::count(names.begin(), names.end(), std::string(251, 'n') + ".fnt"), 1);
}

TEST_F(HostileFonts, EveryTruncationButTheWholeFileShowsTheEmptyPanel) {
  platform::ServicesScope scope(services_);
  auto target = platform::CreateImage(600, 400);
  for (int n = 0; n <= 4101; ++n) {
    fontfile::FontPreview(*target, 320, 30, 270, 300, 20, 60, *sharedDir / "fonts/",
                          "cut" + std::to_string(n));
    ASSERT_EQ(target->At(330, 36) == 15, n == 4101) << n;
  }
}

TEST_F(HostileFonts, TheWholeProgramScrollsToTheEndAndPreviewsEachKindOfName) {
  const long peakBefore = PeakResidentKb();
  std::map<std::string, bool> previewed;
  const std::vector<std::string> kinds = {"fifo.fnt", "zero.fnt",   "dangling.fnt",
                                          "loop-a",   "folder.fnt", "sparse.fnt",
                                          "cut4100",  "cut0",       "missing.fnt",
                                          "cut4101",  kBadUtf8Name, std::string(251, 'n') + ".fnt"};
  for (const auto& k : kinds) previewed[k] = false;
  std::vector<Step> steps = {[](HeadlessServices& s) { s.SetMouse(10, 10, 1); }};
  // Hold the down arrow far longer than the list is long, then pick the last row.
  steps.push_back([](HeadlessServices& s) { s.SetMouse(320, 385, 1); });
  for (int i = 0; i < 10100; ++i) steps.push_back([](HeadlessServices&) {});
  bool lastPicked = false;
  steps.push_back([](HeadlessServices& s) { s.SetMouse(40, 90 + 16 * 17 + 5, 1); });
  steps.push_back([&](HeadlessServices& s) {
    // The text field shows a name.
    for (int x = 32; x < 200; ++x) {
      for (int y = 412; y < 428; ++y) lastPicked = lastPicked || s.GetScreen().At(x, y) == 15;
    }
    s.SetMouse(300, 300, 0);
  });
  for (const auto& k : kinds) {
    auto typed = TypeName(k, &previewed[k]);
    steps.insert(steps.end(), typed.begin(), typed.end());
  }
  Script(services_, std::move(steps), 200000);
  platform::ServicesScope scope(services_);
  WorkingDirectory cwd(sharedDir->Path());
  EXPECT_EQ(app::FontpeekMain(), 0);
  EXPECT_TRUE(lastPicked);
  for (const auto& [name, shown] : previewed) {
    const bool valid =
        name == "cut4101" || name == kBadUtf8Name || name == std::string(251, 'n') + ".fnt";
    EXPECT_EQ(shown, valid) << name;
  }
  // Ten thousand names and a 6 GiB file cost next to nothing. (AddressSanitizer keeps freed
  // memory in quarantine, so the figure means nothing there.)
#if !defined(__SANITIZE_ADDRESS__)
  EXPECT_LT(PeakResidentKb() - peakBefore, 64 * 1024);
#else
  (void)peakBefore;
#endif
}

TEST_F(HostileFonts, AFileWithoutReadRightShowsTheEmptyPanel) {
  const std::string fonts = *sharedDir / "fonts/";
  if (::geteuid() != 0) {
    platform::ServicesScope scope(services_);
    EXPECT_FALSE(platform::CanOpenForReading(fonts + "locked.fnt"));
    return;
  }
  // Root reads anything; a child that gives up root to "nobody" shows what a user sees.
  ::chmod(sharedDir->Path().c_str(), 0755);
  ::chmod(fonts.c_str(), 0755);
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    if (::setgid(65534) != 0 || ::setuid(65534) != 0) ::_exit(3);
    HeadlessServices services;
    platform::ServicesScope scope(services);
    auto target = platform::CreateImage(600, 400);
    fontfile::FontPreview(*target, 320, 30, 270, 300, 20, 60, fonts, "locked.fnt");
    const bool empty = target->At(330, 36) == 0 && target->At(320, 30) == 7;
    const bool readableStill = platform::CanOpenForReading(fonts + "cut4101");
    ::_exit(!platform::CanOpenForReading(fonts + "locked.fnt") && empty && readableStill ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  if (WEXITSTATUS(status) == 3) GTEST_SKIP() << "cannot become user nobody here";
  EXPECT_EQ(WEXITSTATUS(status), 0);
}

}  // namespace
