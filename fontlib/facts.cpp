/*
 * Keeps what is known of a font file in a small text of keyed lines, and builds that knowledge
 * from an import or from a file name. FactsText writes the lines in a fixed order, and ParseFacts
 * takes them back in the same order through FactsReader, stopping at the first part that fails.
 * The size and CRC of the font file tie the text to those exact bytes. As a last step ParseFacts
 * writes the facts out again and accepts only identical text, so the parsing steps may be looser
 * than the format. A change to FactsText therefore needs the matching change in the readers.
 */
#include "fontlib/facts.h"

#include <zlib.h>

#include <algorithm>
#include <charconv>
#include <cstdio>

#include "fontfile/font_file.h"
#include "fontlib/byte_reader.h"
#include "fontlib/cell.h"
#include "fontlib/names.h"
#include "platform/file_system.h"

namespace fontlib {
namespace {

constexpr std::string_view kFirstLine = "fontpeek-facts 1";
// Far above what 256 codes of a few characters each and a long path take.
constexpr std::size_t kMaxFactsBytes = 64 << 10;
// Limits both what NamesOnGlyphs collects and what ReadCodes accepts, so the names gathered on
// import can be read back.
constexpr std::size_t kMaxCharactersPerCode = 16;
constexpr std::size_t kMaxText = 4096;  // of a path, a family, a weight, a slant

std::uint32_t Crc(std::span<const std::uint8_t> bytes) {
  // zlib takes the length as a uInt; the cap keeps the cast from cutting a larger size down to an
  // arbitrary one.
  return static_cast<std::uint32_t>(
      crc32(0, bytes.data(), static_cast<uInt>(std::min<std::size_t>(bytes.size(), 1u << 30))));
}

// A text field on one line: bytes below 0x21, "\" and DEL as \xNN.
std::string Escaped(std::string_view text) {
  std::string out;
  char escaped[8];
  for (const char c : text) {
    const auto u = static_cast<unsigned char>(c);
    // Spaces separate words and LF ends a line, so neither may appear in a field: "My Font" is
    // written as My\x20Font. The backslash is escaped so that one in the text cannot be read as
    // the start of an escape.
    if (u <= 0x20 || u == 0x7F || c == '\\') {
      std::snprintf(escaped, sizeof escaped, "\\x%02x", u);
      out += escaped;
    } else {
      out += c;
    }
  }
  return out;
}

// An escaped field back as its bytes; none for a byte Escaped never leaves as it is, or an
// escape cut short.
std::optional<std::string> Unescaped(std::string_view text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto u = static_cast<unsigned char>(text[i]);
    if (u <= 0x20 || u == 0x7F) return std::nullopt;
    if (text[i] != '\\') {
      out += text[i];
      continue;
    }
    unsigned value = 0;
    if (text.size() - i < 4 || text[i + 1] != 'x') return std::nullopt;
    const auto [end, error] = std::from_chars(text.data() + i + 2, text.data() + i + 4, value, 16);
    // Both digits must be used: \x4g stops after the 4 and is refused. Upper-case digits pass
    // here, but not the comparison at the end of ParseFacts.
    if (error != std::errc() || end != text.data() + i + 4) return std::nullopt;
    out += static_cast<char>(value);
    // An escape is four characters long; the loop's own step takes the fourth.
    i += 3;
  }
  return out;
}

std::string Hex(std::uint32_t value) {
  char digits[16];
  std::snprintf(digits, sizeof digits, "%x", value);
  return digits;
}

// The whole word as a number in base, within [least, most]; none otherwise.
template <typename T>
std::optional<T> NumberOf(std::string_view word, int base, T least, T most) {
  T value{};
  const auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), value, base);
  // The end check refuses a number with a tail, such as "12x", and from_chars itself fails on an
  // empty word. Leading zeros pass: "014" reads as 14.
  if (error != std::errc() || end != word.data() + word.size() || value < least || value > most) {
    return std::nullopt;
  }
  return value;
}

std::vector<std::string_view> Words(std::string_view line) {
  std::vector<std::string_view> words;
  // Using <= yields a last empty word after a trailing space, and one empty word for an empty
  // line, so the result has at least one element and callers may read words[0]. Two spaces in a
  // row give an empty word between them.
  for (std::size_t at = 0; at <= line.size();) {
    const std::size_t space = std::min(line.find(' ', at), line.size());
    words.push_back(line.substr(at, space - at));
    at = space + 1;
  }
  return words;
}

}  // namespace

std::string FactsName(const std::string& fontName) {
  constexpr std::string_view kEnding = ".facts";
  // A file name takes 255 bytes: a longer one is named after its 64-bit FNV-1a hash.
  if (fontName.size() + kEnding.size() <= 255) return fontName + std::string(kEnding);
  std::uint64_t hash = 0xCBF29CE484222325u;
  for (const char c : fontName) hash = (hash ^ static_cast<unsigned char>(c)) * 0x100000001B3u;
  char digits[24];
  std::snprintf(digits, sizeof digits, "~%016llx", static_cast<unsigned long long>(hash));
  return digits + std::string(kEnding);
}

std::string FactsPath(const std::string& fontPath) {
  const std::size_t slash = fontPath.rfind('/');
  // The slash stays with the folder, so a path without one gives a facts folder relative to the
  // current directory.
  const std::string folder = slash == std::string::npos ? "" : fontPath.substr(0, slash + 1);
  return folder + std::string(kFactsFolder) + "/" + FactsName(FileNameOf(fontPath));
}

std::string FactsText(const FontFacts& facts, std::span<const std::uint8_t> fontFile) {
  std::string out = std::string(kFirstLine) + "\n";
  out += "font " + std::to_string(fontFile.size()) + " " + Hex(Crc(fontFile)) + "\n";
  out += "page " + (facts.page ? std::string(text::NameOfCodePage(*facts.page)) : "own") + "\n";
  for (const auto& [key, value] :
       {std::pair<std::string_view, const std::string&>{"form", facts.form},
        {"source", facts.source},
        {"family", facts.family},
        {"weight", facts.weight},
        {"slant", facts.slant}}) {
    // An empty field gets no line, because FactsReader::Field refuses a key with an empty value.
    if (!value.empty()) out += std::string(key) + " " + Escaped(value) + "\n";
  }
  out += "size " + std::to_string(facts.width) + " " + std::to_string(facts.height) + " " +
         std::to_string(facts.top) + "\n";
  if (facts.descent) out += "descent " + std::to_string(*facts.descent) + "\n";
  for (int code = 0; code < 256; ++code) {
    const auto& characters = facts.characters[static_cast<std::size_t>(code)];
    // Codes without characters are left out too; a code 0x41 that shows "A" is written as "code 41
    // 41".
    if (characters.empty()) continue;
    out += "code " + Hex(static_cast<std::uint32_t>(code));
    for (const std::uint32_t cp : characters) out += " " + Hex(cp);
    out += "\n";
  }
  if (facts.own.any()) {
    out += "own";
    for (int code = 0; code < 256; ++code) {
      if (facts.own[static_cast<std::size_t>(code)])
        out += " " + Hex(static_cast<std::uint32_t>(code));
    }
    out += "\n";
  }
  // The closing word shows that the text is whole: one cut short lacks it, and ReadCodes refuses
  // it.
  return out + "end\n";
}

namespace {

// Reads facts text line by line, each line checked as it comes; any fault makes it refuse.
class FactsReader {
 public:
  // Keeps a view of the text, as do the words that Take returns, so the text must outlive both.
  explicit FactsReader(std::span<const std::uint8_t> text) : in_(text) {}

  // The next line's words when its first is key (the line then taken), else none.
  std::optional<std::vector<std::string_view>> Take(std::string_view key) {
    // Works on a copy of the offset, so a line with another key stays in place for the next Take.
    // This is what lets optional lines be absent.
    std::uint64_t at = at_;
    const auto line = in_.Line(at);
    if (!line) return std::nullopt;
    auto words = Words(*line);
    if (words[0] != key) return std::nullopt;
    at_ = at;
    return words;
  }
  // The one text field of the line of key, when there is such a line.
  std::optional<std::string> Field(std::string_view key, bool& ok) {
    const auto words = Take(key);
    if (!words) return std::nullopt;
    std::optional<std::string> value;
    if (words->size() == 2 && words->at(1).size() <= 3 * kMaxText) value = Unescaped(words->at(1));
    // A missing line returned above and left ok alone; a line that is there but malformed clears
    // it, and later good fields cannot set it again.
    ok = ok && value && !value->empty() && value->size() <= kMaxText;
    return value;
  }
  bool AtEnd() const { return at_ == in_.Size(); }

 private:
  ByteReader in_;
  std::uint64_t at_ = 0;
};

bool ReadHeader(FactsReader& in, std::span<const std::uint8_t> fontFile, FontFacts& facts) {
  // Take compares only the first word; the number after it is checked when ParseFacts compares the
  // whole text.
  const auto first = in.Take("fontpeek-facts");
  const auto font = in.Take("font");
  const auto page = in.Take("page");
  if (!first || !font || !page || font->size() != 3 || page->size() != 2) return false;
  // An optional without a value is unequal to any number, so an unreadable size or CRC is refused
  // just like a wrong one.
  if (NumberOf<std::uint64_t>(font->at(1), 10, 0, UINT64_MAX) != fontFile.size() ||
      NumberOf<std::uint32_t>(font->at(2), 16, 0, UINT32_MAX) != Crc(fontFile)) {
    return false;
  }
  if (page->at(1) != "own") {
    facts.page = text::CodePageByName(page->at(1));
    if (!facts.page) return false;
  }
  bool ok = true;
  // The keys must stand in the order FactsText writes them. One out of place is not taken by its
  // Field call, and ReadGeometry then finds it where "size" should be and refuses.
  for (auto [key, field] : {std::pair{"form", &facts.form},
                            {"source", &facts.source},
                            {"family", &facts.family},
                            {"weight", &facts.weight},
                            {"slant", &facts.slant}}) {
    if (auto value = in.Field(key, ok)) *field = std::move(*value);
  }
  return ok;
}

bool ReadGeometry(FactsReader& in, FontFacts& facts) {
  const auto size = in.Take("size");
  if (!size || size->size() != 4) return false;
  const auto width = NumberOf<int>(size->at(1), 10, 1, kMaxWidth);
  const auto height = NumberOf<int>(size->at(2), 10, 1, 16);
  const auto top = NumberOf<int>(size->at(3), 10, 0, 15);
  // 16 rows is the largest cell, so a top of 2 goes with at most 14 rows; ParseFacts later holds
  // the sum to the font file's real cell.
  if (!width || !height || !top || *top + *height > 16) return false;
  facts.width = *width;
  facts.height = *height;
  facts.top = *top;
  if (const auto descent = in.Take("descent")) {
    facts.descent =
        descent->size() == 2 ? NumberOf<int>(descent->at(1), 10, -64, 64) : std::nullopt;
    // No line at all leaves descent empty and is fine; a line with a bad value is not.
    if (!facts.descent) return false;
  }
  return true;
}

bool ReadCodes(FactsReader& in, FontFacts& facts) {
  while (const auto code = in.Take("code")) {
    // The key, the code and 1 to 16 characters make 3 to 18 words.
    if (code->size() < 3 || code->size() > 2 + kMaxCharactersPerCode) return false;
    const auto at = NumberOf<std::size_t>(code->at(1), 16, 0, 255);
    if (!at) return false;
    for (std::size_t i = 2; i < code->size(); ++i) {
      const auto cp = NumberOf<std::uint32_t>(code->at(i), 16, 0, 0x10FFFF);
      if (!cp) return false;
      // Two lines for the same code run together here; the comparison in ParseFacts refuses them,
      // since FactsText writes one line per code.
      facts.characters[*at].push_back(*cp);
    }
  }
  if (const auto own = in.Take("own")) {
    for (std::size_t i = 1; i < own->size(); ++i) {
      const auto at = NumberOf<std::size_t>(own->at(i), 16, 0, 255);
      if (!at) return false;
      facts.own.set(*at);
    }
  }
  // Nothing may follow the line "end".
  return in.Take("end").has_value() && in.AtEnd();
}

}  // namespace

std::optional<FontFacts> ParseFacts(std::span<const std::uint8_t> text,
                                    std::span<const std::uint8_t> fontFile) {
  if (text.size() > kMaxFactsBytes) return std::nullopt;
  FactsReader in(text);
  FontFacts facts;
  if (!ReadHeader(in, fontFile, facts) || !ReadGeometry(in, facts) || !ReadCodes(in, facts)) {
    return std::nullopt;
  }
  // The glyphs as read fit the font file's cell, the one the import pads them into.
  const int cell = fontfile::GlyphHeight(fontfile::CheckFontFile(fontFile.data(), fontFile.size()));
  // With a cell of 14 rows, heights 9 to 14 pass, and a height of 12 allows a top of 0 to 2.
  if (cell == 0 || CellHeight(facts.height) != cell || facts.top + facts.height > cell ||
      facts.width > kCellWidth) {
    return std::nullopt;
  }
  // Only the text FactsText writes is taken: codes in order, each once, numbers as written.
  const std::string again = FactsText(facts, fontFile);
  // The form of equal with both ends also compares the lengths, so one text being the start of the
  // other is not enough.
  if (!std::equal(again.begin(), again.end(), text.begin(), text.end())) return std::nullopt;
  return facts;
}

std::optional<FontFacts> ReadFacts(const std::string& fontPath,
                                   std::span<const std::uint8_t> fontFile) {
  const auto text = platform::ReadWholeFile(
      FactsPath(fontPath), [](std::uint64_t length) { return length <= kMaxFactsBytes; });
  if (!text) return std::nullopt;
  return ParseFacts(*text, fontFile);
}

FontFacts FactsFromName(const std::string& fileName, int cellHeight,
                        std::optional<text::CodePage> page) {
  FontFacts facts;
  facts.height = cellHeight;
  // A page told by the file name wins over the caller's page. Code page 437 is the last resort,
  // and the only case marked as guessed.
  facts.page = PageOfName(fileName);
  if (!facts.page) {
    facts.pageGuessed = !page;
    facts.page = page.value_or(text::CodePage::k437);
  }
  // Starts at 1 because code 0 stays blank in a conversion, whatever the page.
  for (int code = 1; code < 256; ++code) {
    if (const std::uint32_t cp =
            text::CodePageToUnicode(*facts.page, static_cast<std::uint8_t>(code))) {
      facts.characters[static_cast<std::size_t>(code)] = {cp};
    }
  }
  return facts;
}

}  // namespace fontlib

namespace fontlib {
namespace {

// The characters a positional font names on each of its first 256 glyphs, in the order of its
// table.
std::array<std::vector<std::uint32_t>, 256> NamesOnGlyphs(const SourceFont& font) {
  std::array<std::vector<std::uint32_t>, 256> names;
  // Without positional order a glyph's index says nothing about its code, so there are no names to
  // give.
  if (!font.positional) return names;
  std::vector<std::pair<std::size_t, std::uint32_t>> named;
  for (const auto& [cp, glyph] : font.glyphOf) named.emplace_back(glyph, cp);
  for (const auto& [cp, glyph] : font.laterGlyphsOf) named.emplace_back(glyph, cp);
  // Sorts by glyph, then by code point, so a glyph with more than 16 names keeps the lowest ones.
  std::sort(named.begin(), named.end());
  for (const auto& [glyph, cp] : named) {
    if (glyph < 256 && names[glyph].size() < kMaxCharactersPerCode) names[glyph].push_back(cp);
  }
  return names;
}

}  // namespace

void TakeGeometry(const SourceFont& source, FontFacts& facts) {
  facts.width = source.width;
  // FitCell raises height to the cell and keeps the original in readHeight, so a 12-row font
  // padded to 14 is recorded as 12, with top telling where its rows begin. While readHeight is 0,
  // height is itself the count as read.
  facts.height = source.readHeight > 0 ? source.readHeight : source.height;
  facts.top = source.top;
  facts.descent = source.descent;
  facts.family = source.family;
  facts.weight = source.weight;
  facts.slant = source.slant;
}

FontFacts FactsOfImport(const SourceFont& source, const PagePlan& plan, const Converted& converted,
                        const std::string& sourcePath) {
  FontFacts facts;
  facts.page = plan.page;
  facts.form = source.form;
  facts.source = sourcePath;
  TakeGeometry(source, facts);
  facts.own = converted.ownAt;
  if (converted.inPageOrder || (!converted.remapped && !plan.page)) {
    // Its glyphs as they came: each names what the source named on it, and a code given the
    // glyph of its character from another code, that character.
    facts.characters = NamesOnGlyphs(source);
    // Without a page there are no characters to look up, so the loop does not run.
    for (int code = 1; code < 256 && plan.page; ++code) {
      if (!converted.movedAt[static_cast<std::size_t>(code)]) continue;
      // Replaces the names collected above instead of adding to them: they belong to the glyph
      // this code had in the source, not to the one it now shows.
      facts.characters[static_cast<std::size_t>(code)] = {
          text::CodePageToUnicode(*plan.page, static_cast<std::uint8_t>(code))};
    }
    return facts;
  }
  for (int code = 1; code < 256; ++code) {
    const auto at = static_cast<std::size_t>(code);
    // Reads plan.page unchecked: a plan without a page must come with glyphs that were not
    // remapped, which the branch above has already returned.
    const std::uint32_t cp = text::CodePageToUnicode(*plan.page, static_cast<std::uint8_t>(code));
    // A look-alike's glyph shows the character its source named on it, not the page's.
    if (cp != 0 && converted.shown[at] && !converted.ownAt[at] && !converted.borrowedAt[at]) {
      // Codes the conversion left blank get no character, so the facts claim nothing that the font
      // file does not show.
      facts.characters[at] = {cp};
    }
  }
  return facts;
}

}  // namespace fontlib
