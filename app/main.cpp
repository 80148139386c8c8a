#include "app/data_files.h"
#include "app/program.h"
#include "platform/file_system.h"
#include "platform/graphics_services.h"
#include "platform/sdl/sdl_window.h"

int main(int argc, char** argv) {
  const std::string title = platform::TitleFromExecutable(argc > 0 ? argv[0] : "fontpeek");
  const std::string installedData =
      app::InstalledDataDirectory(platform::ExecutablePath().value_or(""));
  return platform::RunInWindow(title, [&] { return app::FontpeekMain(installedData); });
}
