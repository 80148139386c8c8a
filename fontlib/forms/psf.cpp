// PSF, versions 1 and 2 (kbd's console fonts): a header, the glyphs, a byte a row, and where
// the header says so a Unicode table naming each glyph's characters. Nothing may follow the
// table (or the glyphs, without one): bytes that only begin like a PSF font are something else.

#include "fontlib/psf.h"

#include "fontlib/cell.h"
#include "fontlib/forms/forms.h"
#include "text/utf8.h"

namespace fontlib::forms {
namespace {

// More glyphs than Unicode has characters cannot all be named, and would each cost a vector.
constexpr std::uint32_t kMaxPsf2Glyphs = 0x110000;

// The glyphs at `at` and, when the font has one, the Unicode table that follows them.
ReadResult ReadBody(ByteReader& in, SourceFont font, std::uint64_t at, std::size_t count,
                    bool unicode, bool psf1, int maxWidth) {
  if (auto refused = SizeRefusal(font.width, font.height, maxWidth)) return std::move(*refused);
  // Other counts only when a Unicode table says which glyph shows what.
  if (count != 256 && count != 512 && !unicode) {
    return Refuse(std::to_string(count) + " glyphs without a Unicode table, not 256 or 512");
  }
  if (count == 0) return Refuse("no glyphs");
  const std::uint64_t glyphBytes = std::uint64_t{count} * static_cast<std::uint64_t>(font.height) *
                                   static_cast<std::uint64_t>((font.width + 7) / 8);
  if (!in.Holds(at, glyphBytes)) return Refuse("truncated glyph data");
  font.glyphs = PcGlyphs(in, at, count, font.height, font.width);
  at += glyphBytes;
  std::size_t glyph = 0;
  bool inSequence = false;  // a sequence of several characters names no single one
  while (unicode && glyph < count && at < in.Size()) {
    // Each glyph's entry ends with an end mark; a sequence mark starts the character
    // sequences that follow in that entry.
    bool end = false, sequence = false;
    std::uint32_t cp = 0;
    if (psf1) {
      cp = in.U16(at);
      if (!in.Ok()) return Refuse("truncated Unicode table");
      at += 2;
      end = cp == psf::kPsf1TableEnd;
      sequence = cp == psf::kPsf1Sequence;
    } else if (const auto mark = in.U8(at);
               mark == psf::kPsf2TableEnd || mark == psf::kPsf2Sequence) {
      ++at;
      end = mark == psf::kPsf2TableEnd;
      sequence = mark == psf::kPsf2Sequence;
    } else {
      std::size_t next = static_cast<std::size_t>(at);
      const auto decoded = text::DecodeUtf8(in.Text(0, in.Size()), next);
      if (!decoded) return Refuse("damaged Unicode table");
      at = next;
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
  if (unicode && glyph < count) return Refuse("truncated Unicode table");
  // A PSF1 table is read two bytes at a time: one odd byte after it holds no entry, and is
  // passed over (kbd's own lat5u-16 has one).
  if (in.Size() - at > (psf1 ? 1u : 0u)) {
    return Refuse(std::to_string(in.Size() - at) + " bytes after the glyphs" +
                  (unicode ? " and their Unicode table" : ""));
  }
  return Read(FitCell(std::move(font)));
}

bool LooksLikePsf1(ByteReader in) { return in.Matches(0, psf::kPsf1Magic); }

InputRead ReadPsf1(ByteReader in, const ReadOptions&) {
  if (!LooksLikePsf1(in)) return One(Refuse("not a PSF1 font", Refusal::kNotAFont));
  const std::uint32_t mode = in.U8(2);
  SourceFont font;
  font.form = "PSF1";
  font.height = static_cast<int>(in.U8(3));
  if (!in.Ok()) return One(Refuse("truncated PSF1 header"));
  return One(ReadBody(in, std::move(font), psf::kPsf1HeaderBytes,
                      (mode & psf::kPsf1Has512) ? 512 : 256, (mode & psf::kPsf1HasTable) != 0, true,
                      kCellWidth));
}

bool LooksLikePsf2(ByteReader in) { return in.Matches(0, psf::kPsf2Magic); }

InputRead ReadPsf2(ByteReader in, const ReadOptions& options) {
  if (!LooksLikePsf2(in)) return One(Refuse("not a PSF2 font", Refusal::kNotAFont));
  if (!in.Holds(0, psf::kPsf2HeaderBytes)) return One(Refuse("truncated PSF2 header"));
  const std::uint32_t headerSize = in.U32(8);
  const std::uint32_t flags = in.U32(12);
  const std::uint32_t count = in.U32(16);
  const std::uint32_t glyphSize = in.U32(20);
  const std::uint32_t height = in.U32(24);
  const std::uint32_t width = in.U32(28);
  // The glyphs follow the header, which can be longer than the fields read here, never shorter.
  if (headerSize < psf::kPsf2HeaderBytes) {
    return One(Refuse("damaged PSF2 header (header size " + std::to_string(headerSize) + ")"));
  }
  if (auto refused = SizeRefusal(width, height, options.maxWidth)) {
    return One(std::move(*refused));
  }
  // Each row takes a byte for every 8 pixels.
  if (glyphSize != height * ((width + 7) / 8)) {
    return One(Refuse("damaged PSF2 header (glyph size)"));
  }
  if (count > kMaxPsf2Glyphs) {
    return One(Refuse(std::to_string(count) + " glyphs: more than Unicode has characters"));
  }
  SourceFont font;
  font.form = "PSF2";
  font.width = static_cast<int>(width);
  font.height = static_cast<int>(height);
  return One(ReadBody(in, std::move(font), headerSize, count, (flags & psf::kPsf2HasTable) != 0,
                      false, options.maxWidth));
}

}  // namespace

const Form kPsf1 = {"PSF1", "PSF 1", LooksLikePsf1, ReadPsf1};
const Form kPsf2 = {"PSF2", "PSF 2", LooksLikePsf2, ReadPsf2};

}  // namespace fontlib::forms
