#include "app/program.h"
#include "platform/graphics_services.h"

int main(int argc, char** argv) {
  const std::string title = platform::TitleFromExecutable(argc > 0 ? argv[0] : "fontpeek");
  return platform::RunInWindow(title, app::FontpeekMain);
}
