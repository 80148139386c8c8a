// Containers of PC code page fonts: DOS code page information files (.cpi, in the FONT and
// FONT.NT forms) and kbd's .cp files (one code page entry of such a file, without the file's
// header). Each holds, per code page, fonts of several sizes with the glyphs in that page's
// order; a font of a code page known here names its characters by that page.

#include <set>

#include "fontlib/cell.h"
#include "fontlib/forms/forms.h"
#include "fontlib/page_choice.h"

namespace fontlib::forms {
namespace {

constexpr std::string_view kCpiMagic =
    "\xFF"
    "FONT   ";
constexpr std::string_view kCpiNtMagic =
    "\xFF"
    "FONT.NT";
constexpr std::string_view kDrFontMagic =
    "\x7F"
    "DRFONT ";
constexpr std::uint64_t kInfoOffsetAt = 0x13;  // of the font information header's offset
constexpr std::uint32_t kScreen = 1;           // an entry's device type
// A code page entry's header: its size, the next entry's offset, the device type, the device
// name, the code page, then (after reserved words) the offset of its font information header.
constexpr std::uint64_t kEntryHeaderSize = 28;
constexpr std::uint64_t kEntryNextAt = 2;
constexpr std::uint64_t kEntryDeviceAt = 6;
constexpr std::uint64_t kEntryCodePageAt = 0x10;
constexpr std::uint64_t kEntryFontsAt = 0x18;
// A font information header: version, font count, size of the fonts that follow.
constexpr std::uint64_t kFontCountAt = 2;
constexpr std::uint64_t kFontInfoSize = 6;
constexpr std::uint64_t kFontHeaderSize = 6;  // height, width, two aspect bytes, count
constexpr std::uint32_t kMaxEntries = 256;
constexpr std::uint32_t kMaxFontsPerEntry = 16;
constexpr std::uint32_t kGlyphsPerFont = 256;

// Reads nothing whole: for checking a layout.
const ReadOptions kTakeNone{[](int, int) { return false; }, kCellWidth};

// One screen font at `at` of code page codePage; `size` is set to the bytes it takes, header
// included, or to 0 when it does not fit the bytes. None when take leaves it out.
std::optional<ReadResult> ReadScreenFont(ByteReader& in, std::uint64_t at, int codePage,
                                         const std::string& form, const ReadOptions& options,
                                         std::uint64_t& size) {
  size = 0;
  const std::uint32_t height = in.U8(at);
  const std::uint32_t width = in.U8(at + 1);
  const std::uint32_t count = in.U16(at + 4);
  const std::uint64_t rowBytes = (width + 7) / 8;
  const std::uint64_t dataSize = rowBytes * height * count;
  if (!in.Ok() || !in.Holds(at + kFontHeaderSize, dataSize)) return Refuse("truncated font data");
  size = kFontHeaderSize + dataSize;
  if (auto refused = SizeRefusal(width, height, options.maxWidth)) return std::move(*refused);
  if (count != kGlyphsPerFont) return Refuse(std::to_string(count) + " glyphs, not 256");
  if (options.take && !options.take(codePage, static_cast<int>(height))) return std::nullopt;
  SourceFont font;
  font.form = form;
  font.width = static_cast<int>(width);
  font.height = static_cast<int>(height);
  font.glyphs = PcGlyphs(in, at + kFontHeaderSize, count, font.height, font.width);
  font = FitCell(std::move(font));
  if (const auto page = text::CodePageByName(std::to_string(codePage))) {
    NameByCodePage(font, *page);
  }
  return Read(std::move(font));
}

// The fonts of the code page whose font information header (version, count, size) is at `at`;
// false when they do not fit. `end` is set past the last font.
bool ReadFonts(ByteReader& in, std::uint64_t at, int codePage, const std::string& form,
               const ReadOptions& options, InputRead& out, std::uint64_t& end) {
  const std::uint32_t count = in.U16(at + kFontCountAt);
  if (!in.Ok() || count == 0 || count > kMaxFontsPerEntry) return false;
  std::uint64_t next = at + kFontInfoSize;
  for (std::uint32_t k = 0; k < count; ++k) {
    std::uint64_t size = 0;
    auto read = ReadScreenFont(in, next, codePage, form, options, size);
    if (size == 0) return false;
    if (read) {
      out.fonts.push_back({codePage, std::move(*read)});
    } else {
      ++out.skipped;
    }
    next += size;
  }
  end = next;
  return true;
}

InputRead Refused(std::string why, Refusal kind = Refusal::kDamaged) {
  return {{}, std::move(why), 0, kind};
}

bool LooksLikeCpi(ByteReader in) {
  return in.Matches(0, kCpiMagic) || in.Matches(0, kCpiNtMagic) || in.Matches(0, kDrFontMagic);
}

InputRead ReadCpi(ByteReader in, const ReadOptions& options) {
  if (!LooksLikeCpi(in)) return Refused("not a code page information file", Refusal::kNotAFont);
  if (in.Matches(0, kDrFontMagic)) {
    return Refused("compressed DR-DOS code page file (DRFONT), not read", Refusal::kUnsupported);
  }
  // In the NT form the entries' offsets count from the entry, in the DOS form from the file.
  const bool nt = in.Matches(0, kCpiNtMagic);
  const std::uint64_t info = in.U32(kInfoOffsetAt);
  const std::uint32_t entries = in.U16(info);
  if (!in.Ok() || entries == 0 || entries > kMaxEntries) {
    return Refused("damaged code page information header");
  }
  InputRead out;
  std::uint64_t entry = info + 2;
  std::set<std::uint64_t> seen;  // a chain that loops back is damaged
  for (std::uint32_t i = 0; i < entries; ++i) {
    if (!seen.insert(entry).second || !in.Holds(entry, kEntryHeaderSize)) {
      return Refused("damaged code page entry");
    }
    const std::uint32_t nextField = in.U32(entry + kEntryNextAt);
    const std::uint32_t device = in.U16(entry + kEntryDeviceAt);
    const int codePage = static_cast<int>(in.U16(entry + kEntryCodePageAt));
    const std::uint64_t fontsAt = in.U32(entry + kEntryFontsAt) + (nt ? entry : 0);
    if (device == kScreen) {
      std::uint64_t end = 0;
      if (!ReadFonts(in, fontsAt, codePage, "CPI", options, out, end)) {
        return Refused("damaged fonts of code page " + std::to_string(codePage));
      }
    }
    entry = nextField + (nt ? entry : 0);
  }
  if (out.fonts.empty() && out.skipped == 0) return Refused("no screen fonts (a printer's file)");
  return out;
}

bool LooksLikeKbdCp(ByteReader in) {
  if (in.U16(kEntryDeviceAt) != kScreen || !in.Ok()) return false;
  InputRead fonts;
  std::uint64_t end = 0;
  return ReadFonts(in, kEntryHeaderSize, 0, "CP", kTakeNone, fonts, end) && end == in.Size();
}

InputRead ReadKbdCp(ByteReader in, const ReadOptions& options) {
  if (!LooksLikeKbdCp(in)) return Refused("not a code page file", Refusal::kNotAFont);
  InputRead out;
  std::uint64_t end = 0;
  ReadFonts(in, kEntryHeaderSize, static_cast<int>(in.U16(kEntryCodePageAt)), "CP", options, out,
            end);
  return out;
}

}  // namespace

const Form kCpi = {"CPI", "DOS code page files (.cpi)", LooksLikeCpi, ReadCpi};
const Form kKbdCp = {"CP", "kbd's .cp files", LooksLikeKbdCp, ReadKbdCp};

}  // namespace fontlib::forms
