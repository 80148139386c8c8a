// Builds the program's font files (and the built-in glyph table) from PC screen fonts in PSF
// form with a Unicode table, such as Debian's console-setup fonts. Every code of the chosen code
// page takes its glyph from the first source that has the character; the few characters no
// source has are drawn here by hand.
//
//   fontgen --codepage 1251 --height 16 --out FILE SOURCE.psf[.gz]...
//   fontgen --codepage 437 --height 16 --table FILE.inc SOURCE.psf[.gz]...

#include <zlib.h>

#include <array>
#include <cstdio>
#include <cstring>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/code_pages.h"

namespace {

struct PsfFont {
  int height = 0;
  std::vector<std::vector<std::uint8_t>> glyphs;  // rows, leftmost pixel in the high bit
  std::map<std::uint32_t, int> glyphOf;           // code point -> first glyph showing it
};

std::optional<std::vector<std::uint8_t>> ReadMaybeGzipped(const std::string& path) {
  gzFile file = gzopen(path.c_str(), "rb");
  if (file == nullptr) return std::nullopt;
  std::vector<std::uint8_t> data;
  std::uint8_t chunk[65536];
  int got;
  while ((got = gzread(file, chunk, sizeof chunk)) > 0) data.insert(data.end(), chunk, chunk + got);
  const bool ok = got == 0;
  gzclose(file);
  if (!ok) return std::nullopt;
  return data;
}

std::uint32_t Le32(const std::vector<std::uint8_t>& d, std::size_t at) {
  return d[at] | d[at + 1] << 8 | d[at + 2] << 16 | static_cast<std::uint32_t>(d[at + 3]) << 24;
}

std::optional<PsfFont> ParsePsf(const std::vector<std::uint8_t>& d, std::string& why) {
  PsfFont font;
  std::size_t offset;
  std::size_t count;
  std::size_t glyphSize;
  bool unicode;
  bool psf1 = false;
  if (d.size() >= 4 && d[0] == 0x36 && d[1] == 0x04) {
    psf1 = true;
    count = (d[2] & 1) ? 512 : 256;
    unicode = (d[2] & 6) != 0;
    font.height = d[3];
    glyphSize = d[3];
    offset = 4;
  } else if (d.size() >= 32 && Le32(d, 0) == 0x864AB572u) {
    offset = Le32(d, 8);
    unicode = (Le32(d, 12) & 1) != 0;
    count = Le32(d, 16);
    glyphSize = Le32(d, 20);
    font.height = static_cast<int>(Le32(d, 24));
    if (Le32(d, 28) != 8) {
      why = "glyphs are not 8 pixels wide";
      return std::nullopt;
    }
  } else {
    why = "not a PSF font";
    return std::nullopt;
  }
  if (glyphSize != static_cast<std::size_t>(font.height) || count > 65536 ||
      offset + count * glyphSize > d.size()) {
    why = "damaged PSF font";
    return std::nullopt;
  }
  for (std::size_t g = 0; g < count; ++g) {
    const auto* start = d.data() + offset + g * glyphSize;
    font.glyphs.emplace_back(start, start + glyphSize);
  }
  if (!unicode) return font;
  std::size_t at = offset + count * glyphSize;
  std::size_t glyph = 0;
  bool inSequence = false;  // multi-character sequences name no single character
  while (glyph < count && at < d.size()) {
    std::uint32_t cp;
    if (psf1) {
      if (at + 1 >= d.size()) break;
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
      const std::uint8_t lead = d[at];
      if (lead == 0xFF) {
        ++glyph, ++at, inSequence = false;
        continue;
      }
      if (lead == 0xFE) {
        ++at, inSequence = true;
        continue;
      }
      int extra = lead < 0x80 ? 0 : lead < 0xE0 ? 1 : lead < 0xF0 ? 2 : 3;
      cp = extra == 0 ? lead : extra == 1 ? lead & 0x1F : extra == 2 ? lead & 0x0F : lead & 0x07;
      ++at;
      for (; extra > 0 && at < d.size(); --extra) cp = cp << 6 | (d[at++] & 0x3F);
    }
    if (!inSequence) font.glyphOf.emplace(cp, static_cast<int>(glyph));
  }
  return font;
}

// Characters no console-setup font carries under their own code point draw the same as one it
// does carry.
const std::map<std::uint32_t, std::uint32_t> kAliases = {
    {0x25BA, 0x25B6},  // black right-pointing pointer -> triangle
    {0x25C4, 0x25C0},  // black left-pointing pointer -> triangle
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

// One glyph in the program's bit order (bit 0 leftmost), height rows.
std::optional<std::vector<std::uint8_t>> GlyphFor(const std::vector<PsfFont>& sources,
                                                  std::uint32_t cp, int height) {
  auto reverse = [](std::uint8_t b) {
    std::uint8_t r = 0;
    for (int i = 0; i < 8; ++i) r = static_cast<std::uint8_t>(r | ((b >> i) & 1) << (7 - i));
    return r;
  };
  for (std::uint32_t want : {cp, kAliases.count(cp) ? kAliases.at(cp) : cp}) {
    for (const auto& font : sources) {
      const auto found = font.glyphOf.find(want);
      if (found == font.glyphOf.end()) continue;
      std::vector<std::uint8_t> rows;
      for (std::uint8_t b : font.glyphs[found->second]) rows.push_back(reverse(b));
      return rows;
    }
  }
  const auto drawn = kHandDrawn.find(cp);
  if (drawn == kHandDrawn.end()) return std::nullopt;
  std::vector<std::uint8_t> rows(height, 0);
  const int top = (height - 8) / 2;
  for (int r = 0; r < 8; ++r) {
    for (int b = 0; b < 8; ++b) {
      if (drawn->second[r][b] == '#')
        rows[top + r] = static_cast<std::uint8_t>(rows[top + r] | 1 << b);
    }
  }
  return rows;
}

int Usage() {
  std::fprintf(stderr,
               "usage: fontgen --codepage PAGE --height 8|14|16 (--out FILE | --table FILE) "
               "SOURCE...\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  std::string page;
  std::string out;
  std::string table;
  int height = 0;
  std::vector<std::string> sourcePaths;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    auto value = [&]() -> std::string { return i + 1 < argc ? argv[++i] : ""; };
    if (arg == "--codepage")
      page = value();
    else if (arg == "--height")
      height = std::atoi(value().c_str());
    else if (arg == "--out")
      out = value();
    else if (arg == "--table")
      table = value();
    else
      sourcePaths.push_back(arg);
  }
  const auto codePage = platform::CodePageByName(page);
  if (!codePage || (height != 8 && height != 14 && height != 16) || sourcePaths.empty() ||
      out.empty() == table.empty()) {
    return Usage();
  }
  std::vector<PsfFont> sources;
  for (const auto& path : sourcePaths) {
    const auto data = ReadMaybeGzipped(path);
    std::string why = "cannot be read";
    std::optional<PsfFont> font;
    if (data) font = ParsePsf(*data, why);
    if (!font) {
      std::fprintf(stderr, "fontgen: %s: %s\n", path.c_str(), why.c_str());
      return 1;
    }
    if (font->height != height) {
      std::fprintf(stderr, "fontgen: %s: glyphs are %d rows high, not %d\n", path.c_str(),
                   font->height, height);
      return 1;
    }
    sources.push_back(std::move(*font));
  }
  std::vector<std::uint8_t> glyphs;
  int missing = 0;
  for (int code = 0; code < 256; ++code) {
    const std::uint32_t cp =
        platform::CodePageToUnicode(*codePage, static_cast<std::uint8_t>(code));
    std::optional<std::vector<std::uint8_t>> rows;
    if (cp == 0) {
      rows = std::vector<std::uint8_t>(height, 0);  // code 0 and unassigned codes stay blank
    } else {
      rows = GlyphFor(sources, cp, height);
    }
    if (!rows) {
      std::fprintf(stderr, "fontgen: no glyph for code %d (U+%04X)\n", code, cp);
      ++missing;
      continue;
    }
    glyphs.insert(glyphs.end(), rows->begin(), rows->end());
  }
  if (missing > 0) return 1;

  if (!out.empty()) {
    const std::uint32_t length = static_cast<std::uint32_t>(glyphs.size());
    std::vector<std::uint8_t> file = {
        254, static_cast<std::uint8_t>(length), static_cast<std::uint8_t>(length >> 8),
        static_cast<std::uint8_t>(length >> 16), static_cast<std::uint8_t>(length >> 24)};
    file.insert(file.end(), glyphs.begin(), glyphs.end());
    FILE* f = std::fopen(out.c_str(), "wb");
    if (f == nullptr || std::fwrite(file.data(), 1, file.size(), f) != file.size() ||
        std::fclose(f) != 0) {
      std::fprintf(stderr, "fontgen: cannot write %s\n", out.c_str());
      return 1;
    }
    return 0;
  }
  FILE* f = std::fopen(table.c_str(), "w");
  if (f == nullptr) {
    std::fprintf(stderr, "fontgen: cannot write %s\n", table.c_str());
    return 1;
  }
  std::fprintf(f, "// Generated by tools/fontgen (code page %s, 8x%d); do not edit.\n",
               page.c_str(), height);
  std::fprintf(f, "constexpr std::uint8_t kBuiltinGlyphs[%zu] = {\n", glyphs.size());
  for (std::size_t i = 0; i < glyphs.size(); i += static_cast<std::size_t>(height)) {
    std::fprintf(f, "   ");
    for (int r = 0; r < height; ++r) std::fprintf(f, " 0x%02X,", glyphs[i + r]);
    std::fprintf(f, "  // %zu\n", i / height);
  }
  std::fprintf(f, "};\n");
  return std::fclose(f) == 0 ? 0 : 1;
}
