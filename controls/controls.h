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

// Where a scroll bar's thumb lies on its track: rows offset..offset+length-1 below its up arrow.
struct ThumbSpan {
  bool shown = false;  // none for an empty list
  int offset = 0;
  int length = 0;
};

// The thumb of a track of `track` rows: track·visibleCount/totalCount long at
// track·firstIndex/totalCount, rounded half to even (ScrollBar's). A thumb shorter than minThumb
// rows is made that long and placed on the rest of the track, at its end for the last entries.
ThumbSpan ScrollBarThumb(int track, int visibleCount, int totalCount, int firstIndex, int minThumb);

// What the pointer is on, in a bar drawn and hit-tested as ScrollBar is.
struct ScrollBarHit {
  bool up = false, down = false, thumb = false;
  bool above = false, below = false;  // on the track, above or below the thumb
  bool pressed = false;               // the left button is down, wherever the pointer is
};

// ScrollBar with its thumb where thumb says, for a list that does more with the bar than its
// arrows: it reports where the pointer is and changes nothing. With no target it draws nothing.
ScrollBarHit ScrollBarParts(platform::Target* target, int x, int y, int w, int h, int originX,
                            int originY, const ThumbSpan& thumb);

// Rows of names, 16 pixels each, with a ScrollBar in its 20 rightmost columns that moves
// firstIndex by one entry per frame while an arrow is held; firstIndex ends in 0..count-rows.
// Returns the name of the row under the pointer while the left button is down, else "".
std::string FileList(platform::Target& target, int x, int y, int w, int h, int originX, int originY,
                     const std::vector<std::string>& names, int count, int& firstIndex);

// What a browser's list keeps between frames; its caller owns it.
struct BrowseListState {
  int firstIndex = 0;
  int mark = -1;            // the entry marked (chosen, or found by typing); -1: none
  bool revealMark = false;  // bring the mark into view at the next call, at the top if far
  // What the left button was pressed on, while it is held; kSpent: a press that has done what it
  // does (opened a folder) and holds nothing more.
  enum class Grab { kNone, kRows, kThumb, kArrow, kTrack, kElsewhere, kSpent };
  Grab grab = Grab::kNone;
  int grabY = 0;  // a thumb taken hold of: the pointer's row then, and firstIndex
  int grabFirst = 0;
  int lastPressed = -1;  // the entry pressed last, and when: a second press is a double click
  double lastPressAt = 0.0;
};

// What the user did to a browser's list in one frame.
struct BrowseListOutcome {
  int held = -1;             // the entry under the button pressed on the rows, while held
  bool pressed = false;      // that press began in this frame
  bool doubleClick = false;  // ... within half a second of a press on the same entry
  bool keyed = false;        // the key moved the mark
};

// A list that holds a folder of hundreds of names: rows of 16 pixels, names too long for a row
// ending in "…" (the last character kept when it is "/"), the marked entry on blue, the row under
// the pointer in 11, a ScrollBar in its 20 rightmost columns. Up, Down, Page Up and Page Down move
// the mark by one or by a page and keep it in view; the wheel scrolls three names a notch; the
// arrows scroll one name a frame while held; a press on the track scrolls a page; the thumb
// follows the pointer while held. A press on a row marks it, and the row under the pointer is
// held (and marked) while the button stays down.
//
// frame  input                      outcome
// N      press on row 2             held = firstIndex+2, pressed
// N+1    still down, over row 3     held = firstIndex+3
// N+2    up; Down key               held = -1, keyed, mark = firstIndex+4
BrowseListOutcome BrowseList(platform::Target& target, int x, int y, int w, int h, int originX,
                             int originY, const std::vector<std::string>& names,
                             BrowseListState& state, const platform::KeyCode& key);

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
