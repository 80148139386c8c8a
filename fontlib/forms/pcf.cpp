// X11 PCF fonts (as bdftopcf writes them): bitmaps, metrics, encodings and the charset
// properties. The cell is the bounding box of all glyphs' metrics, as a BDF font's
// FONTBOUNDINGBOX gives it; each glyph sits in it by its metrics.

#include <algorithm>
#include <climits>
#include <map>
#include <string>

#include "fontlib/cell.h"
#include "fontlib/charset.h"
#include "fontlib/forms/forms.h"

namespace fontlib::forms {
namespace {

constexpr std::string_view kPcfMagic = "\1fcp";
constexpr std::uint32_t kMaxTables = 64;

enum TableType : std::uint32_t {
  kProperties = 1 << 0,
  kMetrics = 1 << 2,
  kBitmaps = 1 << 3,
  kEncodings = 1 << 5,
};

// Bits of a table's format word.
constexpr std::uint32_t kCompressedMetrics = 0x100;
constexpr std::uint32_t kFormatMask = 0xFFFFFF00;
constexpr std::uint32_t kDefaultFormat = 0x000;

bool BigEndian(std::uint32_t format) { return (format & 4) != 0; }
bool MostSignificantBitFirst(std::uint32_t format) { return (format & 8) != 0; }
std::uint32_t GlyphPad(std::uint32_t format) { return 1u << (format & 3); }
std::uint32_t ScanUnit(std::uint32_t format) { return 1u << ((format >> 4) & 3); }

struct Table {
  std::uint32_t format = 0;
  std::uint64_t offset = 0;  // of the table's own format word
  std::uint64_t size = 0;
};

struct Metric {
  int left = 0, right = 0, ascent = 0, descent = 0;
};

ReadResult RefusePcf(std::string why) { return Refuse("PCF: " + std::move(why)); }

// The NUL-ended string at `at` of a properties table's string area, or none.
std::optional<std::string> StringAt(std::string_view strings, std::uint64_t at) {
  if (at >= strings.size()) return std::nullopt;
  const std::size_t nul = strings.find('\0', static_cast<std::size_t>(at));
  if (nul == std::string_view::npos) return std::nullopt;
  return std::string(strings.substr(static_cast<std::size_t>(at), nul - at));
}

bool LooksLikePcf(ByteReader in) { return in.Matches(0, kPcfMagic); }

using Tables = std::map<std::uint32_t, Table>;

// The tables read (properties, metrics, bitmaps, encodings), each inside the file; or why not.
std::string ReadTables(ByteReader& in, Tables& tables) {
  const std::uint32_t tableCount = in.U32(4);
  if (!in.Ok() || tableCount > kMaxTables || !in.Holds(8, 16ull * tableCount)) {
    return "damaged table of contents";
  }
  for (std::uint32_t i = 0; i < tableCount; ++i) {
    const std::uint64_t at = 8 + 16ull * i;
    const std::uint32_t type = in.U32(at);
    Table table{in.U32(at + 4), in.U32(at + 12), in.U32(at + 8)};  // type, format, size, offset
    // Only the tables read are checked: bdftopcf gives its last table, the accelerators, a
    // size that passes the file's end.
    if (type != kProperties && type != kMetrics && type != kBitmaps && type != kEncodings) {
      continue;
    }
    if (!in.Holds(table.offset, table.size) || table.size < 4) {
      return "a table lies outside the file";
    }
    // The table repeats its format; a disagreement means the contents do not fit the entry.
    if (in.U32(table.offset) != table.format) return "a table's format disagrees";
    tables.emplace(type, table);
  }
  for (auto [type, name] :
       {std::pair{kMetrics, "metrics"}, {kBitmaps, "bitmaps"}, {kEncodings, "encodings"}}) {
    if (!tables.count(type)) return std::string("no ") + name + " table";
  }
  return {};
}

// The charset the properties name (CHARSET_REGISTRY, CHARSET_ENCODING), which names the
// encodings, and the properties font keeps (TakeProperty); or why not.
std::string ReadProperties(ByteReader p, std::uint32_t format, std::string& registry,
                           std::string& encoding, SourceFont& font) {
  const bool be = BigEndian(format);
  const std::uint32_t count = p.U32(4, be);
  const std::uint64_t records = 8;
  const std::uint64_t padded = records + 9ull * count + ((count & 3) ? 4 - (count & 3) : 0);
  const std::uint32_t stringsSize = p.U32(padded, be);
  if (!p.Ok() || (format & kFormatMask) != kDefaultFormat || count > p.Size() ||
      !p.Holds(padded + 4, stringsSize)) {
    return "damaged properties table";
  }
  const std::string_view strings = p.Text(padded + 4, stringsSize);
  for (std::uint32_t i = 0; i < count; ++i) {
    const std::uint64_t at = records + 9ull * i;
    const auto name = StringAt(strings, p.U32(at, be));
    if (!name) return "damaged properties table";
    const bool charset = *name == "CHARSET_REGISTRY" || *name == "CHARSET_ENCODING";
    if (!charset && !IsKeptProperty(*name)) continue;
    if (p.U8(at + 4) == 0) {
      // A number: only FONTPEEK_CELL_TOP is one of those kept.
      if (!charset) TakeProperty(font, *name, std::to_string(p.S32(at + 5, be)));
      continue;
    }
    const auto value = StringAt(strings, p.U32(at + 5, be));
    if (!value) return "damaged properties table";
    if (charset) {
      (*name == "CHARSET_REGISTRY" ? registry : encoding) = *value;
    } else {
      TakeProperty(font, *name, *value);
    }
  }
  return {};
}

// Each glyph's metrics; or why not.
std::string ReadMetrics(ByteReader m, std::uint32_t format, std::vector<Metric>& metrics) {
  const bool be = BigEndian(format);
  const bool compressed = (format & kFormatMask) == kCompressedMetrics;
  if (!compressed && (format & kFormatMask) != kDefaultFormat) return "unknown metrics format";
  const std::uint32_t count = compressed ? m.U16(4, be) : m.U32(4, be);
  const std::uint64_t first = compressed ? 6 : 8;
  const std::uint64_t each = compressed ? 5 : 12;
  if (!m.Ok() || !m.Holds(first, each * count)) return "truncated metrics table";
  metrics.reserve(count);
  for (std::uint32_t i = 0; i < count; ++i) {
    const std::uint64_t at = first + each * i;
    Metric metric;
    if (compressed) {
      auto value = [&](int k) { return static_cast<int>(m.U8(at + k)) - 0x80; };
      metric = {value(0), value(1), value(3), value(4)};
    } else {
      metric = {m.S16(at, be), m.S16(at + 2, be), m.S16(at + 6, be), m.S16(at + 8, be)};
    }
    if (metric.right < metric.left || metric.ascent + metric.descent < 0) {
      return "a glyph of negative size";
    }
    metrics.push_back(metric);
  }
  return metrics.empty() ? "no glyphs" : "";
}

// The cell: the bounding box of every glyph, as pcf2bdf writes FONTBOUNDINGBOX.
Metric CellOf(const std::vector<Metric>& metrics) {
  Metric cell{INT_MAX, INT_MIN, INT_MIN, INT_MIN};
  for (const auto& metric : metrics) {
    cell.left = std::min(cell.left, metric.left);
    cell.right = std::max(cell.right, metric.right);
    cell.ascent = std::max(cell.ascent, metric.ascent);
    cell.descent = std::max(cell.descent, metric.descent);
  }
  return cell;
}

// How a bitmaps table lays out its rows.
struct BitmapLayout {
  std::uint32_t format = 0;
  std::uint64_t dataAt = 0;
  std::uint32_t dataSize = 0;
  std::uint32_t pad = 0;  // rows are padded to a multiple of this many bytes
  std::uint32_t unit = 0;
  // Where the byte order differs from the bit order, the data is stored in units whose bytes
  // are swapped; the units count from the data's start, so with a pad below the unit a unit
  // spans rows (as pcf2bdf and the X server read it, bdftopcf having swapped across them).
  bool swap = false;
};

// The k-th byte of a bitmap row at rowAt, found in its unit once swapped, the leftmost pixel in
// its high bit; a unit's bytes past the data's end are 0.
std::uint8_t RowByte(ByteReader& b, const BitmapLayout& layout, std::uint64_t rowAt, int k) {
  const std::uint64_t at = rowAt + static_cast<std::uint64_t>(k);
  const std::uint64_t byteAt = layout.swap ? at ^ (layout.unit - 1) : at;
  const std::uint8_t bits =
      byteAt < layout.dataSize ? static_cast<std::uint8_t>(b.U8(layout.dataAt + byteAt)) : 0;
  return MostSignificantBitFirst(layout.format) ? bits : Reverse(bits);
}

// The glyph at offset of the bitmaps, placed by its metric in the cell (rows of RowBytes of the
// cell's width); or why not.
std::string ReadBitmap(ByteReader& b, const BitmapLayout& layout, std::uint32_t offset,
                       const Metric& metric, const Metric& cell, std::vector<std::uint8_t>& rows) {
  const int height = metric.ascent + metric.descent;
  const int columns = metric.right - metric.left;
  const int rowBytes = RowBytes(cell.right - cell.left);
  rows.assign(static_cast<std::size_t>((cell.ascent + cell.descent) * rowBytes), 0);
  if (height <= 0 || columns <= 0) return {};
  // Bytes of a row of this glyph, padded: the pads are powers of 2, rows at most 2 bytes.
  const std::uint64_t stride = std::max<std::uint64_t>(layout.pad, (columns + 7) / 8);
  if (std::uint64_t{offset} + stride * height > layout.dataSize) {
    return "a glyph lies outside the bitmaps";
  }
  const int top = cell.ascent - metric.ascent;
  const int shift = metric.left - cell.left;
  for (int r = 0; r < height; ++r) {
    const std::uint64_t rowAt = offset + stride * static_cast<std::uint64_t>(r);
    const unsigned bits = static_cast<unsigned>(RowByte(b, layout, rowAt, 0)) << 8 |
                          (columns > 8 ? RowByte(b, layout, rowAt, 1) : 0u);
    unsigned row = 0;
    for (int k = 0; k < columns; ++k) {
      if (bits & (0x8000u >> k)) row |= 1u << (shift + k);
    }
    const auto at = static_cast<std::size_t>((top + r) * rowBytes);
    rows[at] = static_cast<std::uint8_t>(row);
    if (rowBytes > 1) rows[at + 1] = static_cast<std::uint8_t>(row >> 8);
  }
  return {};
}

// Every glyph of the bitmaps, placed in the cell; or why not.
std::string ReadBitmaps(ByteReader b, std::uint32_t format, const std::vector<Metric>& metrics,
                        const Metric& cell, std::vector<std::vector<std::uint8_t>>& glyphs) {
  const bool be = BigEndian(format);
  const std::uint32_t count = b.U32(4, be);
  if ((format & kFormatMask) != kDefaultFormat || !b.Ok() || count != metrics.size() ||
      !b.Holds(8, 4ull * count + 16)) {
    return "damaged bitmaps table";
  }
  BitmapLayout layout;
  layout.format = format;
  layout.dataAt = 8 + 4ull * count + 16;
  layout.dataSize = b.U32(8 + 4ull * count + 4 * (format & 3), be);
  if (!b.Holds(layout.dataAt, layout.dataSize)) return "truncated bitmaps table";
  layout.pad = GlyphPad(format);
  layout.unit = ScanUnit(format);
  if (layout.unit > 4) return "unknown bitmap layout";
  layout.swap = BigEndian(format) != MostSignificantBitFirst(format) && layout.unit > 1;
  glyphs.resize(count);
  for (std::uint32_t i = 0; i < count; ++i) {
    const std::uint32_t offset = b.U32(8 + 4ull * i, be);
    if (std::string error = ReadBitmap(b, layout, offset, metrics[i], cell, glyphs[i]);
        !error.empty()) {
      return error;
    }
  }
  return {};
}

// Encodings: a glyph for each code of a range of one or two bytes, moved out of glyphs (copied
// where codes share it); or why not.
std::string ReadEncodings(ByteReader e, std::uint32_t format,
                          std::vector<std::vector<std::uint8_t>>& glyphs,
                          std::map<std::uint32_t, std::vector<std::uint8_t>>& byEncoding) {
  const bool be = BigEndian(format);
  const std::uint32_t firstColumn = e.U16(4, be), lastColumn = e.U16(6, be);
  const std::uint32_t firstRow = e.U16(8, be), lastRow = e.U16(10, be);
  if ((format & kFormatMask) != kDefaultFormat || !e.Ok() || firstColumn > lastColumn ||
      firstRow > lastRow || lastColumn > 255 || lastRow > 255) {
    return "damaged encodings table";
  }
  const std::uint32_t columns = lastColumn - firstColumn + 1;
  const std::uint32_t count = columns * (lastRow - firstRow + 1);
  if (!e.Holds(14, 2ull * count)) return "truncated encodings table";
  std::vector<std::uint32_t> codesOf(glyphs.size());
  for (std::uint32_t k = 0; k < count; ++k) {
    const std::uint32_t index = e.U16(14 + 2ull * k, be);
    if (index == 0xFFFF) continue;
    if (index >= glyphs.size()) return "an encoding names no glyph";
    ++codesOf[index];
  }
  for (std::uint32_t k = 0; k < count; ++k) {
    const std::uint32_t index = e.U16(14 + 2ull * k, be);
    if (index == 0xFFFF) continue;
    const std::uint32_t code = (firstRow + k / columns) << 8 | (firstColumn + k % columns);
    byEncoding.emplace(code, --codesOf[index] == 0 ? std::move(glyphs[index]) : glyphs[index]);
  }
  return byEncoding.empty() ? "no encoded glyphs" : "";
}

ReadResult ReadPcfFont(ByteReader in, int maxWidth) {
  if (!LooksLikePcf(in)) return RefusePcf("not a PCF font");
  Tables tables;
  std::string error = ReadTables(in, tables);
  // Every read below stays inside its table.
  auto within = [&](std::uint32_t type) {
    return in.Range(tables.at(type).offset, tables.at(type).size);
  };
  std::string registry, encoding;
  SourceFont font;
  if (error.empty() && tables.count(kProperties)) {
    error = ReadProperties(within(kProperties), tables.at(kProperties).format, registry, encoding,
                           font);
  }
  std::vector<Metric> metrics;
  if (error.empty()) error = ReadMetrics(within(kMetrics), tables.at(kMetrics).format, metrics);
  if (!error.empty()) return RefusePcf(error);
  const Metric cell = CellOf(metrics);
  const int width = cell.right - cell.left;
  const int height = cell.ascent + cell.descent;
  if (auto refused = SizeRefusal(width, height, maxWidth)) return std::move(*refused);
  std::vector<std::vector<std::uint8_t>> glyphs;
  error = ReadBitmaps(within(kBitmaps), tables.at(kBitmaps).format, metrics, cell, glyphs);
  std::map<std::uint32_t, std::vector<std::uint8_t>> byEncoding;
  if (error.empty()) {
    error = ReadEncodings(within(kEncodings), tables.at(kEncodings).format, glyphs, byEncoding);
  }
  if (!error.empty()) return RefusePcf(error);
  font.form = "PCF";
  font.width = width;
  font.height = height;
  font.descent = cell.descent;
  AddEncodedGlyphs(font, registry, encoding, std::move(byEncoding));
  return Read(FitCell(std::move(font)));
}

InputRead ReadPcf(ByteReader in, const ReadOptions& options) {
  return One(ReadPcfFont(in, options.maxWidth));
}

}  // namespace

const Form kPcf = {"PCF", "X11 PCF", LooksLikePcf, ReadPcf};

}  // namespace fontlib::forms
