// The readers of binary forms: raw tables, PSF 1 and 2, the program's own font file, and gzip
// around any of them.

#include <sys/stat.h>
#include <zlib.h>

#include <array>
#include <cerrno>
#include <cstring>

#include "fontfile/font_file.h"
#include "platform/file_system.h"
#include "tools/import/font_import.h"
#include "tools/import/reader_support.h"

namespace fontimport {
namespace {

using detail::HeightError;
using detail::Refuse;
using detail::ValidHeight;

bool IsRawSize(std::size_t size) { return size == 2048 || size == 3584 || size == 4096; }

bool IsGzip(const std::vector<std::uint8_t>& d, std::size_t at = 0) {
  return d.size() >= at + 2 && d[at] == 0x1F && d[at + 1] == 0x8B;
}

std::uint32_t Le32(const std::vector<std::uint8_t>& d, std::size_t at) {
  return d[at] | d[at + 1] << 8 | d[at + 2] << 16 | static_cast<std::uint32_t>(d[at + 3]) << 24;
}

// PC fonts keep the leftmost pixel in the high bit; ours in bit 0.
std::uint8_t Reverse(std::uint8_t b) {
  std::uint8_t r = 0;
  for (int i = 0; i < 8; ++i) r = static_cast<std::uint8_t>(r | ((b >> i) & 1) << (7 - i));
  return r;
}

// count glyphs of height rows from d[offset], each row reversed.
std::vector<std::vector<std::uint8_t>> PcGlyphs(const std::vector<std::uint8_t>& d,
                                                std::size_t offset, std::size_t count, int height) {
  std::vector<std::vector<std::uint8_t>> glyphs;
  for (std::size_t g = 0; g < count; ++g) {
    std::vector<std::uint8_t> rows;
    for (int r = 0; r < height; ++r) rows.push_back(Reverse(d[offset + g * height + r]));
    glyphs.push_back(std::move(rows));
  }
  return glyphs;
}

// Decodes one UTF-8 sequence at d[at], advancing at; none when malformed or beyond Unicode.
std::optional<std::uint32_t> NextUtf8(const std::vector<std::uint8_t>& d, std::size_t& at) {
  const std::uint8_t lead = d[at++];
  int extra = 0;
  std::uint32_t cp = 0;
  if (lead < 0x80) return lead;
  if ((lead & 0xE0) == 0xC0) {
    extra = 1;
    cp = lead & 0x1F;
  } else if ((lead & 0xF0) == 0xE0) {
    extra = 2;
    cp = lead & 0x0F;
  } else if ((lead & 0xF8) == 0xF0) {
    extra = 3;
    cp = lead & 0x07;
  } else {
    return std::nullopt;
  }
  for (; extra > 0; --extra) {
    if (at >= d.size() || (d[at] & 0xC0) != 0x80) return std::nullopt;
    cp = cp << 6 | (d[at++] & 0x3F);
  }
  if (cp > 0x10FFFF) return std::nullopt;
  return cp;
}

// The glyphs and, when the font has one, the Unicode table that follows them at d[offset].
ReadResult ReadPsfBody(const std::vector<std::uint8_t>& d, SourceFont font, std::size_t offset,
                       std::size_t count, bool unicode, bool psf1) {
  if (!ValidHeight(font.height)) return Refuse(HeightError(font.height));
  if (count != 256 && count != 512)
    return Refuse(std::to_string(count) + " glyphs, not 256 or 512");
  const std::size_t glyphBytes = count * static_cast<std::size_t>(font.height);
  if (offset > d.size() || glyphBytes > d.size() - offset) return Refuse("truncated glyph data");
  font.glyphs = PcGlyphs(d, offset, count, font.height);
  if (!unicode) return {std::move(font), {}};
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
      const auto decoded = NextUtf8(d, at);
      if (!decoded) return Refuse("damaged Unicode table");
      cp = *decoded;
    }
    if (end) {
      ++glyph;
      inSequence = false;
    } else if (sequence) {
      inSequence = true;
    } else if (!inSequence) {
      font.glyphOf.emplace(cp, glyph);
    }
  }
  if (glyph < count) return Refuse("truncated Unicode table");
  return {std::move(font), {}};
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
  } else if ((d.size() == 2053 || d.size() == 3589 || d.size() == 4101) && d[0] == fontfile::kTag) {
    read = ReadOwnFormat(d);
  } else if (!IsRawSize(d.size())) {
    return Refuse("not a raw glyph table (2048, 3584 or 4096 bytes), PSF or BDF font");
  }
  // Any 2048, 3584 or 4096 bytes are a raw table, whatever they begin with.
  if (!read.font && IsRawSize(d.size())) return ReadRaw(d);
  return read;
}

}  // namespace

ReadResult ReadRaw(const std::vector<std::uint8_t>& d) {
  if (!IsRawSize(d.size())) return Refuse("not a raw glyph table (2048, 3584 or 4096 bytes)");
  SourceFont font;
  font.form = "raw";
  font.height = static_cast<int>(d.size() / 256);
  font.glyphs = PcGlyphs(d, 0, 256, font.height);
  return {std::move(font), {}};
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
  return {std::move(font), {}};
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
  if (width > 64 || height > 64)
    return Refuse("glyphs of " + std::to_string(width) + "x" + std::to_string(height));
  if (width != 8) return Refuse("glyphs are " + std::to_string(width) + " pixels wide, not 8");
  if (glyphSize != height) return Refuse("damaged PSF2 header (glyph size)");
  SourceFont font;
  font.form = "PSF2";
  font.height = static_cast<int>(height);
  return ReadPsfBody(d, std::move(font), headerSize, Le32(d, 16), (Le32(d, 12) & 1) != 0, false);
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

ReadResult ReadFont(const std::vector<std::uint8_t>& d) {
  if (!IsGzip(d)) return ReadPlain(d);
  std::string error;
  const auto plain = Decompress(d, error);
  ReadResult read = plain ? ReadPlain(*plain) : Refuse(error);
  if (!read.font && IsRawSize(d.size())) return ReadRaw(d);
  return read;
}

ReadResult ReadFontFile(const std::string& path) {
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0) return Refuse(std::strerror(errno));
  if (!S_ISREG(info.st_mode)) return Refuse("not a regular file");
  if (static_cast<std::uint64_t>(info.st_size) > kMaxInputBytes)
    return Refuse("larger than 16 MiB");
  errno = 0;
  const auto bytes =
      platform::ReadWholeFile(path, [](std::uint64_t length) { return length <= kMaxInputBytes; });
  if (!bytes) {
    return Refuse(errno != 0 ? std::string("cannot be read: ") + std::strerror(errno)
                             : "cannot be read: it changed while it was read");
  }
  return ReadFont(*bytes);
}

}  // namespace fontimport
