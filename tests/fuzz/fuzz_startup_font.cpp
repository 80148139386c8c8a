// Any byte string as font16rus: the glyph table must never be written past its end, and only
// the bytes the file holds may change.
#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "app/startup_font.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string path = fuzzing::WriteInput("font16rus", data, size);
  // The table sits between two guard blocks; ASan would also catch a write past it.
  struct Guarded {
    std::uint8_t before[64];
    platform::GlyphTable table;
    std::uint8_t after[64];
  } g;
  std::memset(&g, 0xA5, sizeof g);
  app::LoadStartupFont(path, g.table);
  for (std::uint8_t b : g.before) {
    if (b != 0xA5) std::abort();
  }
  for (std::uint8_t b : g.after) {
    if (b != 0xA5) std::abort();
  }
  // Bytes past the data the file holds keep their old value.
  const std::size_t held = size > 5 ? size - 5 : 0;
  for (std::size_t i = std::min<std::size_t>(held, g.table.size()); i < g.table.size(); ++i) {
    if (g.table[i] != 0xA5) std::abort();
  }
  return 0;
}
