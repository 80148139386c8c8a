#pragma once

#include <cstdint>
#include <deque>
#include <mutex>
#include <string>

namespace platform {

// x, y in screen pixels; bit 0 of buttons the left button, bit 1 the right, bit 2 the middle.
// With no pointer position (window inactive, pointer outside the picture) every field is -1.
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

// The close box and Alt+F4 arrive as this code; nothing closes the window.
inline const KeyCode kCloseKey = ExtendedKey('k');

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
