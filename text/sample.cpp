#include "text/sample.h"

#include <array>
#include <string_view>

#include "text/utf8.h"

namespace text {
namespace {

struct Script {
  std::uint32_t first, last;  // the Unicode block of its letters
  std::string_view pangram;   // UTF-8
};

// The first script is the one a page of none of the others' letters writes.
constexpr std::array<Script, 6> kScripts = {{
    {0x0000, 0x024F, "The quick brown fox jumps over the lazy dog 0123456789"},
    {0x0400, 0x04FF,
     "\xD0\xA1\xD1\x8A\xD0\xB5\xD1\x88\xD1\x8C \xD0\xB6\xD0\xB5 \xD0\xB5\xD1\x89\xD1\x91 "
     "\xD1\x8D\xD1\x82\xD0\xB8\xD1\x85 \xD0\xBC\xD1\x8F\xD0\xB3\xD0\xBA\xD0\xB8\xD1\x85 "
     "\xD1\x84\xD1\x80\xD0\xB0\xD0\xBD\xD1\x86\xD1\x83\xD0\xB7\xD1\x81\xD0\xBA\xD0\xB8\xD1"
     "\x85 "
     "\xD0\xB1\xD1\x83\xD0\xBB\xD0\xBE\xD0\xBA, \xD0\xB4\xD0\xB0 "
     "\xD0\xB2\xD1\x8B\xD0\xBF\xD0"
     "\xB5\xD0\xB9 \xD1\x87\xD0\xB0\xD1\x8E"},  // Съешь же ещё этих мягких французских
                                                // булок, да выпей чаю
    {0x0370, 0x03FF,
     "\xCE\x9E\xCE\xB5\xCF\x83\xCE\xBA\xCE\xB5\xCF\x80\xCE\xAC\xCE\xB6\xCF\x89 "
     "\xCF\x84\xCE\xB7"
     "\xCE\xBD \xCF\x88\xCF\x85\xCF\x87\xCE\xBF\xCF\x86\xCE\xB8\xCF\x8C\xCF\x81\xCE\xB1 "
     "\xCE\xB2"
     "\xCE\xB4\xCE\xB5\xCE\xBB\xCF\x85\xCE\xB3\xCE\xBC\xCE\xAF\xCE\xB1"},  // Ξεσκεπάζω την
                                                                           // ψυχοφθόρα
                                                                           // βδελυγμία
    {0x0590, 0x05FF,
     "\xD7\x93\xD7\x92 \xD7\xA1\xD7\xA7\xD7\xA8\xD7\x9F \xD7\xA9\xD7\x98 "
     "\xD7\x91\xD7\x99\xD7\x9D "
     "\xD7\x9E\xD7\x90\xD7\x95\xD7\x9B\xD7\x96\xD7\x91 "
     "\xD7\x95\xD7\x9C\xD7\xA4\xD7\xAA\xD7\xA2 "
     "\xD7\x9E\xD7\xA6\xD7\x90 \xD7\x97\xD7\x91\xD7\xA8\xD7\x94"},  // דג סקרן שט בים מאוכזב
                                                                    // ולפתע מצא חברה
    {0x0600, 0x06FF,
     "\xD9\x86\xD8\xB5 \xD8\xAD\xD9\x83\xD9\x8A\xD9\x85 \xD9\x84\xD9\x87 \xD8\xB3\xD8\xB1 "
     "\xD9\x82\xD8\xA7\xD8\xB7\xD8\xB9 \xD9\x88\xD8\xB0\xD9\x88 \xD8\xB4\xD8\xA3\xD9\x86 "
     "\xD8\xB9\xD8\xB8\xD9\x8A\xD9\x85"},  // نص حكيم له سر قاطع وذو شأن عظيم
    {0x0E00, 0x0E7F,
     "\xE0\xB9\x80\xE0\xB8\x9B\xE0\xB9\x87\xE0\xB8\x99\xE0\xB8\xA1\xE0\xB8\x99\xE0\xB8\xB8"
     "\xE0\xB8\xA9\xE0\xB8\xA2\xE0\xB9\x8C\xE0\xB8\xAA\xE0\xB8\xB8\xE0\xB8\x94\xE0\xB8\x9B"
     "\xE0\xB8\xA3\xE0\xB8\xB0\xE0\xB9\x80\xE0\xB8\xAA\xE0\xB8\xA3\xE0\xB8\xB4\xE0\xB8"
     "\x90"},  // เป็นมนุษย์สุดประเสริฐ
}};

bool IsLetterOf(const Script& script, std::uint32_t cp) {
  return cp >= script.first && cp <= script.last && cp >= 0xC0;
}

// The script most of page's characters above ASCII are letters of; Latin when none.
const Script& ScriptOf(CodePage page) {
  std::array<int, kScripts.size()> counts{};
  for (int code = 0x80; code < 256; ++code) {
    const std::uint32_t cp = CodePageToUnicode(page, static_cast<std::uint8_t>(code));
    for (std::size_t s = 0; s < kScripts.size(); ++s) counts[s] += IsLetterOf(kScripts[s], cp);
  }
  std::size_t best = 0;
  for (std::size_t s = 1; s < kScripts.size(); ++s) {
    if (counts[s] > counts[best] && counts[s] >= 8) best = s;
  }
  return kScripts[best];
}

}  // namespace

std::string SampleText(CodePage page) {
  const Script& script = ScriptOf(page);
  std::string out;
  for (std::size_t at = 0; at < script.pangram.size();) {
    const auto cp = DecodeUtf8(script.pangram, at);
    if (const auto code = cp ? UnicodeToCodePage(page, *cp) : std::nullopt) {
      out += static_cast<char>(*code);
    }
  }
  if (&script != &kScripts[0]) return out;
  // A Latin page's own letters beyond ASCII, the small ones, up to a dozen.
  std::string added;
  for (int code = 0x80; code < 256 && added.size() < 12; ++code) {
    const std::uint32_t cp = CodePageToUnicode(page, static_cast<std::uint8_t>(code));
    const bool small =
        (cp >= 0xDF && cp <= 0xFF && cp != 0xF7) || (cp >= 0x100 && cp <= 0x17F && cp % 2 == 1);
    if (small) added += static_cast<char>(code);
  }
  return added.empty() ? out : out + " " + added;
}

}  // namespace text
