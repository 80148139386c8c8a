#pragma once

// What the program makes of its command line: `fontpeek [DIR]`, --help and --version, all
// decided before any window is asked for.

#include <optional>
#include <string>
#include <vector>

namespace app {

struct CommandLine {
  enum class Action { kRun, kHelp, kVersion, kUsageError };
  Action action = Action::kRun;
  std::optional<std::string> folder;  // DIR, when one was given
  std::string error;  // for kUsageError: the one line to show, without the program's name
};

// The words after the program's name. "--" ends the options, so a folder named "-x" can be
// given as "-- -x"; "-" alone is a name. Any other word starting with '-', or a second name,
// is a usage error; the first of --help and --version wins over everything after it.
CommandLine ParseCommandLine(const std::vector<std::string>& words);

// Why folder cannot be listed (missing, not a folder, not readable), in one line; "" when it
// can.
std::string FolderProblem(const std::string& folder);

// The usage, shown by --help: userFonts is the user's collection as this environment names
// it ("" when it has none).
std::string HelpText(const std::string& userFonts);

// The window's title: the executable's title alone when no folder was named, else
// "TITLE - FOLDER" with the folder made absolute against workingDirectory (without following
// links) and Shown.
std::string WindowTitle(const std::string& executableTitle,
                        const std::optional<std::string>& folder,
                        const std::string& workingDirectory);

}  // namespace app
