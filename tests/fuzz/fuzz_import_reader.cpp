// One form of fontpeek-import (FUZZ_FORM, set by the build) over any bytes, with the invariant
// of fuzz_import.h; without FUZZ_FORM, the whole dispatch (gzip, every form, raw tables).
#include "fuzz_import.h"

namespace {

#ifdef FUZZ_FORM
fontlib::InputRead Read(const std::vector<std::uint8_t>& bytes) {
  return FUZZ_FORM.read(fontlib::ByteReader(bytes), {});
}
fontlib::InputRead Preview(const std::vector<std::uint8_t>& bytes,
                           const fontlib::ReadOptions& options) {
  return FUZZ_FORM.read(fontlib::ByteReader(bytes), options);
}
#else
const fuzzing::Reader Read = fontlib::ReadInput;
fontlib::InputRead Preview(const std::vector<std::uint8_t>& bytes,
                           const fontlib::ReadOptions& options) {
  return fontlib::ReadInput(bytes, options);
}
#endif

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzzing::CheckReader(Read, Preview, data, size);
  return 0;
}
