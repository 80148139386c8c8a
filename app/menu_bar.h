#pragma once

// The menu bar along the top of the screen, drawn and hit-tested afresh in every frame.
//
// frame  pointer           left button  entry fill  result
// N      over entry 1      up           3           -1
// N+1    over entry 1      down         3           1    (reported in every held frame)
// N+2    over no entry     down         0           -1
// N+3    none (-1, -1)     -1           0           -1   (row -1 lies above the bar)

#include <cstdint>
#include <memory>
#include <string>

namespace app {

struct MenuItem {
  std::string caption;
  std::int32_t left = 0;
  std::int32_t width = 0;  // 8 per caption byte, plus 8 of margin on each side
  std::unique_ptr<MenuItem> next;
};

struct MenuBar {
  std::unique_ptr<MenuItem> firstItem;
  std::int32_t top = 0;
  std::int32_t height = 0;  // the text height plus 4
};

// Starts the bar at row top with its first entry at column 0.
void MenuBarInit(MenuBar& bar, const std::string& caption, std::int32_t top,
                 std::int32_t textHeight);

// Adds an entry right of the last one, touching it.
void MenuBarAppend(MenuBar& bar, const std::string& caption);

// Draws the entry, filled with 3 while the pointer is over it (else 0), caption in 15 at
// (left + 8, top + 2), under its own screen lock. 1 when the left button is down over it.
int MenuItemUpdate(const MenuBar& bar, const MenuItem& item, std::int32_t mouseX,
                   std::int32_t mouseY, std::int32_t buttons);

// Draws every entry; the 1-based index of the clicked one (the last, should two be), or -1.
std::int32_t MenuBarUpdate(const MenuBar& bar, std::int32_t mouseX, std::int32_t mouseY,
                           std::int32_t buttons);

// Releases every entry; the bar is left empty.
void MenuBarFree(MenuBar& bar);

}  // namespace app
