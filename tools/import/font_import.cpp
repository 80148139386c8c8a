#include "tools/import/font_import.h"

#include <zlib.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cstring>
#include <iomanip>
#include <sstream>

#include "platform/file_system.h"

namespace fontimport {
namespace {

bool ValidHeight(int height) { return height == 8 || height == 14 || height == 16; }

std::uint32_t Le32(const std::vector<std::uint8_t>& d, std::size_t at) {
  return d[at] | d[at + 1] << 8 | d[at + 2] << 16 | static_cast<std::uint32_t>(d[at + 3]) << 24;
}

// PC fonts keep the leftmost pixel in the high bit; ours in bit 0.
std::uint8_t Reverse(std::uint8_t b) {
  std::uint8_t r = 0;
  for (int i = 0; i < 8; ++i) r = static_cast<std::uint8_t>(r | ((b >> i) & 1) << (7 - i));
  return r;
}

ReadResult Refuse(std::string why) { return {std::nullopt, std::move(why)}; }

ReadResult ReadRaw(const std::vector<std::uint8_t>& d) {
  SourceFont font;
  font.form = "raw";
  font.height = static_cast<int>(d.size() / 256);
  for (std::size_t g = 0; g < 256; ++g) {
    std::vector<std::uint8_t> rows;
    for (int r = 0; r < font.height; ++r) rows.push_back(Reverse(d[g * font.height + r]));
    font.glyphs.push_back(std::move(rows));
  }
  return {std::move(font), {}};
}

ReadResult ReadOwnFormat(const std::vector<std::uint8_t>& d) {
  SourceFont font;
  font.form = "font file";
  font.height = d[2];
  for (std::size_t g = 0; g < 256; ++g) {
    const auto* start = d.data() + 5 + g * font.height;
    font.glyphs.emplace_back(start, start + font.height);
  }
  return {std::move(font), {}};
}

// Decodes one UTF-8 sequence at d[at], advancing at; none when malformed.
std::optional<std::uint32_t> NextUtf8(const std::vector<std::uint8_t>& d, std::size_t& at,
                                      std::size_t end) {
  const std::uint8_t lead = d[at++];
  int extra;
  std::uint32_t cp;
  if (lead < 0x80) return lead;
  if ((lead & 0xE0) == 0xC0)
    extra = 1, cp = lead & 0x1F;
  else if ((lead & 0xF0) == 0xE0)
    extra = 2, cp = lead & 0x0F;
  else if ((lead & 0xF8) == 0xF0)
    extra = 3, cp = lead & 0x07;
  else
    return std::nullopt;
  for (; extra > 0; --extra) {
    if (at >= end || (d[at] & 0xC0) != 0x80) return std::nullopt;
    cp = cp << 6 | (d[at++] & 0x3F);
  }
  return cp;
}

ReadResult ReadPsf(const std::vector<std::uint8_t>& d, bool psf1) {
  SourceFont font;
  std::size_t offset, count, glyphSize;
  bool unicode;
  int width = 8;
  if (psf1) {
    font.form = "PSF1";
    count = (d[2] & 1) ? 512 : 256;
    unicode = (d[2] & 6) != 0;
    font.height = d[3];
    glyphSize = d[3];
    offset = 4;
  } else {
    font.form = "PSF2";
    if (d.size() < 32) return Refuse("truncated PSF2 header");
    offset = Le32(d, 8);
    unicode = (Le32(d, 12) & 1) != 0;
    count = Le32(d, 16);
    glyphSize = Le32(d, 20);
    const std::uint32_t height = Le32(d, 24);
    const std::uint32_t w = Le32(d, 28);
    if (w > 64 || height > 64)
      return Refuse("glyphs of " + std::to_string(w) + "x" + std::to_string(height));
    width = static_cast<int>(w);
    font.height = static_cast<int>(height);
  }
  if (width != 8) return Refuse("glyphs are " + std::to_string(width) + " pixels wide, not 8");
  if (!ValidHeight(font.height)) {
    return Refuse("glyphs are " + std::to_string(font.height) + " rows high, not 8, 14 or 16");
  }
  if (count != 256 && count != 512)
    return Refuse(std::to_string(count) + " glyphs, not 256 or 512");
  if (glyphSize != static_cast<std::size_t>(font.height)) return Refuse("damaged PSF header");
  if (offset > d.size() || count * glyphSize > d.size() - offset)
    return Refuse("truncated glyph data");
  for (std::size_t g = 0; g < count; ++g) {
    std::vector<std::uint8_t> rows;
    for (std::size_t r = 0; r < glyphSize; ++r)
      rows.push_back(Reverse(d[offset + g * glyphSize + r]));
    font.glyphs.push_back(std::move(rows));
  }
  if (!unicode) return {std::move(font), {}};
  std::size_t at = offset + count * glyphSize;
  std::size_t glyph = 0;
  bool inSequence = false;  // a sequence of several characters names no single one
  while (glyph < count && at < d.size()) {
    std::uint32_t cp;
    if (psf1) {
      if (at + 1 >= d.size()) return Refuse("truncated Unicode table");
      cp = d[at] | d[at + 1] << 8;
      at += 2;
      if (cp == 0xFFFF) {
        ++glyph, inSequence = false;
        continue;
      }
      if (cp == 0xFFFE) {
        inSequence = true;
        continue;
      }
    } else {
      if (d[at] == 0xFF) {
        ++glyph, ++at, inSequence = false;
        continue;
      }
      if (d[at] == 0xFE) {
        ++at, inSequence = true;
        continue;
      }
      const auto decoded = NextUtf8(d, at, d.size());
      if (!decoded) return Refuse("damaged Unicode table");
      cp = *decoded;
    }
    if (!inSequence) font.glyphOf.emplace(cp, glyph);
  }
  if (glyph < count) return Refuse("truncated Unicode table");
  return {std::move(font), {}};
}

// BDF: the cell is the font's bounding box, which must be at most 8 wide and 8, 14 or 16 high;
// every glyph must fit in it. Encodings are Unicode for ISO10646 and ISO8859-1 fonts; for
// others they are taken as positions 0-255.
ReadResult ReadBdf(const std::vector<std::uint8_t>& d) {
  std::istringstream in(std::string(d.begin(), d.end()));
  std::string line;
  int boxW = 0, boxH = 0, boxX = 0, boxY = 0;
  bool haveBox = false;
  std::string registry, encodingName;
  SourceFont font;
  font.form = "BDF";
  std::map<long, std::vector<std::uint8_t>> byEncoding;
  bool unicode = false;
  while (std::getline(in, line)) {
    std::istringstream words(line);
    std::string key;
    words >> key;
    if (key == "FONTBOUNDINGBOX") {
      if (!(words >> boxW >> boxH >> boxX >> boxY)) return Refuse("damaged FONTBOUNDINGBOX");
      haveBox = true;
      if (boxW > 8 || boxW <= 0)
        return Refuse("cells are " + std::to_string(boxW) + " pixels wide, not up to 8");
      if (!ValidHeight(boxH))
        return Refuse("cells are " + std::to_string(boxH) + " rows high, not 8, 14 or 16");
      font.height = boxH;
    } else if (key == "CHARSET_REGISTRY") {
      words >> std::quoted(registry);
    } else if (key == "CHARSET_ENCODING") {
      words >> std::quoted(encodingName);
    } else if (key == "STARTCHAR") {
      if (!haveBox) return Refuse("glyphs before FONTBOUNDINGBOX");
      unicode = registry == "ISO10646" || (registry == "ISO8859" && encodingName == "1");
      long encoding = -1;
      int w = 0, h = 0, x = 0, y = 0;
      bool haveBbx = false;
      std::vector<std::uint8_t> rows(boxH, 0);
      while (std::getline(in, line)) {
        std::istringstream cw(line);
        std::string ck;
        cw >> ck;
        if (ck == "ENCODING") {
          cw >> encoding;
        } else if (ck == "BBX") {
          if (!(cw >> w >> h >> x >> y)) return Refuse("damaged BBX");
          haveBbx = true;
        } else if (ck == "BITMAP") {
          if (!haveBbx) return Refuse("BITMAP without BBX");
          // Row 0 of the cell is its top: boxY + boxH - 1 above the baseline.
          const int top = (boxY + boxH) - (y + h);
          const int left = x - boxX;
          if (w < 0 || h < 0 || left < 0 || top < 0 || left + w > 8 || top + h > boxH) {
            return Refuse("a glyph does not fit the " + std::to_string(boxW) + "x" +
                          std::to_string(boxH) + " cell");
          }
          for (int r = 0; r < h; ++r) {
            if (!std::getline(in, line)) return Refuse("truncated BITMAP");
            unsigned long bits = 0;
            try {
              bits = std::stoul(line.substr(0, 2), nullptr, 16);
            } catch (...) {
              return Refuse("damaged BITMAP row");
            }
            // The first hex byte holds the leftmost 8 pixels, the leftmost in its high bit.
            std::uint8_t row = 0;
            for (int b = 0; b < w; ++b) {
              if (bits & (0x80u >> b)) row = static_cast<std::uint8_t>(row | 1 << (left + b));
            }
            rows[static_cast<std::size_t>(top + r)] = row;
          }
        } else if (ck == "ENDCHAR") {
          break;
        }
      }
      if (encoding >= 0 && !byEncoding.count(encoding)) byEncoding.emplace(encoding, rows);
    }
  }
  if (!haveBox) return Refuse("no FONTBOUNDINGBOX");
  if (byEncoding.empty()) return Refuse("no glyphs");
  if (unicode) {
    for (auto& [encoding, rows] : byEncoding) {
      font.glyphOf.emplace(static_cast<std::uint32_t>(encoding), font.glyphs.size());
      font.glyphs.push_back(std::move(rows));
    }
  } else {
    for (long code = 0; code < 256; ++code) {
      auto found = byEncoding.find(code);
      font.glyphs.push_back(found != byEncoding.end() ? found->second
                                                      : std::vector<std::uint8_t>(boxH, 0));
    }
  }
  return {std::move(font), {}};
}

// Characters the console fonts lack under their own code point draw as one they carry.
const std::map<std::uint32_t, std::uint32_t> kAliases = {
    {0x25BA, 0x25B6},  // black right-pointing pointer: triangle
    {0x25C4, 0x25C0},  // black left-pointing pointer: triangle
};

// Drawn by hand, 8 rows high, centred in taller cells; '#' is a foreground pixel.
const std::map<std::uint32_t, std::array<const char*, 8>> kHandDrawn = {
    {0x20A7,
     {"###.....", "#..#....", "#..#.#..", "###.###.", "#....#..", "#....#..", "#....##.",
      "........"}},  // peseta
    {0x2310,
     {"........", "........", "#######.", "#.......", "#.......", "........", "........",
      "........"}},  // reversed not
    {0x221E,
     {"........", "........", ".##.##..", "#..#..#.", ".##.##..", "........", "........",
      "........"}},  // infinity
    {0x2229,
     {"........", "..###...", ".#...#..", ".#...#..", ".#...#..", ".#...#..", "........",
      "........"}},  // intersection
    {0x2261,
     {"........", "#######.", "........", "#######.", "........", "#######.", "........",
      "........"}},  // identical to
    {0x2017,
     {"........", "........", "........", "........", "########", "........", "########",
      "........"}},  // double low line
};

std::optional<std::vector<std::uint8_t>> Lookup(const SourceFont& font, std::uint32_t cp) {
  auto found = font.glyphOf.find(cp);
  if (found == font.glyphOf.end()) return std::nullopt;
  return font.glyphs[found->second];
}

}  // namespace

std::optional<std::vector<std::uint8_t>> Decompress(const std::vector<std::uint8_t>& bytes,
                                                    std::string& error) {
  if (bytes.size() < 2 || bytes[0] != 0x1F || bytes[1] != 0x8B) return bytes;
  z_stream stream{};
  if (inflateInit2(&stream, 16 + MAX_WBITS) != Z_OK) {
    error = "cannot decompress";
    return std::nullopt;
  }
  std::vector<std::uint8_t> out;
  std::array<std::uint8_t, 65536> chunk;
  stream.next_in = const_cast<Bytef*>(bytes.data());
  stream.avail_in = static_cast<uInt>(bytes.size());
  int status = Z_OK;
  while (status == Z_OK) {
    stream.next_out = chunk.data();
    stream.avail_out = static_cast<uInt>(chunk.size());
    status = inflate(&stream, Z_NO_FLUSH);
    if (status != Z_OK && status != Z_STREAM_END) break;
    out.insert(out.end(), chunk.data(), chunk.data() + (chunk.size() - stream.avail_out));
    if (out.size() > kMaxInputBytes) {
      inflateEnd(&stream);
      error = "more than 16 MiB once decompressed";
      return std::nullopt;
    }
    if (status == Z_OK && stream.avail_in == 0 && stream.avail_out != 0) {
      status = Z_BUF_ERROR;  // the stream ended before its end mark
      break;
    }
  }
  inflateEnd(&stream);
  if (status != Z_STREAM_END) {
    error = "damaged or truncated gzip data";
    return std::nullopt;
  }
  return out;
}

ReadResult ReadFont(const std::vector<std::uint8_t>& d) {
  if (d.size() >= 4 && d[0] == 0x36 && d[1] == 0x04) return ReadPsf(d, true);
  if (d.size() >= 4 && Le32(d, 0) == 0x864AB572u) return ReadPsf(d, false);
  if (d.size() >= 9 && std::memcmp(d.data(), "STARTFONT", 9) == 0) return ReadBdf(d);
  if (d.size() == 2048 || d.size() == 3584 || d.size() == 4096) return ReadRaw(d);
  if ((d.size() == 2053 || d.size() == 3589 || d.size() == 4101) && d[0] == 254 &&
      d.size() == 5u + 256u * d[2]) {
    return ReadOwnFormat(d);
  }
  if (d.empty()) return Refuse("empty file");
  return Refuse("not a raw glyph table (2048, 3584 or 4096 bytes), PSF or BDF font");
}

ReadResult ReadFontFile(const std::string& path) {
  const auto length = platform::FileLength(path);
  if (!length) return Refuse("not a readable regular file");
  if (*length > kMaxInputBytes) return Refuse("larger than 16 MiB");
  const auto bytes = platform::ReadFileStart(path, kMaxInputBytes);
  if (!bytes) return Refuse("cannot be read");
  std::string error;
  const auto plain = Decompress(*bytes, error);
  if (!plain) return Refuse(error);
  return ReadFont(*plain);
}

Converted Convert(const SourceFont& font, platform::CodePage page,
                  const std::vector<SourceFont>& fills) {
  Converted out;
  out.height = font.height;
  out.remapped = !font.glyphOf.empty();
  const auto blank = std::vector<std::uint8_t>(static_cast<std::size_t>(font.height), 0);
  for (int code = 0; code < 256; ++code) {
    if (!out.remapped) {
      const auto& rows =
          static_cast<std::size_t>(code) < font.glyphs.size() ? font.glyphs[code] : blank;
      out.glyphTable.insert(out.glyphTable.end(), rows.begin(), rows.end());
      continue;
    }
    const std::uint32_t cp = platform::CodePageToUnicode(page, static_cast<std::uint8_t>(code));
    std::optional<std::vector<std::uint8_t>> rows;
    if (cp == 0) rows = blank;  // code 0 and the codes a page leaves unassigned stay blank
    for (std::uint32_t want : {cp, kAliases.count(cp) ? kAliases.at(cp) : cp}) {
      if (rows) break;
      rows = Lookup(font, want);
      for (const auto& fill : fills) {
        if (rows) break;
        if (fill.height == font.height) rows = Lookup(fill, want);
      }
    }
    if (!rows) {
      if (auto drawn = kHandDrawn.find(cp); drawn != kHandDrawn.end()) {
        rows = blank;
        const int top = (font.height - 8) / 2;
        for (int r = 0; r < 8; ++r) {
          for (int b = 0; b < 8; ++b) {
            if (drawn->second[r][b] == '#') {
              (*rows)[top + r] = static_cast<std::uint8_t>((*rows)[top + r] | 1 << b);
            }
          }
        }
      }
    }
    if (!rows) {
      ++out.missing;
      rows = blank;
    }
    out.glyphTable.insert(out.glyphTable.end(), rows->begin(), rows->end());
  }
  return out;
}

std::vector<std::uint8_t> FontFileBytes(const std::vector<std::uint8_t>& glyphTable) {
  const auto length = static_cast<std::uint32_t>(glyphTable.size());
  std::vector<std::uint8_t> file = {
      254, static_cast<std::uint8_t>(length), static_cast<std::uint8_t>(length >> 8),
      static_cast<std::uint8_t>(length >> 16), static_cast<std::uint8_t>(length >> 24)};
  file.insert(file.end(), glyphTable.begin(), glyphTable.end());
  return file;
}

std::string OutputName(const std::string& inputPath) {
  const auto slash = inputPath.rfind('/');
  std::string name = slash == std::string::npos ? inputPath : inputPath.substr(slash + 1);
  auto lower = [](std::string s) {
    for (auto& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
  };
  bool stripped = true;
  while (stripped) {
    stripped = false;
    for (const char* ending :
         {".gz", ".psf", ".psfu", ".bdf", ".fnt", ".f08", ".f14", ".f16", ".rom"}) {
      const std::size_t n = std::strlen(ending);
      if (name.size() > n && lower(name.substr(name.size() - n)) == ending) {
        name.resize(name.size() - n);
        stripped = true;
      }
    }
  }
  return name + ".fnt";
}

bool IsSafeName(const std::string& name) {
  return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos &&
         name.find('\0') == std::string::npos;
}

}  // namespace fontimport
