/*
 * Opens the screen, loads its font, builds the two-entry menu and repeats one frame until Escape:
 * clear, read the mouse, draw and test the bar, act on a click, sleep, read a key. The order of
 * the MenuBarAppend calls fixes the result numbers that MenuCommands tests.
 */
#include "app/program.h"

#include <string>

#include "app/data_files.h"
#include "app/menu_bar.h"
#include "app/startup_font.h"
#include "dialog/file_dialog.h"
#include "platform/graphics_services.h"

namespace app {

void MenuCommands(std::int32_t menuResult, std::string& lastChosenName,
                  const FontFolders& folders) {
  // Chosen at each opening, as the folder is listed afresh at each.
  if (menuResult == 1) {
    // Replaces the earlier name with whatever the dialog returns. The frame loop stands still
    // until it does.
    lastChosenName = dialog::FileDialog(kOpenCaption, kOpenCaption, FontDirectory(folders));
  }
  if (menuResult == 2) {
    lastChosenName = dialog::FileDialog(kSaveCaption, kSaveCaption, FontDirectory(folders));
  }
}

int FontpeekMain(const FontFolders& folders) {
  platform::GraphicsServices& services = platform::Services();
  // Running invisibly helps nobody: without a screen the program ends at once.
  if (!services.OpenScreen(platform::kScreenWidth, platform::kScreenHeight, 8)) return 1;
  services.SetTextGrid(-1, 30);
  // Writes straight into the screen's glyph table; if the file is unusable, the glyphs already
  // there remain.
  LoadStartupFont(StartupFontPath(folders.installedData), platform::ScreenFont());

  MenuBar bar;
  MenuBarInit(bar, kOpenCaption, 0, platform::kGlyphHeight);
  MenuBarAppend(bar, kSaveCaption);
  std::string lastChosenName;

  platform::Screen& screen = services.GetScreen();
  for (;;) {
    // Starts at row 20 because the bar covers rows 0 to 19 and repaints its own entries. Whatever
    // a dialog left below them is wiped in the next frame.
    platform::DrawFilledBox(screen, {0, 20}, {639, 479}, platform::kBlack);
    const platform::MouseState mouse = services.PollMouse();
    const std::int32_t menuResult = MenuBarUpdate(bar, mouse.x, mouse.y, mouse.buttons);
    MenuCommands(menuResult, lastChosenName, folders);
    services.Sleep(1);
    if (services.PollKey() == platform::kEscapeKey) break;
  }

  MenuBarFree(bar);
  lastChosenName.clear();
  return 0;
}

}  // namespace app
