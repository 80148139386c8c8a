/*
 * Turns the command line's words into one decision and builds the texts that go with it: the error
 * line, the help and the window's title. The functions share no state and print nothing; each
 * hands back its result as a value. Only FolderProblem asks the file system, so parsing accepts a
 * folder that does not exist. Names go through Shown before they enter a text, while the system
 * calls get them unchanged.
 */
#include "app/command_line.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "text/utf8.h"

namespace app {

using text::Shown;

CommandLine ParseCommandLine(const std::vector<std::string>& words) {
  using Action = CommandLine::Action;
  CommandLine line;
  bool options = true;
  for (const std::string& word : words) {
    // Only the first "--" is dropped: the words "--", "--" give a folder named "--".
    if (options && word == "--") {
      options = false;
    } else if (options && word == "--help") {
      // A fresh result drops a folder already read. An error met earlier has returned before this,
      // so "a b --help" is a usage error.
      return {Action::kHelp, {}, {}};
    } else if (options && word == "--version") {
      return {Action::kVersion, {}, {}};
    } else if (options && word.size() > 1 && word[0] == '-') {
      return {Action::kUsageError, {}, "unknown option " + Shown(word) + " (see --help)"};
    } else if (line.folder) {
      // The test is whether a folder was given, not what it holds, so an empty word also takes the
      // one place.
      return {Action::kUsageError, {}, "one folder at most (see --help)"};
    } else {
      line.folder = word;
    }
  }
  return line;
}

std::string FolderProblem(const std::string& folder) {
  const std::string shown = "\"" + Shown(folder) + "\"";
  struct stat info {};
  if (::stat(folder.c_str(), &info) != 0) return shown + ": " + std::strerror(errno);
  // stat follows links, so a link to a folder passes.
  if (!S_ISDIR(info.st_mode)) return shown + " is not a folder";
  // A folder that cannot be listed would only show an empty dialog; better said at once.
  DIR* listing = ::opendir(folder.c_str());
  if (listing == nullptr) return shown + ": " + std::strerror(errno);
  ::closedir(listing);
  // Without the right to search it, its names come but none of its files.
  if (::access(folder.c_str(), X_OK) != 0) return shown + ": " + std::strerror(errno);
  return {};
}

std::string HelpText(const std::string& userFonts) {
  const std::string here = userFonts.empty()
                               ? "none: neither XDG_DATA_HOME nor HOME is an absolute path"
                               : Shown(userFonts);
  // Adjacent literals join at compile time; the + works because here is a std::string.
  return "usage: fontpeek [DIR]\n"
         "Browses bitmap PC screen fonts in a window: its file dialog lists a folder of font\n"
         "files and previews each. Escape ends it.\n"
         "\n"
         "The dialog lists DIR. Without it: fonts/ in the working directory; else your own\n"
         "collection, $XDG_DATA_HOME/fontpeek/fonts (by default ~/.local/share/fontpeek/fonts),\n"
         "when it exists; else the fonts installed with the program. fontpeek-import given no\n"
         "-o DIR writes into your collection, which here is\n"
         "  " +
         here +
         "\n"
         "\n"
         "fonts/ in the working directory is listed as it always was, previewing the\n"
         "program's own font files. Any other folder is browsed: folders first, then\n"
         "files, in name order (case aside, numbers by value), every form that\n"
         "fontpeek-import reads previewed; Up, Down, Page Up, Page Down, the wheel and the\n"
         "scroll bar move through the list, typing finds a name, Enter opens it, the main\n"
         "screen shows the font opened, and the window's close box ends the program.\n"
         "\n"
         "The captions' glyphs come from font16rus in the working directory, else from the\n"
         "installed one.\n"
         "\n"
         "  --help     shows this and ends\n"
         "  --version  shows the version and ends\n"
         "\n"
         "Exit status: 0; 1 when DIR cannot be listed or no window can be opened; 2 for a\n"
         "usage error.\n";
}

std::string WindowTitle(const std::string& executableTitle,
                        const std::optional<std::string>& folder,
                        const std::string& workingDirectory) {
  if (!folder) return executableTitle;
  namespace fs = std::filesystem;
  // An absolute folder replaces workingDirectory in the join. From /home/u, "../x" gives /home/x
  // and "/tmp" stays /tmp.
  std::string path = (fs::path(workingDirectory) / *folder).lexically_normal().string();
  // Normalising "." leaves "/home/u/", whose slash goes; the root "/" keeps its own.
  if (path.size() > 1 && path.back() == '/') path.pop_back();
  return executableTitle + " - " + Shown(path);
}

}  // namespace app
