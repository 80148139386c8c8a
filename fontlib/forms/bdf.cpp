// BDF: the cell is the font's bounding box, at most 8 wide (16 for a preview) and 16 high; every
// glyph must fit in it. The charset names the encodings (charset.h): Unicode, a supported code
// page, or positions 0-255. Anything the reader cannot place exactly (a number out of range, a
// glyph without its end, a second bounding box) refuses the whole font.

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>
#include <iomanip>
#include <sstream>

#include "fontlib/cell.h"
#include "fontlib/charset.h"
#include "fontlib/forms/forms.h"

namespace fontlib::forms {
namespace {

constexpr std::string_view kBdfMagic = "STARTFONT";

// The lines of the font, one after another.
struct Lines {
  ByteReader in;
  std::uint64_t at = 0;
  bool Next(std::string& line) {
    const auto next = in.Line(at);
    if (next) line.assign(*next);
    return next.has_value();
  }
};

// The words of one line, with its line end (LF or CR LF) gone.
std::vector<std::string> Words(const std::string& line) {
  std::istringstream in(line);
  std::vector<std::string> words;
  std::string word;
  while (in >> word) words.push_back(word);
  return words;
}

// The whole word as a decimal number of type T; none for anything else or out of T's range.
template <typename T>
std::optional<T> Number(const std::string& word) {
  T value{};
  const char* end = word.data() + word.size();
  const auto [stop, error] = std::from_chars(word.data(), end, value);
  if (error != std::errc() || stop != end) return std::nullopt;
  return value;
}

// Four ints after the keyword ("BBX 8 16 0 -4"); none when any is missing or out of range.
std::optional<std::array<int, 4>> Box(const std::vector<std::string>& words) {
  if (words.size() < 5) return std::nullopt;
  std::array<int, 4> box{};
  for (std::size_t i = 0; i < 4; ++i) {
    const auto n = Number<int>(words[i + 1]);
    if (!n) return std::nullopt;
    box[i] = *n;
  }
  return box;
}

// The first 16 pixels of a BITMAP row, the leftmost in the high bit: the row must be hex digits,
// two for every 8 pixels.
std::optional<std::uint16_t> RowBits(const std::string& line) {
  std::string row = line;
  while (!row.empty() && (row.back() == '\r' || row.back() == ' ')) row.pop_back();
  if (row.size() < 2 || row.size() % 2 != 0) return std::nullopt;
  for (char c : row) {
    if (!std::isxdigit(static_cast<unsigned char>(c))) return std::nullopt;
  }
  unsigned value = 0;
  std::from_chars(row.data(), row.data() + std::min<std::size_t>(row.size(), 4), value, 16);
  return static_cast<std::uint16_t>(row.size() >= 4 ? value : value << 8);
}

struct Cell {
  int w = 0, h = 0, x = 0, y = 0;
};

// Reads one glyph from after its STARTCHAR line through its ENDCHAR into rows (cell.h rows of
// RowBytes(cell.w) bytes).
// Returns the refusal, or "" with encoding set (-1 for an unencoded glyph).
std::string ReadGlyph(Lines& in, const Cell& cell, bool unicode, long long& encoding,
                      std::vector<std::uint8_t>& rows) {
  std::string line;
  encoding = -1;
  std::optional<std::array<int, 4>> bbx;
  bool haveBitmap = false;
  while (in.Next(line)) {
    const auto words = Words(line);
    if (words.empty()) continue;
    const std::string& key = words[0];
    if (key == "ENCODING") {
      const auto n = words.size() >= 2 ? Number<long long>(words[1]) : std::nullopt;
      if (!n || *n < -1) return "damaged ENCODING";
      if (unicode && *n > 0x10FFFF) return "ENCODING " + words[1] + " is beyond Unicode";
      encoding = *n;
    } else if (key == "BBX") {
      bbx = Box(words);
      if (!bbx) return "damaged BBX";
    } else if (key == "BITMAP") {
      if (!bbx) return "BITMAP without BBX";
      if (haveBitmap) return "a second BITMAP in one glyph";
      haveBitmap = true;
      const auto [w, h, x, y] = *bbx;
      // Row 0 of the cell is its top: cell.y + cell.h - 1 above the baseline. Wide arithmetic:
      // the offsets may be anything an int holds.
      const long long top = (std::int64_t{cell.y} + cell.h) - (std::int64_t{y} + h);
      const long long left = std::int64_t{x} - cell.x;
      const int rowBytes = RowBytes(cell.w);
      if (w < 0 || h < 0 || left < 0 || top < 0 || left + w > 8 * rowBytes || top + h > cell.h) {
        return "a glyph does not fit the " + std::to_string(cell.w) + "x" + std::to_string(cell.h) +
               " cell";
      }
      for (int r = 0; r < h; ++r) {
        if (!in.Next(line)) return "truncated BITMAP";
        const auto bits = RowBits(line);
        if (!bits) return "damaged BITMAP row";
        unsigned row = 0;
        for (int b = 0; b < w; ++b) {
          if (*bits & (0x8000u >> b)) row |= 1u << (left + b);
        }
        const auto at = static_cast<std::size_t>(top + r) * static_cast<std::size_t>(rowBytes);
        rows[at] = static_cast<std::uint8_t>(row);
        if (rowBytes > 1) rows[at + 1] = static_cast<std::uint8_t>(row >> 8);
      }
    } else if (key == "ENDCHAR") {
      return {};
    } else if (key == "STARTCHAR" || key == "ENDFONT") {
      return "a glyph without ENDCHAR";
    } else if (haveBitmap) {
      return "more BITMAP rows than its BBX has";
    }
  }
  return "a glyph without ENDCHAR";
}

bool LooksLikeBdf(ByteReader bytes) { return bytes.Matches(0, kBdfMagic); }

// The value of a property's line, its quotes taken off.
std::string ValueOf(const std::string& line) {
  std::istringstream value(line);
  std::string skipped, text;
  value >> skipped >> std::quoted(text);
  return text;
}

ReadResult ReadBdfFont(ByteReader bytes, int maxWidth) {
  if (!LooksLikeBdf(bytes)) return Refuse("not a BDF font", Refusal::kNotAFont);
  Lines in{bytes};
  std::string line;
  std::optional<Cell> cell;
  std::string registry, encodingName;
  SourceFont font;
  font.form = "BDF";
  std::map<std::uint32_t, std::vector<std::uint8_t>> byEncoding;
  int duplicates = 0;
  bool unicode = false;
  while (in.Next(line)) {
    const auto words = Words(line);
    if (words.empty()) continue;
    const std::string& key = words[0];
    if (key == "FONTBOUNDINGBOX") {
      // Glyphs already read were placed in the first box: a second one cannot be honoured.
      if (cell) return Refuse("a second FONTBOUNDINGBOX");
      const auto box = Box(words);
      if (!box) return Refuse("damaged FONTBOUNDINGBOX");
      const auto [w, h, x, y] = *box;
      if (auto refused = SizeRefusal(w, h, maxWidth)) return std::move(*refused);
      cell = Cell{w, h, x, y};
      font.width = w;
      font.height = h;
      // -y in wide arithmetic: the offset may be anything an int holds.
      font.descent =
          static_cast<int>(std::clamp(-std::int64_t{y}, std::int64_t{-65536}, std::int64_t{65536}));
    } else if (key == "CHARSET_REGISTRY" || key == "CHARSET_ENCODING") {
      (key == "CHARSET_REGISTRY" ? registry : encodingName) = ValueOf(line);
    } else if (IsKeptProperty(key)) {
      TakeProperty(font, key, ValueOf(line));
    } else if (key == "STARTCHAR") {
      if (!cell) return Refuse("glyphs before FONTBOUNDINGBOX");
      unicode = registry == "ISO10646";
      long long encoding = -1;
      std::vector<std::uint8_t> rows(static_cast<std::size_t>(cell->h * RowBytes(cell->w)), 0);
      if (const std::string error = ReadGlyph(in, *cell, unicode, encoding, rows); !error.empty()) {
        return Refuse(error);
      }
      // Unencoded glyphs, and encodings no charset reaches, no code can show.
      if (encoding < 0 || encoding > 0x10FFFF) continue;
      if (!byEncoding.emplace(static_cast<std::uint32_t>(encoding), std::move(rows)).second) {
        ++duplicates;
      }
    } else if (key == "ENDFONT") {
      break;
    }
  }
  if (!cell) return Refuse("no FONTBOUNDINGBOX");
  if (byEncoding.empty()) return Refuse("no glyphs");
  if (duplicates > 0) {
    font.notes.push_back(std::to_string(duplicates) + " duplicate encoding" +
                         (duplicates > 1 ? "s" : "") + " (the first glyph of each kept)");
  }
  AddEncodedGlyphs(font, registry, encodingName, std::move(byEncoding));
  return Read(FitCell(std::move(font)));
}

InputRead ReadBdf(ByteReader bytes, const ReadOptions& options) {
  return One(ReadBdfFont(bytes, options.maxWidth));
}

}  // namespace

const Form kBdf = {"BDF", "BDF", LooksLikeBdf, ReadBdf};

}  // namespace fontlib::forms
