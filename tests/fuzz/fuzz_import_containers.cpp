// Any bytes as an input of fontpeek-import, containers (.cpi, .cp) first among them: every
// font read converts as fuzz_import.h requires, and the same bytes give the same files twice.
#include "fuzz_import.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzzing::CheckReader(
      fontlib::ReadInput,
      [](const std::vector<std::uint8_t>& bytes, const fontlib::ReadOptions& options) {
        return fontlib::ReadInput(bytes, options);
      },
      data, size);
  return 0;
}
