#pragma once

#include <algorithm>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

namespace fontlib {

// The one way the import reads outside bytes. It holds bytes it does not own and reads them at
// offsets: a read that would pass the end gives 0 (or nothing) and clears Ok(), so a reader
// checks once after a run of reads and never indexes past the end.
class ByteReader {
 public:
  ByteReader() = default;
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

  // Whether the bytes at `at` are `magic`; false, and Ok() untouched, when they pass the end.
  bool Matches(std::uint64_t at, std::string_view magic) const {
    return Holds(at, magic.size()) && Chars(at, magic.size()) == magic;
  }
  // [at, at + length) as characters; empty, and Ok() cleared, when it passes the end.
  std::string_view Text(std::uint64_t at, std::uint64_t length) {
    if (!Holds(at, length)) {
      Fail();
      return {};
    }
    return Chars(at, length);
  }
  // [at, at + length) as bytes; empty, and Ok() cleared, when it passes the end.
  std::span<const std::uint8_t> Bytes(std::uint64_t at, std::uint64_t length) {
    if (!Holds(at, length)) {
      Fail();
      return {};
    }
    return bytes_.subspan(static_cast<std::size_t>(at), static_cast<std::size_t>(length));
  }
  // A reader of [at, at + length) alone: offsets count from at. Empty, and Ok() cleared, when
  // the range passes the end.
  ByteReader Range(std::uint64_t at, std::uint64_t length) {
    if (!Holds(at, length)) {
      Fail();
      return {};
    }
    return ByteReader(Bytes(at, length));
  }
  // The line that starts at `at`, without its LF, and `at` moved past the LF; none once `at`
  // is at the end. The last line needs no LF.
  std::optional<std::string_view> Line(std::uint64_t& at) const {
    if (at >= bytes_.size()) return std::nullopt;
    const std::string_view rest = Chars(at, bytes_.size() - at);
    const std::size_t end = std::min(rest.find('\n'), rest.size());
    at += end + (end < rest.size() ? 1 : 0);
    return rest.substr(0, end);
  }

 private:
  std::string_view Chars(std::uint64_t at, std::uint64_t length) const {
    return {reinterpret_cast<const char*>(bytes_.data()) + at, static_cast<std::size_t>(length)};
  }
  std::uint32_t Fail() {
    ok_ = false;
    return 0;
  }

  std::span<const std::uint8_t> bytes_;
  bool ok_ = true;
};

}  // namespace fontlib
