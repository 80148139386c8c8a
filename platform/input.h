#pragma once

#include <algorithm>
#include <cstdint>
#include <deque>
#include <mutex>
#include <string>

namespace platform {

// x, y in screen pixels; bit 0 of buttons the left button, bit 1 the right, bit 2 the middle;
// wheel the notches the wheel was turned away from the user (negative: towards) before the
// frame, the same in every poll of it (see WheelLatch). With no pointer position (window
// inactive, pointer outside the picture) every field is -1.
struct MouseState {
  std::int32_t x = 0;
  std::int32_t y = 0;
  std::int32_t wheel = 0;
  std::int32_t buttons = 0;
  std::int32_t clip = 0;
};

constexpr MouseState kNoPointer{-1, -1, -1, -1, -1};

// Empty when no key waits; one byte for a typed character (code page 437); byte 255 and a PC
// scan code for a key that types none.
using KeyCode = std::string;

constexpr char kExtended = static_cast<char>(255);
inline KeyCode ExtendedKey(char scanCode) { return KeyCode{kExtended, scanCode}; }

// The keys the program tells apart. Control characters come as their byte, keys that type
// none as byte 255 and their PC scan code.
inline const KeyCode kBackspaceKey = "\b";
inline const KeyCode kTabKey = "\t";
inline const KeyCode kEnterKey = "\r";
inline const KeyCode kEscapeKey = "\x1b";
inline const KeyCode kUpKey = ExtendedKey('H');
inline const KeyCode kDownKey = ExtendedKey('P');
inline const KeyCode kLeftKey = ExtendedKey('K');
inline const KeyCode kRightKey = ExtendedKey('M');
inline const KeyCode kHomeKey = ExtendedKey('G');
inline const KeyCode kEndKey = ExtendedKey('O');
inline const KeyCode kPageUpKey = ExtendedKey('I');
inline const KeyCode kPageDownKey = ExtendedKey('Q');
inline const KeyCode kInsertKey = ExtendedKey('R');
inline const KeyCode kDeleteKey = ExtendedKey('S');
inline const KeyCode kKeypad5Key = ExtendedKey('L');  // the centre key, without Num Lock
// The close box and Alt+F4 arrive as this code; nothing closes the window.
inline const KeyCode kCloseKey = ExtendedKey('k');

// The mouse buttons as polls should see them. A press shorter than a frame (a touchpad tap)
// must reach every control of a frame, and each control polls for itself, so a press stays
// down for every poll of one whole frame after it arrived, however soon it was released: to
// the end of the frame it came in if that frame had not polled yet, else to the end of the
// next. Not thread-safe; the window backend guards it.
//
// event             polls of frame N   polls of frame N+1
// tap before N      down, down         up
// tap within N      up, down           down, down
// held over N, N+1  down, down         down, down
class ButtonLatch {
 public:
  void Press(int bits) {
    held_ |= bits;
    tapped_ |= bits;
  }
  void Release(int bits) { held_ &= ~bits; }
  void ReleaseAll() { held_ = 0; }
  // The buttons down for this poll.
  int Poll() {
    if (!framePolled_) {
      framed_ = tapped_;
      framePolled_ = true;
    }
    return held_ | tapped_;
  }
  // The frame is over (the program sleeps).
  void EndFrame() {
    tapped_ &= ~framed_;
    framed_ = 0;
    framePolled_ = false;
  }

 private:
  int held_ = 0;
  int tapped_ = 0;  // pressed since it was last seen by a whole frame
  int framed_ = 0;  // taps the current frame has seen from its first poll on
  bool framePolled_ = false;
};

// The wheel's notches as polls should see them: every poll of a frame reports the notches turned
// before its first poll, so that each control of the frame sees the same turn and no turn is
// counted twice; notches turned after it wait for the next frame. Not thread-safe; the
// services guard it with the buttons' latch.
//
// event                 polls of frame N   polls of frame N+1
// 1 notch before N      1, 1               0, 0
// 1 notch within N      0, 0               1, 1
// 2 notches, then 1     3, 3               0, 0
class WheelLatch {
 public:
  void Turn(int notches) {
    pending_ = static_cast<int>(std::clamp<long long>(static_cast<long long>(pending_) + notches,
                                                      -kMostNotches, kMostNotches));
  }
  int Poll() {
    if (!framePolled_) {
      frame_ = pending_;
      pending_ = 0;
      framePolled_ = true;
    }
    return frame_;
  }
  void EndFrame() {
    frame_ = 0;
    framePolled_ = false;
  }

 private:
  // Far beyond any hand, and far from int's ends, whatever a caller multiplies it by.
  static constexpr int kMostNotches = 1 << 16;
  int pending_ = 0;  // turned since the current frame's first poll
  int frame_ = 0;    // what this frame's polls report
  bool framePolled_ = false;
};

// The newest keys, oldest first; filled by the window's thread, emptied by the program's.
class KeyQueue {
 public:
  static constexpr std::size_t kCapacity = 15;

  // Appends a key; when full, the oldest is dropped. Empty codes are ignored.
  void Push(KeyCode key);
  // The oldest key, removed; empty when none waits.
  KeyCode Pop();
  std::size_t Size() const;
  void Clear();

 private:
  mutable std::mutex mutex_;
  std::deque<KeyCode> keys_;
};

}  // namespace platform
