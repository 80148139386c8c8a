#pragma once

#include <cstdint>
#include <span>

namespace fontimport {

// Reads little- or big-endian integers at offsets into bytes it does not own. A read that would
// pass the end gives 0 and clears Ok(), so a reader checks once after a run of reads.
class ByteReader {
 public:
  explicit ByteReader(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}

  std::size_t Size() const { return bytes_.size(); }
  bool Ok() const { return ok_; }
  // Whether [at, at + length) lies inside the bytes; checked without overflow.
  bool Holds(std::uint64_t at, std::uint64_t length) const {
    return at <= bytes_.size() && length <= bytes_.size() - at;
  }

  std::uint32_t U8(std::uint64_t at) { return Holds(at, 1) ? bytes_[at] : Fail(); }
  std::uint32_t U16(std::uint64_t at, bool bigEndian = false) {
    if (!Holds(at, 2)) return Fail();
    return bigEndian ? (bytes_[at] << 8 | bytes_[at + 1]) : (bytes_[at] | bytes_[at + 1] << 8);
  }
  std::uint32_t U32(std::uint64_t at, bool bigEndian = false) {
    if (!Holds(at, 4)) return Fail();
    std::uint32_t value = 0;
    for (int i = 0; i < 4; ++i) {
      const std::uint32_t byte = bytes_[at + (bigEndian ? i : 3 - i)];
      value = value << 8 | byte;
    }
    return value;
  }
  std::int32_t S16(std::uint64_t at, bool bigEndian = false) {
    return static_cast<std::int16_t>(U16(at, bigEndian));
  }
  std::int32_t S32(std::uint64_t at, bool bigEndian = false) {
    return static_cast<std::int32_t>(U32(at, bigEndian));
  }

 private:
  std::uint32_t Fail() {
    ok_ = false;
    return 0;
  }

  std::span<const std::uint8_t> bytes_;
  bool ok_ = true;
};

}  // namespace fontimport
