// The real window with every screen row changed between any two refreshes: a new colour over
// the whole screen every frame, paced by Sleep(1) as the program's loops are. What this costs
// beyond the frames' own fill is the window's presentation at its worst. Runs until a key.
#include "platform/graphics_services.h"
#include "platform/sdl/sdl_window.h"

int main() {
  return platform::RunInWindow("every_row_changes", [] {
    auto& services = platform::Services();
    if (!services.OpenScreen(platform::kScreenWidth, platform::kScreenHeight, 8)) return 1;
    auto& screen = services.GetScreen();
    for (int frame = 0; services.PollKey().empty(); ++frame) {
      {
        platform::ScreenLock lock(screen);
        platform::DrawFilledBox(screen, {0, 0},
                                {platform::kScreenWidth - 1, platform::kScreenHeight - 1},
                                static_cast<platform::Colour>(1 + frame % 255));
      }
      services.Sleep(1);
    }
    return 0;
  });
}
