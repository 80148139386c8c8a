// Any key event and any text event: a key press gives no code, a one-byte code or a two-byte
// extended code; text gives one single byte per character.
#include <cstdlib>
#include <cstring>

#include "platform/sdl/sdl_keys.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 6) return 0;
  SDL_Keycode key;
  Uint16 modifiers;
  std::memcpy(&key, data, sizeof key);
  std::memcpy(&modifiers, data + 4, sizeof modifiers);
  const platform::KeyCode code = platform::KeyDownToCode(key, modifiers);
  if (code.size() > 2) std::abort();
  if (code.size() == 2 && code[0] != platform::kExtended) std::abort();
  const std::string_view text(reinterpret_cast<const char*>(data + 6), size - 6);
  for (const auto& c : platform::TextToCodes(text)) {
    if (c.size() != 1 || static_cast<unsigned char>(c[0]) < 0x20) std::abort();
  }
  return 0;
}
