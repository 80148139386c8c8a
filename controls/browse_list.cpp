#include <algorithm>
#include <cmath>

#include "controls/controls.h"

namespace controls {
namespace {

using Grab = BrowseListState::Grab;

constexpr int kNamesANotch = 3;
constexpr int kMinThumb = 10;  // rows: a thumb of a list of thousands is still taken hold of
constexpr double kDoubleClickSeconds = 0.5;
constexpr char kEllipsis = '\x85';  // "…" in code page 1251

// name fitted to columns characters: cut, ending in "…", and "/" after it for a folder's.
std::string Fitted(const std::string& name, int columns) {
  if (columns <= 0) return {};
  if (name.size() <= static_cast<std::size_t>(columns)) return name;
  const bool folder = name.back() == '/' && columns >= 2;
  const auto kept = static_cast<std::size_t>(columns - (folder ? 2 : 1));
  return name.substr(0, kept) + kEllipsis + (folder ? "/" : "");
}

// firstIndex held to the names there are.
void Clamp(BrowseListState& state, int count, int rows) {
  state.firstIndex = std::clamp(state.firstIndex, 0, std::max(0, count - rows));
}

void KeepMarkInView(BrowseListState& state, int count, int rows) {
  if (state.mark < 0 || rows <= 0) return;
  if (state.revealMark && (state.mark < state.firstIndex || state.mark >= state.firstIndex + rows))
    state.firstIndex = state.mark;
  state.firstIndex = std::clamp(state.firstIndex, state.mark - rows + 1, state.mark);
  state.revealMark = false;
  Clamp(state, count, rows);
}

// The navigation keys move the mark; true when the key was one.
bool MoveMark(BrowseListState& state, const platform::KeyCode& key, int count, int rows) {
  int by = 0;
  if (key == platform::kUpKey) by = -1;
  if (key == platform::kDownKey) by = +1;
  if (key == platform::kPageUpKey) by = -std::max(1, rows);
  if (key == platform::kPageDownKey) by = std::max(1, rows);
  if (by == 0 || count == 0) return false;
  // From nothing marked, the first name shown is the first one chosen.
  state.mark = state.mark < 0 ? state.firstIndex : std::clamp(state.mark + by, 0, count - 1);
  KeepMarkInView(state, count, rows);
  return true;
}

// The scroll bar's part in a frame: arrows step while held, the track pages once a press, the
// thumb follows the pointer.
void ApplyBar(BrowseListState& state, const ScrollBarHit& hit, int pointerY, bool pressedNow,
              int count, int rows, int track) {
  if (pressedNow && hit.thumb) {
    state.grab = Grab::kThumb;
    state.grabY = pointerY;
    state.grabFirst = state.firstIndex;
  } else if (pressedNow && (hit.up || hit.down)) {
    state.grab = Grab::kArrow;
  } else if (pressedNow && (hit.above || hit.below)) {
    state.grab = Grab::kTrack;
    state.firstIndex += hit.above ? -rows : rows;
  }
  if (state.grab == Grab::kArrow && hit.pressed) state.firstIndex += hit.down ? 1 : hit.up ? -1 : 0;
  if (state.grab == Grab::kThumb) {
    const ThumbSpan thumb = ScrollBarThumb(track, rows, count, state.grabFirst, kMinThumb);
    const int free = track - thumb.length;
    if (free > 0) {
      const double moved =
          std::nearbyint(static_cast<double>(pointerY - state.grabY) * (count - rows) / free);
      state.firstIndex = state.grabFirst + static_cast<int>(std::clamp(moved, -1e9, 1e9));
    }
  }
  Clamp(state, count, rows);
}

struct RowsArea {
  std::int64_t left, right, top;  // the text columns of the rows, and the list's top row
};

// The rows: what the button does to them, then each drawn.
void Rows(platform::Image* image, const std::vector<std::string>& names, BrowseListState& state,
          const platform::MouseState& mouse, const RowsArea& area, int rows, int columns,
          BrowseListOutcome& outcome) {
  const int count = static_cast<int>(names.size());
  for (int i = 0; i < rows && state.firstIndex + i < count; ++i) {
    const int entry = state.firstIndex + i;
    const std::int64_t rowTop = area.top + 16 * i + 2;
    const bool inside = area.left <= mouse.x && mouse.x <= area.right && rowTop <= mouse.y &&
                        mouse.y <= rowTop + 15;
    // A button pressed off the list and brought onto it holds rows too, as the file list's
    // does; only the bar, taken hold of, keeps them.
    const bool rowsHeld = state.grab == Grab::kRows || state.grab == Grab::kElsewhere;
    if (inside && rowsHeld) {
      outcome.held = entry;
      state.mark = entry;
    }
    if (image == nullptr) continue;
    const bool hovered = inside && (state.grab == Grab::kNone || rowsHeld);
    if (entry == state.mark) {
      platform::DrawFilledBox(*image, {1, 16 * i + 1}, {image->Width() - 22, 16 * i + 17},
                              platform::kBlue);
    }
    platform::DrawText(*image, 2, 16 * i + 2,
                       Fitted(names[static_cast<std::size_t>(entry)], columns),
                       hovered ? platform::kLightCyan : platform::kLightGrey);
  }
}

}  // namespace

BrowseListOutcome BrowseList(platform::Target& target, int x, int y, int w, int h, int originX,
                             int originY, const std::vector<std::string>& names,
                             BrowseListState& state, const platform::KeyCode& key) {
  const int count = static_cast<int>(std::min<std::size_t>(names.size(), INT32_MAX / 2));
  const int rows = std::max(0, h / 16);
  const int shown = std::min(rows, count);
  const int track = h - 40;
  BrowseListOutcome outcome;
  if (state.mark >= count) state.mark = -1;
  Clamp(state, count, rows);
  outcome.keyed = MoveMark(state, key, count, rows);
  KeepMarkInView(state, count, rows);

  const platform::MouseState mouse = platform::Services().PollMouse();
  // The list's screen position, held inside int where the sum would leave it.
  const int listX = platform::HeldInInt(std::int64_t{originX} + x);
  const int listY = platform::HeldInInt(std::int64_t{originY} + y);
  const RowsArea area{std::int64_t{originX} + x + 2, std::int64_t{originX} + x + w - 21,
                      std::int64_t{originY} + y};
  const bool down = mouse.buttons >= 0 && (mouse.buttons & 1) != 0;
  const bool overList = area.left - 2 <= mouse.x && mouse.x <= area.left + w - 3 &&
                        area.top <= mouse.y && mouse.y <= area.top + h - 1;
  if (overList && mouse.wheel != 0 && mouse.x >= 0) {
    state.firstIndex -= kNamesANotch * std::clamp(mouse.wheel, -1000, 1000);
    Clamp(state, count, rows);
  }
  const bool pressedNow = down && state.grab == Grab::kNone;
  if (!down) state.grab = Grab::kNone;
  const ThumbSpan before = ScrollBarThumb(track, shown, count, state.firstIndex, kMinThumb);
  const ScrollBarHit hit = ScrollBarParts(nullptr, w - 20, 0, 20, h, listX, listY, before);
  ApplyBar(state, hit, mouse.y, pressedNow, count, shown, track);
  if (pressedNow && state.grab == Grab::kNone) {
    const bool onRows = area.left <= mouse.x && mouse.x <= area.right && area.top + 2 <= mouse.y &&
                        mouse.y <= area.top + 16 * shown + 1;
    state.grab = onRows ? Grab::kRows : Grab::kElsewhere;
  }

  auto image = platform::CreateImage(w, h);
  ScrollBarParts(image.get(), w - 20, 0, 20, h, listX, listY,
                 ScrollBarThumb(track, shown, count, state.firstIndex, kMinThumb));
  if (image) platform::DrawBox(*image, {0, 0}, {w - 1, h - 1}, platform::kLightGrey);
  Rows(image.get(), names, state, mouse, area, shown, (w - 22) / 8, outcome);
  if (outcome.held >= 0 && pressedNow && state.grab == Grab::kRows) {
    outcome.pressed = true;
    const double now = platform::Services().Seconds();
    outcome.doubleClick =
        state.lastPressed == outcome.held && now - state.lastPressAt <= kDoubleClickSeconds;
    state.lastPressed = outcome.doubleClick ? -1 : outcome.held;
    state.lastPressAt = now;
  }
  if (image) platform::Blit(target, x, y, *image);
  return outcome;
}

}  // namespace controls
