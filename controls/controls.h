#pragma once

// Immediate-mode controls. Each call creates a private w×h image, draws itself there from the
// mouse poll and its arguments, copies the image opaquely onto target at (x, y), frees it and
// returns its outcome. (originX, originY) is where target's top-left pixel lies on the screen,
// so the control's screen rectangle starts at (originX + x, originY + y). A click is a level,
// not an edge: it is reported in every frame the left button is down over the element. When the
// private image cannot be created a control draws nothing anywhere and still returns what it
// would have returned.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/graphics_services.h"

namespace controls {

// frame  pointer         left button  outline  result
// N      inside          up           11       0
// N+1    inside          down         11       1   (every held frame)
// N+2    outside         down         7        0
// Inside means the button's w columns and its top 16 rows, whatever h is.
int PushButton(platform::Target& target, int x, int y, int w, int h, int originX, int originY,
               const std::string& caption);

// A vertical bar: up arrow (rows 0-19), track, down arrow (last 20 rows). The thumb is
// track·visibleCount/totalCount long at track·firstIndex/totalCount, rounded half to even, and
// is neither drawn nor hit when totalCount is 0.
//
// frame  left button held on  up box  down box  thumb outline  result
// N      up arrow             12      7         7              -1  (every held frame)
// N+1    thumb                7       7         4              0
// N+2    down arrow           7       12        7              +1
int ScrollBar(platform::Target& target, int x, int y, int w, int h, int originX, int originY,
              int visibleCount, int totalCount, int firstIndex);
// The same with an optional target: with none it polls and hit-tests but draws nothing.
int ScrollBar(platform::Target* target, int x, int y, int w, int h, int originX, int originY,
              int visibleCount, int totalCount, int firstIndex);

// Rows of names, 16 pixels each, with a ScrollBar in its 20 rightmost columns that moves
// firstIndex by one entry per frame while an arrow is held; firstIndex ends in 0..count-rows.
// Returns the name of the row under the pointer while the left button is down, else "".
std::string FileList(platform::Target& target, int x, int y, int w, int h, int originX, int originY,
                     const std::vector<std::string>& names, int count, int& firstIndex);

// A one-line editor. A text that differs from the one it returned last puts the caret at its
// end; then the key is applied: Home, End, Left and Right move the caret (kept within the text);
// Backspace and Delete remove the character before or after it; Escape, Tab, Enter, Up, Down,
// Page Up, Page Down, Insert and keypad 5 do nothing; any other code, an unknown extended one
// too, is inserted whole and counts as one character. Returns the new text.
std::string TextField(platform::Target& target, int x, int y, int w, int h, int originX,
                      int originY, const std::string& text, const platform::KeyCode& key);

// Draws the 2×16 caret in colour 10 at (x, y) of image while in its shown phase, and flips the
// phase at most once per call, when more than 0.2 s have passed since the last flip.
void Caret(platform::Target& image, int x, int y);

// What the text field and caret remember between calls, for the whole run.
struct TextFieldMemory {
  std::string rememberedText;
  std::int32_t caretPosition = 0;
  double lastToggleTime = 0.0;  // 0.0: the caret has not run yet
  bool visible = true;
};
TextFieldMemory& TextFieldState();

// The text editing itself, without drawing: applies key to text with the caret at caret.
void ApplyKey(std::string& text, std::int32_t& caret, const platform::KeyCode& key);

}  // namespace controls
