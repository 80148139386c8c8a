#pragma once

#include <cstdio>

namespace platform {

// A record, for measurement only, of when input reached the window and when refreshes carried
// changed rows to it: with FONTPEEK_TRACE=1 in the environment the window backend keeps one,
// and prints it to stderr as the program ends. Off, it costs a test of one flag.
//
// Only the window's own thread records, so nothing here is shared.
class FrameTrace {
 public:
  static bool Enabled();
  static void Enable();

  // An input event arrived; kind is 'k' (key down), 'm' (pointer motion, at window x, y),
  // 'b' (button), 'w' (window event).
  static void Event(char kind, int x = -1, int y = -1);
  // A refresh presented `rows` changed screen rows, firstRow..lastRow.
  static void Present(int rows, int firstRow, int lastRow);
  // A named moment (the program returned, the window went, ...).
  static void Mark(char kind);

  // One line per record: "fontpeek-trace KIND MICROSECONDS A B C", times on the system's
  // monotonic clock so that other processes can be compared with them.
  static void Print(std::FILE* out);

 private:
  static void Add(char kind, int a, int b, int c);
};

}  // namespace platform
