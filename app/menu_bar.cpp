/*
 * Keeps the entries as a singly linked chain, each owning the next, with positions fixed when they
 * are added. One pass per frame both paints the entries and tests the pointer against them, so no
 * hover or click state is kept between frames.
 */
#include "app/menu_bar.h"

#include "platform/graphics_services.h"

namespace app {
namespace {

std::unique_ptr<MenuItem> NewItem(const std::string& caption, std::int32_t left) {
  auto item = std::make_unique<MenuItem>();
  item->caption = caption;
  item->left = left;
  // Counts bytes, which suits one-byte code pages: a caption of 7 bytes is 8 * 7 + 16 = 72 wide,
  // so the next entry starts at column 72.
  item->width = static_cast<std::int32_t>(8 * caption.size() + 16);
  return item;
}

}  // namespace

void MenuBarInit(MenuBar& bar, const std::string& caption, std::int32_t top,
                 std::int32_t textHeight) {
  bar.top = top;
  // Two rows of margin above and below the text: height 16 gives a bar of 20 rows.
  bar.height = textHeight + 4;
  bar.firstItem = NewItem(caption, 0);
}

void MenuBarAppend(MenuBar& bar, const std::string& caption) {
  if (!bar.firstItem) {
    bar.firstItem = NewItem(caption, 0);
    return;
  }
  MenuItem* last = bar.firstItem.get();
  while (last->next) last = last->next.get();
  last->next = NewItem(caption, last->left + last->width);
}

int MenuItemUpdate(const MenuBar& bar, const MenuItem& item, std::int32_t mouseX,
                   std::int32_t mouseY, std::int32_t buttons) {
  // Both ends belong to the entry: one 72 wide at column 0 takes columns 0 to 71, and its
  // neighbour starts at 72 without overlap.
  const bool over = bar.top <= mouseY && mouseY <= bar.top + bar.height - 1 &&
                    item.left <= mouseX && mouseX <= item.left + item.width - 1;
  // The position matters even for the button: a buttons value of -1 has bit 0 set too, and only
  // over keeps it from counting as a click.
  const bool clicked = over && (buttons & 1) != 0;
  platform::Screen& screen = platform::Services().GetScreen();
  platform::ScreenLock lock(screen);
  platform::DrawFilledBox(screen, {item.left, bar.top},
                          {item.left + item.width - 1, bar.top + bar.height - 1},
                          over ? platform::kCyan : platform::kBlack);
  platform::DrawText(screen, item.left + 8, bar.top + 2, item.caption);
  return clicked ? 1 : 0;
}

std::int32_t MenuBarUpdate(const MenuBar& bar, std::int32_t mouseX, std::int32_t mouseY,
                           std::int32_t buttons) {
  std::int32_t result = -1;
  std::int32_t index = 1;
  for (const MenuItem* item = bar.firstItem.get(); item != nullptr; item = item->next.get()) {
    // No early exit after a hit, since the entries behind it still have to be drawn.
    if (MenuItemUpdate(bar, *item, mouseX, mouseY, buttons) == 1) result = index;
    ++index;
  }
  return result;
}

void MenuBarFree(MenuBar& bar) {
  // Unlinks one entry at a time so that a long chain is not freed by deep recursion.
  while (bar.firstItem) bar.firstItem = std::move(bar.firstItem->next);
}

}  // namespace app
