// How an input's bytes become fonts: gzip taken off, then the forms of forms/ tried in order,
// and the one rule for raw tables, which have no magic number of their own.

#include <sys/stat.h>
#include <zlib.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>

#include "fontlib/byte_reader.h"
#include "fontlib/font.h"
#include "fontlib/forms/forms.h"
#include "platform/file_system.h"
#include "text/utf8.h"

namespace fontlib {
namespace {

using forms::Refuse;

constexpr std::string_view kGzipMagic = "\x1F\x8B";

bool IsGzip(ByteReader bytes) { return bytes.Matches(0, kGzipMagic); }

std::string MiB(std::size_t bytes) { return std::to_string(bytes >> 20) + " MiB"; }

// Whether bytes are plainly text: UTF-8 throughout, with no control character but tab, line
// feed, form feed and carriage return. A glyph table always holds bytes that no text does (the
// blank rows of its space are 0).
bool IsText(ByteReader bytes) {
  const std::string_view chars = bytes.Text(0, bytes.Size());
  for (std::size_t at = 0; at < chars.size();) {
    const auto c = text::DecodeUtf8(chars, at);
    if (!c || ((*c < 0x20 || *c == 0x7F) && *c != '\t' && *c != '\n' && *c != '\f' && *c != '\r')) {
      return false;
    }
  }
  return true;
}

// Whether a glyph a font can place has a lit pixel: one it names, or without names one of its
// first 256, which it keeps in order.
bool PlacesALitGlyph(const SourceFont& font) {
  auto lit = [&](std::size_t glyph) {
    const auto& rows = font.glyphs[glyph];
    return std::any_of(rows.begin(), rows.end(), [](std::uint8_t row) { return row != 0; });
  };
  if (!font.glyphOf.empty() || !font.ownGlyphAt.empty()) {
    return std::any_of(font.glyphOf.begin(), font.glyphOf.end(),
                       [&](const auto& named) { return lit(named.second); }) ||
           std::any_of(font.ownGlyphAt.begin(), font.ownGlyphAt.end(),
                       [&](const auto& own) { return lit(own.second); });
  }
  for (std::size_t g = 0; g < font.glyphs.size() && g < 256; ++g) {
    if (lit(g)) return true;
  }
  return false;
}

// A font that would come out blank is no font, whatever its form.
InputRead RefuseBlank(InputRead read) {
  for (auto& in : read.fonts) {
    if (in.read.font && !PlacesALitGlyph(*in.read.font)) {
      in.read = Refuse("every glyph it can place is blank", Refusal::kBlank);
      in.read.summary = "blank fonts";
    }
  }
  return read;
}

bool ReadsAFont(const InputRead& read) {
  return read.skipped > 0 ||
         std::any_of(read.fonts.begin(), read.fonts.end(),
                     [](const InputFont& in) { return in.read.font.has_value(); });
}

// The fonts of bytes without their gzip layer: those of the first form they look like that
// reads a font from them that is not blank. Bytes no form reads are a raw table when they have a
// raw table's size and are not plainly text: nothing else says what they are. Else the refusal of
// the first form they looked like, or notGzip (why bytes starting like gzip data are none), or why
// not.
InputRead ReadPlain(ByteReader bytes, const ReadOptions& options, const std::string& notGzip = {}) {
  if (bytes.Size() == 0) return forms::One(Refuse("empty file", Refusal::kEmpty));
  std::optional<InputRead> refusal;
  for (const forms::Form* form : forms::kForms) {
    if (!form->looksLike(bytes)) continue;
    InputRead read = RefuseBlank(form->read(bytes, options));
    if (ReadsAFont(read)) return read;
    if (!refusal) refusal = std::move(read);
  }
  const bool text = IsText(bytes);
  if (forms::kRaw.looksLike(bytes) && !text && options.rawBySize) {
    return RefuseBlank(forms::kRaw.read(bytes, options));
  }
  if (refusal) return std::move(*refusal);
  if (!notGzip.empty()) return forms::One(Refuse(notGzip));
  if (text)
    return forms::One(Refuse("not a font of a known form (plain text)", Refusal::kNotAFont));
  // The forms are listed in --help and the manual; a raw table's sizes are what a user may miss.
  return forms::One(
      Refuse("not a font of a known form, nor a raw table of " + std::string(forms::kRawSizes),
             Refusal::kNotAFont));
}

}  // namespace

std::optional<std::vector<std::uint8_t>> Decompress(const std::vector<std::uint8_t>& bytes,
                                                    std::string& error) {
  if (!IsGzip(ByteReader(bytes))) return bytes;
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
      error = "more than " + MiB(kMaxInputBytes) + " once decompressed";
      return std::nullopt;
    }
    if (status == Z_STREAM_END) {
      // gzip files may hold several members, decompressed one after the other.
      const std::size_t at = bytes.size() - stream.avail_in;
      if (stream.avail_in == 0) break;
      if (!IsGzip(ByteReader(bytes).Range(at, stream.avail_in))) {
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

std::string FormList() {
  std::string list;
  for (const forms::Form* form : forms::kForms) list += std::string(form->title) + ", ";
  return list + "and " + std::string(forms::kRaw.title);
}

InputRead ReadInput(const std::vector<std::uint8_t>& bytes, const ReadOptions& options) {
  const ByteReader in(bytes);
  std::string notGzip;
  if (IsGzip(in)) {
    // Data that decompresses is what it holds, never a raw table of the compressed bytes.
    if (const auto plain = Decompress(bytes, notGzip))
      return ReadPlain(ByteReader(*plain), options);
  }
  return ReadPlain(in, options, notGzip);
}

InputRead ReadInput(const std::vector<std::uint8_t>& bytes) {
  return ReadInput(bytes, ReadOptions{});
}

InputRead ReadInput(const std::vector<std::uint8_t>& bytes, const FontFilter& take) {
  return ReadInput(bytes, ReadOptions{take, kCellWidth});
}

ReadResult ReadFont(const std::vector<std::uint8_t>& bytes) {
  InputRead read = ReadInput(bytes);
  if (!read.error.empty()) return Refuse(read.error, read.kind);
  if (read.fonts.size() != 1 || read.fonts[0].containerPage) {
    return Refuse("a container of " + std::to_string(read.fonts.size()) + " fonts",
                  Refusal::kUnsupported);
  }
  return std::move(read.fonts[0].read);
}

std::optional<std::vector<std::uint8_t>> ReadInputBytes(const std::string& path,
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
    error = "larger than " + MiB(kMaxInputBytes);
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

ReadResult ReadFontFile(const std::string& path) {
  std::string error;
  const auto bytes = ReadInputBytes(path, error);
  return bytes ? ReadFont(*bytes) : Refuse(error, Refusal::kUnreadable);
}

InputRead ReadInputFile(const std::string& path, const ReadOptions& options) {
  std::string error;
  const auto bytes = ReadInputBytes(path, error);
  if (!bytes) return {{}, error, 0, Refusal::kUnreadable};
  return ReadInput(*bytes, options);
}

}  // namespace fontlib
