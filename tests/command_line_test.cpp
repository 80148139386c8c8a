// The program's command line, its title, and where the user's collection is.

#include "app/command_line.h"

#include <grp.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <functional>

#include "platform/user_fonts.h"
#include "test_support.h"

namespace {

using Action = app::CommandLine::Action;
using testing_support::TempDir;

// Runs tables of inputs through the parser, the title builder and the font folder chooser, which
// get the working directory and environment values as arguments, so these results don't depend on
// where the tests run. The folder checks need real files and build them in a scratch TempDir.
// Permission checks go through AsUser, because root would pass them whatever the mode says.
TEST(CommandLine, HelpVersionAFolderOrAUsageError) {
  struct Case {
    std::vector<std::string> words;
    Action action;
    const char* folder;  // nullptr for none
    // Compared for successful cases too, where it must be empty.
    const char* error;
  };
  // A help or version word wins over extra folders and over a bad option after it. After "--" even
  // "--help" is a folder name. The newline in "-x\n" comes back as the four characters \x0a, which
  // keeps the message on one line.
  const Case cases[] = {
      {{}, Action::kRun, nullptr, ""},
      {{"fonts"}, Action::kRun, "fonts", ""},
      {{""}, Action::kRun, "", ""},  // FolderProblem says what is wrong with it
      {{"-"}, Action::kRun, "-", ""},
      {{"--", "-x"}, Action::kRun, "-x", ""},
      {{"--", "--help"}, Action::kRun, "--help", ""},
      {{"--", "--"}, Action::kRun, "--", ""},  // "--" ends the options once
      {{"--", "--", "x"}, Action::kUsageError, nullptr, "one folder at most (see --help)"},
      {{"--help"}, Action::kHelp, nullptr, ""},
      {{"--version"}, Action::kVersion, nullptr, ""},
      {{"--help", "--bogus", "a", "b"}, Action::kHelp, nullptr, ""},
      {{"a", "--version"}, Action::kVersion, nullptr, ""},
      {{"-h"}, Action::kUsageError, nullptr, "unknown option -h (see --help)"},
      {{"--helpme"}, Action::kUsageError, nullptr, "unknown option --helpme (see --help)"},
      {{"-x\n"}, Action::kUsageError, nullptr, "unknown option -x\\x0a (see --help)"},
      {{"a", "b"}, Action::kUsageError, nullptr, "one folder at most (see --help)"},
      {{"a", "--", "b"}, Action::kUsageError, nullptr, "one folder at most (see --help)"},
      {{"a", "-x"}, Action::kUsageError, nullptr, "unknown option -x (see --help)"},
  };
  for (const Case& c : cases) {
    const std::string shown = ::testing::PrintToString(c.words);
    const app::CommandLine line = app::ParseCommandLine(c.words);
    EXPECT_EQ(line.action, c.action) << shown;
    // Presence is compared apart from the value, since no words at all give no folder while one
    // empty word gives an empty one.
    EXPECT_EQ(line.folder.has_value(), c.folder != nullptr) << shown;
    // EXPECT_EQ carries on after a failure, so both sides are tested before either is
    // dereferenced.
    if (c.folder && line.folder) {
      EXPECT_EQ(*line.folder, c.folder) << shown;
    }
    EXPECT_EQ(line.error, c.error) << shown;
  }
}

// What check gives when run as an ordinary user: itself, or as root in a child given up to user
// nobody (65534), its answer coming back through a pipe.
std::string AsUser(const std::function<std::string()>& check) {
  if (::geteuid() != 0) return check();
  int fds[2];
  if (::pipe(fds) != 0) return "no pipe";
  const pid_t child = ::fork();
  if (child == 0) {
    ::close(fds[0]);
    // Groups go first and the user id last: once setuid has given up root, the process may no
    // longer change its groups. _exit leaves without running the test program's exit handlers or
    // flushing its copied output buffers a second time.
    if (::setgroups(0, nullptr) != 0 || ::setgid(65534) != 0 || ::setuid(65534) != 0) ::_exit(2);
    const std::string answer = check();
    const bool written =
        ::write(fds[1], answer.data(), answer.size()) == static_cast<ssize_t>(answer.size());
    ::_exit(written ? 0 : 3);
  }
  ::close(fds[1]);
  std::string answer;
  char chunk[256];
  // read returns 0 only once every write end is closed, hence the parent's own close above.
  // Reading before waitpid also keeps a long answer from filling the pipe and blocking both
  // processes.
  for (ssize_t n; (n = ::read(fds[0], chunk, sizeof chunk)) > 0;) answer.append(chunk, n);
  ::close(fds[0]);
  int status = 0;
  ::waitpid(child, &status, 0);
  // Exit codes 2 (root not given up) and 3 (answer not fully written) both end here, as a text
  // that matches no expected answer.
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return "the child failed";
  return answer;
}

TEST(CommandLine, FolderProblemsInOneLine) {
  TempDir dir;
  std::filesystem::create_directory(dir / "fonts");
  dir.Write("plain", {1});
  std::filesystem::create_directory_symlink(dir / "fonts", dir / "link");
  std::filesystem::create_symlink(dir / "nowhere", dir / "dangling");
  EXPECT_EQ(app::FolderProblem(dir / "fonts"), "");
  EXPECT_EQ(app::FolderProblem(dir / "link"), "");
  // / binds tighter than +, so the rest of the message is joined to the path first and the opening
  // quote is put in front afterwards.
  EXPECT_EQ(app::FolderProblem(dir / "plain"), "\"" + dir / "plain\" is not a folder");
  // The link itself exists; the error is about its missing target, so links are followed.
  EXPECT_EQ(app::FolderProblem(dir / "dangling"),
            "\"" + dir / "dangling\": No such file or directory");
  EXPECT_EQ(app::FolderProblem(""), "\"\": No such file or directory");
  EXPECT_EQ(app::FolderProblem("no\nsuch"), "\"no\\x0asuch\": No such file or directory");
  // The superuser lists and searches any folder: as root, a child that gives up root to user
  // nobody sees what a user sees.
  ::chmod(dir.Path().c_str(), 0755);
  ::chmod((dir / "fonts").c_str(), 0);
  EXPECT_EQ(AsUser([&] { return app::FolderProblem(dir / "fonts"); }),
            "\"" + dir / "fonts\": Permission denied");
  ::chmod((dir / "fonts").c_str(), 0644);  // names, but no file reachable
  EXPECT_EQ(AsUser([&] { return app::FolderProblem(dir / "fonts"); }),
            "\"" + dir / "fonts\": Permission denied");
  ::chmod((dir / "fonts").c_str(), 0755);
  // With the mode restored the same check passes, which shows that the refusals came from the
  // folder's mode and not from its parents.
  EXPECT_EQ(AsUser([&] { return app::FolderProblem(dir / "fonts"); }), "");
}

TEST(CommandLine, TitleNamesTheFolderAsAnAbsolutePath) {
  struct Case {
    std::optional<std::string> folder;
    const char* title;
  };
  // Relative names are joined to /home/u and tidied: in "../x/./y" the ".." removes "u" and the
  // "." vanishes, leaving /home/x/y. Valid UTF-8 stays as it is, while a stray byte or a tab is
  // spelled out in hex.
  const Case cases[] = {
      {std::nullopt, "fontpeek"},
      {".", "fontpeek - /home/u"},
      {"fonts/", "fontpeek - /home/u/fonts"},
      {"../x/./y", "fontpeek - /home/x/y"},
      {"/", "fontpeek - /"},
      {"/usr/share//fontpeek/fonts/", "fontpeek - /usr/share/fontpeek/fonts"},
      {"caf\xC3\xA9", "fontpeek - /home/u/caf\xC3\xA9"},
      {"bad\xFF\tname", "fontpeek - /home/u/bad\\xff\\x09name"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(app::WindowTitle("fontpeek", c.folder, "/home/u"), c.title) << c.title;
  }
}

TEST(UserFonts, XdgDataHomeElseHomeAbsoluteOnly) {
  struct Case {
    const char* xdg;
    const char* home;
    const char* want;
  };
  // An absolute first value is enough without a home. When neither value is absolute the answer is
  // empty, not a path relative to the working directory.
  const Case cases[] = {
      {"/data", "/home/u", "/data/fontpeek/fonts"},
      {nullptr, "/home/u", "/home/u/.local/share/fontpeek/fonts"},
      {"", "/home/u", "/home/u/.local/share/fontpeek/fonts"},
      {"data", "/home/u", "/home/u/.local/share/fontpeek/fonts"},  // relative: ignored
      {"/data", nullptr, "/data/fontpeek/fonts"},
      {nullptr, "home", ""},
      {nullptr, "", ""},
      {nullptr, nullptr, ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(platform::UserFontDirectory(c.xdg, c.home), c.want)
        << (c.xdg ? c.xdg : "(unset)") << " " << (c.home ? c.home : "(unset)");
  }
}

TEST(UserFonts, MakeFoldersMakesEachMissingOnePrivateAndSaysWhyNot) {
  TempDir dir;
  const std::string deep = dir / "a/b/c";
  EXPECT_EQ(platform::MakeFolders(deep), "");
  EXPECT_TRUE(std::filesystem::is_directory(deep));
  struct stat info {};
  // ASSERT ends the test here, as the mode below means nothing if stat failed.
  ASSERT_EQ(::stat((dir / "a").c_str(), &info), 0);
  // The mask drops the file type bits. The topmost new folder is checked, so privacy isn't limited
  // to the last one made.
  EXPECT_EQ(info.st_mode & 0777, 0700u);
  EXPECT_EQ(platform::MakeFolders(deep + "/"), "");  // there already
  dir.Write("file", {1});
  // The message names the part of the path that blocks, "file", not the whole path asked for.
  EXPECT_EQ(platform::MakeFolders(dir / "file/x"), dir / "file is not a folder");
  EXPECT_EQ(platform::MakeFolders(dir / "file"), dir / "file is not a folder");
  EXPECT_EQ(platform::MakeFolders(""), "no folder named");
}

}  // namespace
