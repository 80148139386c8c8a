// One reader of fontpeek-import (FUZZ_READER, set by the build) over any bytes, with the
// invariant of fuzz_import.h.
#include "fuzz_import.h"
#include "tools/import/pcf.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzzing::CheckReader(FUZZ_READER, data, size);
  return 0;
}
