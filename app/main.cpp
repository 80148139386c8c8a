/*
 * Settles the command line first, then gathers the data folders, title and icon, and hands the
 * program to the window as a callback whose result becomes the exit status. Help, version and
 * errors in the command line return before any of that work.
 */
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "app/command_line.h"
#include "app/data_files.h"
#include "app/icon.h"
#include "app/program.h"
#include "app/startup_font.h"
#include "platform/file_system.h"
#include "platform/graphics_services.h"
#include "platform/sdl/sdl_icon.h"
#include "platform/sdl/sdl_window.h"
#include "platform/user_fonts.h"

// With argc 0 the two bounds below meet at argv, giving no words; a plain argv + 1 would start
// past the end.
int main(int argc, char** argv) {
  // The command line is answered before any window is asked for, so that it works anywhere.
  const app::CommandLine line = app::ParseCommandLine(
      std::vector<std::string>(argv + std::min(argc, 1), argv + std::max(argc, 0)));
  switch (line.action) {
    case app::CommandLine::Action::kHelp:
      std::fputs(app::HelpText(platform::UserFontDirectory()).c_str(), stdout);
      return 0;
    case app::CommandLine::Action::kVersion:
      std::printf("fontpeek %s\n", FONTPEEK_VERSION);
      return 0;
    case app::CommandLine::Action::kUsageError:
      std::fprintf(stderr, "fontpeek: %s\n", line.error.c_str());
      return 2;
    case app::CommandLine::Action::kRun: break;
  }
  if (line.folder) {
    if (const std::string problem = app::FolderProblem(*line.folder); !problem.empty()) {
      std::fprintf(stderr, "fontpeek: %s\n", problem.c_str());
      return 1;
    }
  }

  app::FontFolders folders;
  // An unknown executable path becomes "", which has no folder part and so counts as no installed
  // data.
  folders.installedData = app::InstalledDataDirectory(platform::ExecutablePath().value_or(""));
  folders.userFonts = platform::UserFontDirectory();
  folders.named = line.folder.value_or("");
  // Taking the error code keeps current_path from throwing when the working directory is gone; it
  // then returns an empty path and a relative folder stays relative in the title.
  std::error_code noDirectory;
  const std::string title =
      app::WindowTitle(platform::TitleFromExecutable(argc > 0 ? argv[0] : "fontpeek"), line.folder,
                       std::filesystem::current_path(noDirectory).string());

  // The icon is drawn from the glyphs the captions show.
  platform::GlyphTable glyphs = platform::BuiltinFont();
  // Fills this local table for the icon only; FontpeekMain loads the screen's own font separately.
  app::LoadStartupFont(app::StartupFontPath(folders.installedData), glyphs);
  if (const auto icon = app::IconPicture(glyphs)) platform::SetWindowIcon(*icon);

  // folders is captured by reference and must outlive the callback's run.
  return platform::RunInWindow(title, [&] { return app::FontpeekMain(folders); });
}
