// The readers of binary forms: raw tables, PSF 1 and 2, the program's own font file, gzip
// around any of them, and the dispatch to the others (BDF, PCF, the containers).

#include <sys/stat.h>
#include <zlib.h>

#include <array>
#include <cerrno>
#include <cstring>

#include "fontfile/font_file.h"
#include "platform/file_system.h"
#include "platform/utf8.h"
#include "tools/import/cell.h"
#include "tools/import/cpi.h"
#include "tools/import/font_import.h"
#include "tools/import/page_choice.h"
#include "tools/import/pcf.h"
#include "tools/import/reader_support.h"

namespace fontimport {

std::vector<std::vector<std::uint8_t>> detail::PcGlyphs(const std::vector<std::uint8_t>& d,
                                                        std::size_t offset, std::size_t count,
                                                        int height, int width) {
  const auto keep = static_cast<std::uint8_t>((1u << width) - 1);
  std::vector<std::vector<std::uint8_t>> glyphs;
  for (std::size_t g = 0; g < count; ++g) {
    std::vector<std::uint8_t> rows;
    for (int r = 0; r < height; ++r) rows.push_back(Reverse(d[offset + g * height + r]) & keep);
    glyphs.push_back(std::move(rows));
  }
  return glyphs;
}

namespace {

using detail::PcGlyphs;
using detail::Refuse;
using detail::SizeError;

// A raw table is 256 glyphs of 1 to 16 rows, one byte a row.
bool IsRawSize(std::size_t size) { return size % 256 == 0 && size >= 256 && size <= 4096; }

constexpr const char* kRawSizes = "256 glyphs of 1-16 rows: a multiple of 256 bytes up to 4096";

bool IsGzip(const std::vector<std::uint8_t>& d, std::size_t at = 0) {
  return d.size() >= at + 2 && d[at] == 0x1F && d[at + 1] == 0x8B;
}

std::uint32_t Le32(const std::vector<std::uint8_t>& d, std::size_t at) {
  return d[at] | d[at + 1] << 8 | d[at + 2] << 16 | static_cast<std::uint32_t>(d[at + 3]) << 24;
}

// The glyphs and, when the font has one, the Unicode table that follows them at d[offset].
ReadResult ReadPsfBody(const std::vector<std::uint8_t>& d, SourceFont font, std::size_t offset,
                       std::size_t count, bool unicode, bool psf1) {
  if (const std::string error = SizeError(font.width, font.height); !error.empty()) {
    return Refuse(error);
  }
  // Other counts only when a Unicode table says which glyph shows what.
  if (count != 256 && count != 512 && !unicode) {
    return Refuse(std::to_string(count) + " glyphs without a Unicode table, not 256 or 512");
  }
  if (count == 0) return Refuse("no glyphs");
  if (offset > d.size() || count > (d.size() - offset) / static_cast<std::size_t>(font.height)) {
    return Refuse("truncated glyph data");
  }
  const std::size_t glyphBytes = count * static_cast<std::size_t>(font.height);
  font.glyphs = PcGlyphs(d, offset, count, font.height, font.width);
  if (!unicode) return {FitCell(font), {}};
  std::size_t at = offset + glyphBytes;
  std::size_t glyph = 0;
  bool inSequence = false;  // a sequence of several characters names no single one
  while (glyph < count && at < d.size()) {
    // Each glyph's entry ends with a mark (FFFF in PSF1, byte FF in PSF2); a sequence mark
    // (FFFE, byte FE) starts the character sequences that follow in that entry.
    bool end = false, sequence = false;
    std::uint32_t cp = 0;
    if (psf1) {
      if (at + 1 >= d.size()) return Refuse("truncated Unicode table");
      cp = d[at] | d[at + 1] << 8;
      at += 2;
      end = cp == 0xFFFF;
      sequence = cp == 0xFFFE;
    } else if (d[at] == 0xFF || d[at] == 0xFE) {
      end = d[at] == 0xFF;
      sequence = d[at++] == 0xFE;
    } else {
      const auto decoded = platform::DecodeUtf8(
          std::string_view(reinterpret_cast<const char*>(d.data()), d.size()), at);
      if (!decoded) return Refuse("damaged Unicode table");
      cp = *decoded;
    }
    if (end) {
      ++glyph;
      inSequence = false;
    } else if (sequence) {
      inSequence = true;
    } else if (!inSequence && !font.glyphOf.emplace(cp, glyph).second) {
      font.laterGlyphsOf.emplace(cp, glyph);
    }
  }
  if (glyph < count) return Refuse("truncated Unicode table");
  return {FitCell(font), {}};
}

ReadResult ReadPlain(const std::vector<std::uint8_t>& d) {
  if (d.empty()) return Refuse("empty file");
  ReadResult read;
  if (d.size() >= 2 && d[0] == 0x36 && d[1] == 0x04) {
    read = ReadPsf1(d);
  } else if (d.size() >= 4 && Le32(d, 0) == 0x864AB572u) {
    read = ReadPsf2(d);
  } else if (d.size() >= 9 && std::memcmp(d.data(), "STARTFONT", 9) == 0) {
    read = ReadBdf(d);
  } else if (IsPcf(d)) {
    read = ReadPcf(d);
  } else if (fontfile::IsFontFileLength(d.size()) && d[0] == fontfile::kTag) {
    read = ReadOwnFormat(d);
  } else if (!IsRawSize(d.size())) {
    return Refuse("not a font of a known form (PSF, BDF, PCF, CPI, CP, a raw table of " +
                  std::string(kRawSizes) + ")");
  }
  // Bytes of a raw table's size are one, whatever they begin with.
  if (!read.font && IsRawSize(d.size())) return ReadRaw(d);
  return read;
}

}  // namespace

ReadResult ReadRaw(const std::vector<std::uint8_t>& d) {
  if (!IsRawSize(d.size())) return Refuse("not a raw glyph table (" + std::string(kRawSizes) + ")");
  SourceFont font;
  font.form = "raw";
  font.height = static_cast<int>(d.size() / 256);
  font.glyphs = PcGlyphs(d, 0, 256, font.height);
  return {FitCell(font), {}};
}

ReadResult ReadOwnFormat(const std::vector<std::uint8_t>& d) {
  const int height = fontfile::GlyphHeight(fontfile::CheckFontFile(d.data(), d.size()));
  if (height == 0) return Refuse("not a font file");
  SourceFont font;
  font.form = "font file";
  font.height = height;
  for (std::size_t g = 0; g < 256; ++g) {
    const auto* start = d.data() + fontfile::kHeaderSize + g * height;
    font.glyphs.emplace_back(start, start + height);
  }
  return {FitCell(font), {}};
}

ReadResult ReadPsf1(const std::vector<std::uint8_t>& d) {
  if (d.size() < 2 || d[0] != 0x36 || d[1] != 0x04) return Refuse("not a PSF1 font");
  if (d.size() < 4) return Refuse("truncated PSF1 header");
  SourceFont font;
  font.form = "PSF1";
  font.height = d[3];
  return ReadPsfBody(d, std::move(font), 4, (d[2] & 1) ? 512 : 256, (d[2] & 6) != 0, true);
}

ReadResult ReadPsf2(const std::vector<std::uint8_t>& d) {
  constexpr std::uint32_t kHeaderBytes = 32;
  if (d.size() < 4 || Le32(d, 0) != 0x864AB572u) return Refuse("not a PSF2 font");
  if (d.size() < kHeaderBytes) return Refuse("truncated PSF2 header");
  const std::uint32_t headerSize = Le32(d, 8);
  const std::uint32_t glyphSize = Le32(d, 20);
  const std::uint32_t height = Le32(d, 24);
  const std::uint32_t width = Le32(d, 28);
  // The glyphs follow the header, which can be longer than the fields read here, never shorter.
  if (headerSize < kHeaderBytes) {
    return Refuse("damaged PSF2 header (header size " + std::to_string(headerSize) + ")");
  }
  if (const std::string error = SizeError(width, height); !error.empty()) return Refuse(error);
  // Rows of up to 8 pixels take one byte each.
  if (glyphSize != height) return Refuse("damaged PSF2 header (glyph size)");
  // More glyphs than Unicode has characters cannot all be named, and would each cost a vector.
  const std::uint32_t count = Le32(d, 16);
  if (count > 0x110000) {
    return Refuse(std::to_string(count) + " glyphs: more than Unicode has characters");
  }
  SourceFont font;
  font.form = "PSF2";
  font.width = static_cast<int>(width);
  font.height = static_cast<int>(height);
  return ReadPsfBody(d, std::move(font), headerSize, count, (Le32(d, 12) & 1) != 0, false);
}

std::optional<std::vector<std::uint8_t>> Decompress(const std::vector<std::uint8_t>& bytes,
                                                    std::string& error) {
  if (!IsGzip(bytes)) return bytes;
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
  for (;;) {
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
    if (status == Z_STREAM_END) {
      // gzip files may hold several members, decompressed one after the other.
      const std::size_t at = bytes.size() - stream.avail_in;
      if (stream.avail_in == 0) break;
      if (!IsGzip(bytes, at)) {
        inflateEnd(&stream);
        error = std::to_string(stream.avail_in) + " bytes after the gzip data";
        return std::nullopt;
      }
      inflateReset(&stream);
      continue;
    }
    if (stream.avail_in == 0 && stream.avail_out != 0) {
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

namespace {

// The font of d, whose decompressed bytes are plain (or why not, in error): a gzip file whose
// contents are no font is still a raw table when its own size is one.
ReadResult ReadDecompressed(const std::vector<std::uint8_t>& d,
                            const std::optional<std::vector<std::uint8_t>>& plain,
                            const std::string& error) {
  if (!IsGzip(d)) return ReadPlain(d);
  ReadResult read = plain ? ReadPlain(*plain) : Refuse(error);
  if (!read.font && IsRawSize(d.size())) return ReadRaw(d);
  return read;
}

}  // namespace

ReadResult ReadFont(const std::vector<std::uint8_t>& d) {
  if (!IsGzip(d)) return ReadPlain(d);
  std::string error;
  const auto plain = Decompress(d, error);
  return ReadDecompressed(d, plain, error);
}

namespace {

// The bytes of the regular file at path, or why not.
std::optional<std::vector<std::uint8_t>> ReadRegularFile(const std::string& path,
                                                         std::string& error) {
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0) {
    error = std::strerror(errno);
    return std::nullopt;
  }
  if (!S_ISREG(info.st_mode)) {
    error = "not a regular file";
    return std::nullopt;
  }
  if (static_cast<std::uint64_t>(info.st_size) > kMaxInputBytes) {
    error = "larger than 16 MiB";
    return std::nullopt;
  }
  errno = 0;
  auto bytes =
      platform::ReadWholeFile(path, [](std::uint64_t length) { return length <= kMaxInputBytes; });
  if (!bytes) {
    error = errno != 0 ? std::string("cannot be read: ") + std::strerror(errno)
                       : "cannot be read: it changed while it was read";
  }
  return bytes;
}

}  // namespace

ReadResult ReadFontFile(const std::string& path) {
  std::string error;
  const auto bytes = ReadRegularFile(path, error);
  return bytes ? ReadFont(*bytes) : Refuse(error);
}

InputRead ReadInput(const std::vector<std::uint8_t>& bytes) {
  std::string error;
  const auto plain = Decompress(bytes, error);
  ContainerRead container;
  if (plain && IsCpi(*plain)) {
    container = ReadCpi(*plain);
  } else if (plain && IsKbdCp(*plain)) {
    container = ReadKbdCp(*plain);
  } else {
    return {{{std::nullopt, ReadDecompressed(bytes, plain, error)}}, {}};
  }
  // Bytes of a raw table's size are one, whatever they begin with.
  if (!container.error.empty() && IsRawSize(bytes.size())) {
    return {{{std::nullopt, ReadRaw(bytes)}}, {}};
  }
  InputRead out{{}, container.error};
  for (auto& contained : container.fonts) {
    if (contained.read.font) {
      SourceFont& font = *contained.read.font;
      font = FitCell(font);
      const auto page = platform::CodePageByName(std::to_string(contained.codePage));
      if (page) NameByCodePage(font, *page);
    }
    out.fonts.push_back({contained.codePage, std::move(contained.read)});
  }
  return out;
}

InputRead ReadInputFile(const std::string& path) {
  std::string error;
  const auto bytes = ReadRegularFile(path, error);
  if (!bytes) return {{}, error};
  return ReadInput(*bytes);
}

}  // namespace fontimport
