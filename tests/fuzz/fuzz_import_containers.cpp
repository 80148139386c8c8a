// Any bytes as an input of fontpeek-import, containers (.cpi, .cp) first among them: every
// font read converts as fuzz_import.h requires, and the same bytes give the same files twice.
#include "fuzz_import.h"

namespace {

std::vector<std::vector<std::uint8_t>> Files(const std::vector<std::uint8_t>& bytes) {
  const auto read = fontimport::ReadInput(bytes);
  // Fonts, or the reason there are none.
  fuzzing::Require(read.fonts.empty() != read.error.empty());
  std::vector<std::vector<std::uint8_t>> files;
  for (const auto& contained : read.fonts) {
    if (!contained.read.font) {
      fuzzing::Require(!contained.read.error.empty());
      continue;
    }
    const auto& font = *contained.read.font;
    fuzzing::Require(font.width >= 1 && font.width <= 8 && font.readHeight >= 1 &&
                     font.readHeight <= font.height);
    files.push_back(fuzzing::CheckConverts(font, fuzzing::PageFor(bytes.size())));
  }
  return files;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::vector<std::uint8_t> bytes(data, data + size);
  fuzzing::Require(Files(bytes) == Files(bytes));
  return 0;
}
