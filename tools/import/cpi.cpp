#include "tools/import/cpi.h"

#include <cstring>
#include <set>

#include "tools/import/byte_reader.h"
#include "tools/import/reader_support.h"

namespace fontimport {
namespace {

constexpr int kScreen = 1;
constexpr std::uint64_t kEntryHeaderSize = 28;  // code page entry header
constexpr std::uint64_t kFontHeaderSize = 6;    // height, width, two aspect bytes, count
constexpr std::uint32_t kMaxEntries = 256;

using detail::Refuse;

// One screen font at `at`; `size` is set to the bytes it takes, header included, or to 0 when
// it does not fit the bytes.
ReadResult ReadScreenFont(ByteReader& in, const std::vector<std::uint8_t>& d, std::uint64_t at,
                          const std::string& form, std::uint64_t& size) {
  size = 0;
  const std::uint32_t height = in.U8(at);
  const std::uint32_t width = in.U8(at + 1);
  const std::uint32_t count = in.U16(at + 4);
  const std::uint64_t rowBytes = (width + 7) / 8;
  const std::uint64_t dataSize = rowBytes * height * count;
  if (!in.Ok() || !in.Holds(at + kFontHeaderSize, dataSize)) return Refuse("truncated font data");
  size = kFontHeaderSize + dataSize;
  if (const std::string error = detail::SizeError(width, height); !error.empty()) {
    return Refuse(error);
  }
  if (count != 256) return Refuse(std::to_string(count) + " glyphs, not 256");
  SourceFont font;
  font.form = form;
  font.width = static_cast<int>(width);
  font.height = static_cast<int>(height);
  font.glyphs = detail::PcGlyphs(d, at + kFontHeaderSize, count, font.height, font.width);
  return {std::move(font), {}};
}

// The fonts of the code page whose font information header (version, count, size) is at `at`;
// false when they do not fit. `end` is set past the last font.
bool ReadFonts(ByteReader& in, const std::vector<std::uint8_t>& d, std::uint64_t at, int codePage,
               const std::string& form, std::vector<ContainedFont>& out, std::uint64_t& end) {
  const std::uint32_t count = in.U16(at + 2);
  if (!in.Ok() || count == 0 || count > 16) return false;
  std::uint64_t next = at + 6;
  for (std::uint32_t k = 0; k < count; ++k) {
    std::uint64_t size = 0;
    ReadResult read = ReadScreenFont(in, d, next, form, size);
    if (size == 0) return false;
    out.push_back({codePage, std::move(read)});
    next += size;
  }
  end = next;
  return true;
}

}  // namespace

bool IsCpi(const std::vector<std::uint8_t>& d) {
  return d.size() >= 8 && (std::memcmp(d.data(),
                                       "\xFF"
                                       "FONT   ",
                                       8) == 0 ||
                           std::memcmp(d.data(),
                                       "\xFF"
                                       "FONT.NT",
                                       8) == 0 ||
                           std::memcmp(d.data(),
                                       "\x7F"
                                       "DRFONT ",
                                       8) == 0);
}

bool IsKbdCp(const std::vector<std::uint8_t>& d) {
  ByteReader in(d);
  if (in.U16(6) != kScreen || !in.Ok()) return false;
  std::vector<ContainedFont> fonts;
  std::uint64_t end = 0;
  return ReadFonts(in, d, kEntryHeaderSize, 0, "CP", fonts, end) && end == d.size();
}

ContainerRead ReadKbdCp(const std::vector<std::uint8_t>& d) {
  ContainerRead out;
  if (!IsKbdCp(d)) {
    out.error = "not a code page file";
    return out;
  }
  ByteReader in(d);
  std::uint64_t end = 0;
  ReadFonts(in, d, kEntryHeaderSize, static_cast<int>(in.U16(0x10)), "CP", out.fonts, end);
  return out;
}

ContainerRead ReadCpi(const std::vector<std::uint8_t>& d) {
  ContainerRead out;
  if (!IsCpi(d)) {
    out.error = "not a code page information file";
    return out;
  }
  if (d[0] == 0x7F) {
    out.error = "compressed DR-DOS code page file (DRFONT), not read";
    return out;
  }
  // In the NT form the entries' offsets count from the entry, in the DOS form from the file.
  const bool nt = std::memcmp(d.data() + 1, "FONT.NT", 7) == 0;
  ByteReader in(d);
  const std::uint64_t info = in.U32(0x13);
  const std::uint32_t entries = in.U16(info);
  if (!in.Ok() || entries == 0 || entries > kMaxEntries) {
    out.error = "damaged code page information header";
    return out;
  }
  std::uint64_t entry = info + 2;
  std::set<std::uint64_t> seen;  // a chain that loops back is damaged
  for (std::uint32_t i = 0; i < entries; ++i) {
    if (!seen.insert(entry).second || !in.Holds(entry, kEntryHeaderSize)) {
      return {{}, "damaged code page entry"};
    }
    const std::uint32_t nextField = in.U32(entry + 2);
    const std::uint32_t device = in.U16(entry + 6);
    const int codePage = static_cast<int>(in.U16(entry + 0x10));
    const std::uint64_t fontsAt = in.U32(entry + 0x18) + (nt ? entry : 0);
    if (device == kScreen) {
      std::uint64_t end = 0;
      if (!ReadFonts(in, d, fontsAt, codePage, "CPI", out.fonts, end)) {
        return {{}, "damaged fonts of code page " + std::to_string(codePage)};
      }
    }
    entry = nextField + (nt ? entry : 0);
  }
  if (out.fonts.empty()) out.error = "no screen fonts (a printer's file)";
  return out;
}

}  // namespace fontimport
