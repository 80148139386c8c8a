// One form of fontpeek-import (FUZZ_FORM, set by the build) over any bytes, with the invariant
// of fuzz_import.h; without FUZZ_FORM, the whole dispatch (gzip, every form, raw tables).
#include "fuzz_import.h"

namespace {

#ifdef FUZZ_FORM
fontlib::InputRead Read(const std::vector<std::uint8_t>& bytes) {
  return FUZZ_FORM.read(fontlib::ByteReader(bytes), {});
}
#else
const fuzzing::Reader Read = fontlib::ReadInput;
#endif

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzzing::CheckReader(Read, data, size);
  return 0;
}
