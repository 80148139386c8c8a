#include "app/program.h"

#include <string>

#include "app/data_files.h"
#include "app/font_screen.h"
#include "app/menu_bar.h"
#include "app/startup_font.h"
#include "dialog/browse_dialog.h"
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

namespace {

// The program as a browser of a collection: the close box ends it, and the work area shows the
// font opened last.
void RunBrowser(const MenuBar& bar, const FontFolders& folders) {
  platform::GraphicsServices& services = platform::Services();
  platform::Screen& screen = services.GetScreen();
  preview::PreviewLoader loader(services);
  dialog::BrowsePlace place;
  FontScreen shown;
  std::string lastChosenName;
  for (;;) {
    shown.Draw(screen, loader);
    const platform::MouseState mouse = services.PollMouse();
    const std::int32_t menuResult = MenuBarUpdate(bar, mouse.x, mouse.y, mouse.buttons);
    if (menuResult == 1 || menuResult == 2) {
      const std::string& caption = menuResult == 1 ? kOpenCaption : kSaveCaption;
      const std::string root = FontDirectory(folders);
      const dialog::Browsed browsed = dialog::BrowseDialog(caption, caption, root, loader, place);
      if (browsed.closed) return;
      lastChosenName = browsed.name;
      // "Сохранить" only keeps the name, as it always has.
      if (menuResult == 1 && !browsed.name.empty()) shown.Open(root, browsed.name, loader);
    }
    services.Sleep(1);
    const platform::KeyCode key = services.PollKey();
    if (key == platform::kEscapeKey || key == platform::kCloseKey) return;
  }
}

}  // namespace

int FontpeekMain(const FontFolders& folders) {
  platform::GraphicsServices& services = platform::Services();
  // Running invisibly helps nobody: without a screen the program ends at once.
  if (!services.OpenScreen(platform::kScreenWidth, platform::kScreenHeight, 8)) return 1;
  services.SetTextGrid(-1, 30);
  LoadStartupFont(StartupFontPath(folders.installedData), platform::ScreenFont());

  MenuBar bar;
  MenuBarInit(bar, kOpenCaption, 0, platform::kGlyphHeight);
  MenuBarAppend(bar, kSaveCaption);
  std::string lastChosenName;

  platform::Screen& screen = services.GetScreen();
  if (ChooseListing(folders).browser) {
    RunBrowser(bar, folders);
  } else {
    for (;;) {
      platform::DrawFilledBox(screen, {0, 20}, {639, 479}, platform::kBlack);
      const platform::MouseState mouse = services.PollMouse();
      const std::int32_t menuResult = MenuBarUpdate(bar, mouse.x, mouse.y, mouse.buttons);
      MenuCommands(menuResult, lastChosenName, folders);
      services.Sleep(1);
      if (services.PollKey() == platform::kEscapeKey) break;
    }
  }

  MenuBarFree(bar);
  lastChosenName.clear();
  return 0;
}

}  // namespace app
