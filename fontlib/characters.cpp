#include "fontlib/characters.h"

#include <unictype.h>
#include <uniname.h>

#include <array>
#include <map>
#include <optional>
#include <string_view>

#include "fontlib/writers.h"
#include "text/utf8.h"

namespace fontlib {
namespace {

struct Sample {
  std::string_view script;  // as uc_script names it
  std::string_view text;    // UTF-8
};

// Sentences that show most letters of their script, of each script the rarer letters first: a
// page takes the first it holds whole.
constexpr std::array<Sample, 21> kSamples = {{
    {"Latin", "Eĥoŝanĝo ĉiuĵaŭde"},
    {"Latin", "Înjurând pițigăiat, zoofobul comandă vexat whisky și tequila"},
    {"Latin", "Parciais fy jac codi baw hud llawn dŵr ger tŷ Mabon"},
    {"Latin", "Glāžšķūņa rūķīši dzērumā čiepj Baha koncertflīģeļu vākus"},
    {"Latin", "Pijamalı hasta yağız şoföre çabucak güvendi"},
    {"Latin", "Příliš žluťoučký kůň úpěl ďábelské ódy"},
    {"Latin", "Pchnąć w tę łódź jeża lub ośm skrzyń fig"},
    {"Latin", "Kæmi ný öxi hér, ykist þjófum nú bæði víl og ádrepa"},
    {"Latin",
     "Luís argüia à Júlia que «brações, fé, chá, óxido, pôr, zângão» eram palavras do "
     "português"},
    {"Latin", "Høj bly gom vandt fræk sexquiz på wc"},
    {"Latin", "Victor jagt zwölf Boxkämpfer quer über den großen Sylter Deich"},
    {"Latin", "Voyez le brick géant que j'examine près du wharf"},
    {"Latin", "El veloz murciélago hindú comía feliz cardillo y kiwi"},
    {"Latin", "The quick brown fox jumps over the lazy dog"},
    {"Cyrillic", "Чуєш їх, доцю, га? Кумедна ж ти, прощайся без ґольфів!"},
    {"Cyrillic", "Љубазни фењерџија чађавог лица хоће да ми покаже штос."},
    {"Cyrillic", "Съешь же ещё этих мягких французских булок, да выпей чаю."},
    {"Greek", "Ξεσκεπάζω την ψυχοφθόρα βδελυγμία"},
    {"Hebrew", "דג סקרן שט בים מאוכזב ולפתע מצא חברה"},
    {"Arabic", "صف خلق خود كمثل الشمس إذ بزغت يحظى الضجيع بها نجلاء معطار"},
    {"Thai", "เป็นมนุษย์สุดประเสริฐเลิศคุณค่า"},
}};

// The script of a letter, or none for what is no letter or a letter of every script.
std::optional<std::string_view> LetterScriptOf(std::uint32_t cp) {
  if (cp == 0 || !uc_is_general_category(cp, UC_LETTER)) return std::nullopt;
  const uc_script_t* script = uc_script(cp);
  if (script == nullptr) return std::nullopt;
  const std::string_view name = script->name;
  if (name == "Common" || name == "Inherited") return std::nullopt;
  return name;
}

// text's characters as codes of page; none when the page lacks one of them.
std::optional<std::string> InPage(std::string_view text, text::CodePage page) {
  std::string codes;
  for (std::size_t at = 0; at < text.size();) {
    const auto cp = text::DecodeUtf8(text, at);
    const auto code = cp ? text::UnicodeToCodePage(page, *cp) : std::nullopt;
    if (!code) return std::nullopt;
    codes += static_cast<char>(*code);
  }
  return codes;
}

}  // namespace

std::string CharacterName(std::uint32_t codePoint) {
  std::array<char, UNINAME_MAX> name{};
  if (codePoint == 0 || unicode_character_name(codePoint, name.data()) == nullptr) return {};
  return name.data();
}

std::string ScriptOf(text::CodePage page) {
  std::map<std::string_view, int> letters;
  for (int code = 128; code < 256; ++code) {
    if (const auto script = LetterScriptOf(CharacterOf(page, code))) ++letters[*script];
  }
  std::string_view most = "Latin";
  int count = 0;
  for (const auto& [script, n] : letters) {
    if (n > count) most = script, count = n;
  }
  return std::string(most);
}

std::string SampleOf(text::CodePage page) {
  const std::string script = ScriptOf(page);
  for (const Sample& sample : kSamples) {
    if (sample.script != script) continue;
    if (auto codes = InPage(sample.text, page)) return *codes;
  }
  std::string codes;
  for (int code = 1; code < 256; ++code) {
    if (LetterScriptOf(CharacterOf(page, code)) == script) codes += static_cast<char>(code);
  }
  return codes;
}

}  // namespace fontlib
