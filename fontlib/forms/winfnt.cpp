// Windows raster fonts: .FNT files (versions 2 and 3) and .FON files, which are NE or PE
// executables holding FNT files as font resources (RT_FONT), one output each. A glyph is as
// wide as its entry in the character table says, stored a column of 8 pixels at a time, a byte
// a row, the leftmost pixel in the high bit; narrower glyphs of a proportional font stay at the
// cell's left. The character set byte names the code page the glyphs are in.

#include <algorithm>
#include <optional>

#include "fontlib/cell.h"
#include "fontlib/forms/forms.h"
#include "fontlib/page_choice.h"

namespace fontlib::forms {
namespace {

constexpr std::uint32_t kFntVersion2 = 0x200;
constexpr std::uint32_t kFntVersion3 = 0x300;
constexpr std::uint64_t kFnt2HeaderBytes = 118;  // then the table: width, 16-bit offset
constexpr std::uint64_t kFnt3HeaderBytes = 148;  // then the table: width, 32-bit offset
constexpr std::uint32_t kVectorFont = 1;         // bit of dfType
constexpr std::uint64_t kMaxFntPadding = 512;
// Bits of a version 3 font's dfFlags for glyphs of other shapes: ABC spacing (a longer table
// entry) and 16, 256 or RGB colours (more bits a pixel). Monochrome is 0x10.
constexpr std::uint32_t kOtherGlyphForms = 0x04 | 0x08 | 0x20 | 0x40 | 0x80;

// Offsets of the header's fields.
constexpr std::uint64_t kSizeAt = 2, kTypeAt = 66, kAscentAt = 74, kItalicAt = 80, kWeightAt = 83,
                        kCharSetAt = 85, kPixWidthAt = 86, kPixHeightAt = 88, kFirstCharAt = 95,
                        kLastCharAt = 96, kFaceAt = 105, kFlagsAt = 118;
constexpr std::uint32_t kBoldWeight = 700;  // FW_BOLD, and heavier
constexpr std::size_t kMaxFaceName = 64;

constexpr std::string_view kMzMagic = "MZ";
constexpr std::uint64_t kNewHeaderAt = 0x3C;  // of the offset of the NE or PE header
constexpr std::string_view kNeMagic = "NE";
constexpr std::uint64_t kNeResourceTableAt = 0x24;
constexpr std::uint32_t kNeFont = 0x8008;  // RT_FONT, with the NE's "integer type" bit
constexpr std::uint32_t kMaxAlignShift = 16;
constexpr std::string_view kPeMagic{"PE\0\0", 4};
constexpr std::uint32_t kPeFont = 8;  // RT_FONT
constexpr std::uint32_t kPe32 = 0x10B, kPe32Plus = 0x20B;
constexpr std::uint32_t kPeResourceDirectory = 2;
constexpr std::uint64_t kPeSectionBytes = 40;
constexpr std::uint32_t kPeSubdirectory = 0x80000000;  // bit of an entry's offset (and of a name)
// A file holds no more fonts than this; the PE tree, which can point back into itself, is
// walked through no more entries than kMaxEntries.
constexpr std::size_t kMaxFonts = 256;
constexpr std::size_t kMaxEntries = 4096;

// The code page of a character set byte, as Windows assigns them; none for the symbol, OEM-less
// and unknown sets. OEM fonts are the PC's own, 437.
std::optional<int> PageOfCharSet(std::uint32_t charSet) {
  struct Set {
    std::uint32_t charSet;
    int page;
  };
  static constexpr Set kSets[] = {
      {0, 1252},   {128, 932},  {129, 949},  {130, 1361}, {134, 936},  {136, 950},
      {161, 1253}, {162, 1254}, {163, 1258}, {177, 1255}, {178, 1256}, {186, 1257},
      {204, 1251}, {222, 874},  {238, 1250}, {255, 437},
  };
  for (const Set& set : kSets) {
    if (set.charSet == charSet) return set.page;
  }
  return std::nullopt;
}

std::string Hex(std::uint32_t value) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  std::string out;
  for (int shift = 12; shift >= 0; shift -= 4) out += kDigits[(value >> shift) & 0xF];
  return "0x" + out;
}

// The version word is a weak magic number: the file must also be as long as dfSize says, but
// for the padding that tools which take fonts out of .FON files leave after it.
bool LooksLikeFnt(ByteReader in) {
  const std::uint32_t version = in.U16(0);
  const std::uint32_t size = in.U32(kSizeAt);
  return in.Ok() && (version == kFntVersion2 || version == kFntVersion3) &&
         size >= kFnt2HeaderBytes && size <= in.Size() && in.Size() - size < kMaxFntPadding;
}

// What a FNT header says of its glyphs.
struct FntHeader {
  bool v3 = false;
  std::uint64_t table = 0;       // where the character table starts
  std::uint64_t entryBytes = 0;  // of each character's entry
  std::uint32_t ascent = 0, height = 0, width = 0;
  std::uint32_t first = 0, count = 0;  // the characters the table holds
};

// The header of a FNT file, and the page its character set names into page; or why not.
std::optional<ReadResult> ReadFntHeader(ByteReader& in, FntHeader& header, std::optional<int>& page,
                                        int maxWidth) {
  const std::uint32_t version = in.U16(0);
  if (!in.Ok() || (version != kFntVersion2 && version != kFntVersion3)) {
    return Refuse("FNT version " + Hex(version) + ", not 2 or 3", Refusal::kUnsupported);
  }
  header.v3 = version == kFntVersion3;
  header.table = header.v3 ? kFnt3HeaderBytes : kFnt2HeaderBytes;
  const std::uint32_t type = in.U16(kTypeAt);
  header.ascent = in.U16(kAscentAt);
  const std::uint32_t pixWidth = in.U16(kPixWidthAt);
  header.height = in.U16(kPixHeightAt);
  header.first = in.U8(kFirstCharAt);
  const std::uint32_t last = in.U8(kLastCharAt);
  if (!in.Ok() || !in.Holds(0, header.table)) return Refuse("truncated FNT header");
  page = PageOfCharSet(in.U8(kCharSetAt));
  if (type & kVectorFont) return Refuse("a vector font, not a raster one", Refusal::kUnsupported);
  if (header.v3 && (in.U32(kFlagsAt) & kOtherGlyphForms)) {
    return Refuse("FNT glyphs with ABC spacing or in colour, not read", Refusal::kUnsupported);
  }
  if (last < header.first) return Refuse("damaged FNT header (last character before the first)");
  header.entryBytes = header.v3 ? 6 : 4;
  header.count = last - header.first + 1;
  if (!in.Holds(header.table, header.entryBytes * header.count)) {
    return Refuse("truncated character table");
  }
  // Every glyph's width first: the font fits only when its widest glyph does.
  std::uint32_t widest = 0;
  for (std::uint32_t i = 0; i < header.count; ++i)
    widest = std::max(widest, in.U16(header.table + header.entryBytes * i));
  const bool proportional = pixWidth == 0;
  header.width = proportional ? widest : std::max(pixWidth, widest);
  if (auto refused = SizeRefusal(header.width, header.height, maxWidth)) {
    if (proportional) refused->error += " (proportional: its widest glyph)";
    return refused;
  }
  return std::nullopt;
}

// The glyphs of a FNT file whose header says header, at their codes; the baseline where the
// ascent gives one.
ReadResult ReadFntGlyphs(ByteReader& in, const FntHeader& header) {
  SourceFont font;
  font.form = "FNT";
  font.width = static_cast<int>(header.width);
  font.height = static_cast<int>(header.height);
  if (header.ascent <= header.height)
    font.descent = static_cast<int>(header.height - header.ascent);
  font.glyphs.assign(256, std::vector<std::uint8_t>(header.height * RowBytes(font.width), 0));
  for (std::uint32_t i = 0; i < header.count; ++i) {
    const std::uint64_t entry = header.table + header.entryBytes * i;
    const std::uint32_t glyphWidth = in.U16(entry);
    const std::uint64_t bits = header.v3 ? in.U32(entry + 2) : in.U16(entry + 2);
    if (glyphWidth == 0) continue;
    // Stored a column of 8 pixels at a time, each column height bytes.
    if (!in.Holds(bits, std::uint64_t{header.height} * ((glyphWidth + 7) / 8))) {
      return Refuse("the bitmap of character " + std::to_string(header.first + i) +
                    " lies outside the font");
    }
    auto& rows = font.glyphs[header.first + i];
    rows = PcGlyphs(in, bits, 1, font.height, static_cast<int>(std::min(glyphWidth, 8u)))[0];
    if (font.width > 8) {
      const auto right = glyphWidth > 8 ? PcGlyphs(in, bits + header.height, 1, font.height,
                                                   static_cast<int>(glyphWidth - 8))[0]
                                        : std::vector<std::uint8_t>(header.height, 0);
      std::vector<std::uint8_t> both;
      for (std::uint32_t r = 0; r < header.height; ++r)
        both.insert(both.end(), {rows[r], right[r]});
      rows = std::move(both);
    }
  }
  font.weight = in.U16(kWeightAt) >= kBoldWeight ? "Bold" : "Medium";
  font.slant = in.U8(kItalicAt) != 0 ? "I" : "R";
  // The face name: a NUL-ended string at dfFace, where the font has one.
  std::uint64_t at = in.U32(kFaceAt);
  for (std::size_t n = 0; n < kMaxFaceName && in.Holds(at, 1) && in.U8(at) != 0; ++n, ++at) {
    font.family += static_cast<char>(in.U8(at));
  }
  return Read(FitCell(std::move(font)));
}

// The font of one FNT file (or resource), with the code page its character set names.
InputFont ReadFntFont(ByteReader in, const ReadOptions& options, std::size_t& skipped) {
  InputFont out;
  FntHeader header;
  if (auto refused = ReadFntHeader(in, header, out.containerPage, options.maxWidth)) {
    out.read = std::move(*refused);
    return out;
  }
  if (options.take &&
      !options.take(out.containerPage.value_or(0), static_cast<int>(header.height))) {
    ++skipped;
    return out;
  }
  out.read = ReadFntGlyphs(in, header);
  if (out.read.font && out.containerPage) {
    if (const auto page = text::CodePageByName(std::to_string(*out.containerPage))) {
      NameByCodePage(*out.read.font, *page);
    }
  }
  return out;
}

InputRead ReadFnt(ByteReader in, const ReadOptions& options) {
  if (!LooksLikeFnt(in)) return One(Refuse("not a Windows FNT font", Refusal::kNotAFont));
  InputRead out;
  out.fonts.push_back(ReadFntFont(in.Range(0, in.U32(kSizeAt)), options, out.skipped));
  if (!out.fonts.back().read.font && out.fonts.back().read.error.empty()) out.fonts.clear();
  return out;
}

// A font resource at [at, at + length) of the file, read as a FNT file, into out.
void AddResource(ByteReader& in, std::uint64_t at, std::uint64_t length, const ReadOptions& options,
                 InputRead& out) {
  if (!in.Holds(at, length)) {
    out.fonts.push_back({std::nullopt, Refuse("a font resource lies past the end of the file")});
    return;
  }
  InputFont font = ReadFntFont(in.Range(at, length), options, out.skipped);
  if (font.read.font) font.read.font->form = "FON";
  if (font.read.font || !font.read.error.empty()) out.fonts.push_back(std::move(font));
}

InputRead Refused(std::string why) { return {{}, std::move(why), 0, Refusal::kDamaged}; }

InputRead ReadNe(ByteReader& in, std::uint64_t ne, const ReadOptions& options) {
  const std::uint64_t resources = ne + in.U16(ne + kNeResourceTableAt);
  const std::uint32_t shift = in.U16(resources);
  if (!in.Ok() || shift > kMaxAlignShift) return Refused("damaged NE resource table");
  InputRead out;
  std::size_t fonts = 0;
  for (std::uint64_t at = resources + 2;;) {
    const std::uint32_t type = in.U16(at);
    if (!in.Ok()) return Refused("damaged NE resource table");
    if (type == 0) break;
    const std::uint32_t count = in.U16(at + 2);
    at += 8;
    if (!in.Holds(at, 12ull * count)) return Refused("damaged NE resource table");
    for (std::uint32_t i = 0; i < count; ++i, at += 12) {
      if (type != kNeFont) continue;
      if (++fonts > kMaxFonts) return Refused("more than 256 font resources");
      AddResource(in, std::uint64_t{in.U16(at)} << shift, std::uint64_t{in.U16(at + 2)} << shift,
                  options, out);
    }
  }
  return out;
}

// A PE file's sections, for turning the addresses its resources are given by into offsets.
struct Sections {
  ByteReader* in = nullptr;
  std::uint64_t table = 0;
  std::uint32_t count = 0;
  // The file offset of the relative virtual address rva, when the file holds it.
  std::optional<std::uint64_t> OffsetOf(std::uint64_t rva) const {
    for (std::uint32_t i = 0; i < count; ++i) {
      const std::uint64_t section = table + kPeSectionBytes * i;
      const std::uint64_t address = in->U32(section + 12);
      const std::uint64_t rawSize = in->U32(section + 16);
      const std::uint64_t raw = in->U32(section + 20);
      if (rva >= address && rva - address < rawSize) return raw + (rva - address);
    }
    return std::nullopt;
  }
};

// A PE file's resource tree, read one directory at a time. Nothing is read before it is known
// to be there, so that one damaged entry leaves the reading of the others sound.
struct PeTree {
  using Entries = std::vector<std::pair<std::uint32_t, std::uint32_t>>;  // id, offset
  ByteReader* in;
  Sections sections;
  std::uint64_t root = 0;
  std::size_t entriesLeft = kMaxEntries;

  // The entries of the directory at offset `at` from the root; false when it is damaged.
  bool Directory(std::uint64_t at, Entries& list) {
    const std::uint64_t dir = root + at;
    if (!in->Holds(dir, 16)) return false;
    const std::uint64_t count = std::uint64_t{in->U16(dir + 12)} + in->U16(dir + 14);
    if (!in->Holds(dir + 16, 8 * count) || count > entriesLeft) return false;
    entriesLeft -= count;
    list.clear();
    for (std::uint64_t i = 0; i < count; ++i) {
      list.emplace_back(in->U32(dir + 16 + 8 * i), in->U32(dir + 20 + 8 * i));
    }
    return true;
  }
};

// The fonts of one name of the RT_FONT directory, at nameAt: each language's data; a damaged
// entry is its font's refusal. False when there are more fonts than a file holds.
bool ReadPeName(PeTree& tree, std::uint32_t nameAt, const ReadOptions& options, InputRead& out,
                std::size_t& fonts) {
  ByteReader& in = *tree.in;
  PeTree::Entries languages;
  if (!(nameAt & kPeSubdirectory) || !tree.Directory(nameAt & ~kPeSubdirectory, languages)) {
    out.fonts.push_back({std::nullopt, Refuse("a damaged entry in the PE resource directory")});
    return true;
  }
  for (const auto& [language, dataAt] : languages) {
    if (++fonts > kMaxFonts) return false;
    const std::uint64_t data = tree.root + dataAt;
    if (dataAt & kPeSubdirectory) {
      out.fonts.push_back({std::nullopt, Refuse("a damaged entry in the PE resource directory")});
      continue;
    }
    const auto at = in.Holds(data, 8) ? tree.sections.OffsetOf(in.U32(data)) : std::nullopt;
    if (!at) {
      out.fonts.push_back({std::nullopt, Refuse("a font resource lies past the end of the file")});
      continue;
    }
    AddResource(in, *at, in.U32(data + 4), options, out);
  }
  return true;
}

InputRead ReadPe(ByteReader& in, std::uint64_t pe, const ReadOptions& options) {
  const std::uint64_t coff = pe + 4;
  PeTree tree{&in, Sections{&in, 0, in.U16(coff + 2)}};
  const std::uint64_t optional = coff + 20;
  tree.sections.table = optional + in.U16(coff + 16);
  const std::uint32_t magic = in.U16(optional);
  const std::uint64_t directories = optional + (magic == kPe32Plus ? 112 : 96);
  const std::uint32_t directoryCount = in.U32(directories - 4);
  if (!in.Ok() || (magic != kPe32 && magic != kPe32Plus) ||
      !in.Holds(tree.sections.table, kPeSectionBytes * tree.sections.count)) {
    return Refused("damaged PE header");
  }
  const std::uint64_t resourceRva = in.U32(directories + 8 * kPeResourceDirectory);
  const auto root = tree.sections.OffsetOf(resourceRva);
  if (directoryCount <= kPeResourceDirectory || resourceRva == 0 || !root) {
    return Refused("no font resources (an executable without resources)");
  }
  tree.root = *root;
  PeTree::Entries types, names;
  if (!tree.Directory(0, types)) return Refused("damaged PE resource directory");
  InputRead out;
  std::size_t fonts = 0;
  for (const auto& [type, typeAt] : types) {
    if (type != kPeFont) continue;
    if (!(typeAt & kPeSubdirectory) || !tree.Directory(typeAt & ~kPeSubdirectory, names)) {
      return Refused("damaged PE resource directory");
    }
    for (const auto& [name, nameAt] : names) {
      if (!ReadPeName(tree, nameAt, options, out, fonts)) {
        return Refused("more than 256 font resources");
      }
    }
  }
  return out;
}

bool LooksLikeFon(ByteReader in) {
  if (!in.Matches(0, kMzMagic)) return false;
  const std::uint64_t header = in.U32(kNewHeaderAt);
  return in.Ok() && (in.Matches(header, kNeMagic) || in.Matches(header, kPeMagic));
}

InputRead ReadFon(ByteReader in, const ReadOptions& options) {
  if (!LooksLikeFon(in)) return Refused("not a Windows font file (NE or PE)");
  const std::uint64_t header = in.U32(kNewHeaderAt);
  InputRead out =
      in.Matches(header, kNeMagic) ? ReadNe(in, header, options) : ReadPe(in, header, options);
  if (out.error.empty() && out.fonts.empty() && out.skipped == 0) {
    return Refused("no font resources (RT_FONT)");
  }
  return out;
}

}  // namespace

const Form kWinFnt = {"FNT", "Windows .FNT", LooksLikeFnt, ReadFnt};
const Form kWinFon = {"FON", "Windows .FON", LooksLikeFon, ReadFon};

}  // namespace fontlib::forms
