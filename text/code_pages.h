#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

namespace text {

// The code pages of PC screen font collections. Their tables come from the C library's iconv
// (tools/code_page_tables.cpp); only the PC's graphic symbols of codes 1-31 and 127 are ours.
enum class CodePage {
  k437,
  k737,
  k775,
  k850,
  k852,
  k855,
  k857,
  k860,
  k861,
  k862,
  k863,
  k864,
  k865,
  k866,
  k869,
  k1250,
  k1251,
  k1252,
  k1253,
  k1254,
  k1255,
  k1256,
  k1257,
  k1258,
  kKoi8R,
  kKoi8U,
  kIso8859_1,
  kIso8859_2,
  kIso8859_3,
  kIso8859_4,
  kIso8859_5,
  kIso8859_6,
  kIso8859_7,
  kIso8859_8,
  kIso8859_9,
  kIso8859_10,
  kIso8859_11,
  kIso8859_13,
  kIso8859_14,
  kIso8859_15,
  kIso8859_16,
};

struct CodePageName {
  CodePage page;
  std::string_view name;       // as users type it and as output names carry it
  std::string_view iconvName;  // as the C library's iconv knows it
};

// Every supported page, in the order of CodePage.
inline constexpr std::array<CodePageName, 41> kCodePages = {{
    {CodePage::k437, "437", "IBM437"},
    {CodePage::k737, "737", "CP737"},
    {CodePage::k775, "775", "IBM775"},
    {CodePage::k850, "850", "IBM850"},
    {CodePage::k852, "852", "IBM852"},
    {CodePage::k855, "855", "IBM855"},
    {CodePage::k857, "857", "IBM857"},
    {CodePage::k860, "860", "IBM860"},
    {CodePage::k861, "861", "IBM861"},
    {CodePage::k862, "862", "IBM862"},
    {CodePage::k863, "863", "IBM863"},
    {CodePage::k864, "864", "IBM864"},
    {CodePage::k865, "865", "IBM865"},
    {CodePage::k866, "866", "IBM866"},
    {CodePage::k869, "869", "IBM869"},
    {CodePage::k1250, "1250", "CP1250"},
    {CodePage::k1251, "1251", "CP1251"},
    {CodePage::k1252, "1252", "CP1252"},
    {CodePage::k1253, "1253", "CP1253"},
    {CodePage::k1254, "1254", "CP1254"},
    {CodePage::k1255, "1255", "CP1255"},
    {CodePage::k1256, "1256", "CP1256"},
    {CodePage::k1257, "1257", "CP1257"},
    {CodePage::k1258, "1258", "CP1258"},
    {CodePage::kKoi8R, "koi8-r", "KOI8-R"},
    {CodePage::kKoi8U, "koi8-u", "KOI8-U"},
    {CodePage::kIso8859_1, "iso8859-1", "ISO-8859-1"},
    {CodePage::kIso8859_2, "iso8859-2", "ISO-8859-2"},
    {CodePage::kIso8859_3, "iso8859-3", "ISO-8859-3"},
    {CodePage::kIso8859_4, "iso8859-4", "ISO-8859-4"},
    {CodePage::kIso8859_5, "iso8859-5", "ISO-8859-5"},
    {CodePage::kIso8859_6, "iso8859-6", "ISO-8859-6"},
    {CodePage::kIso8859_7, "iso8859-7", "ISO-8859-7"},
    {CodePage::kIso8859_8, "iso8859-8", "ISO-8859-8"},
    {CodePage::kIso8859_9, "iso8859-9", "ISO-8859-9"},
    {CodePage::kIso8859_10, "iso8859-10", "ISO-8859-10"},
    {CodePage::kIso8859_11, "iso8859-11", "ISO-8859-11"},
    {CodePage::kIso8859_13, "iso8859-13", "ISO-8859-13"},
    {CodePage::kIso8859_14, "iso8859-14", "ISO-8859-14"},
    {CodePage::kIso8859_15, "iso8859-15", "ISO-8859-15"},
    {CodePage::kIso8859_16, "iso8859-16", "ISO-8859-16"},
}};

// The Unicode code points of the PC's graphic symbols at codes 0-31 (0 for code 0), which a PC
// screen font shows there whatever its code page; code 127 shows U+2302.
inline constexpr std::array<std::uint16_t, 32> kPcSymbols = {
    0x0000, 0x263A, 0x263B, 0x2665, 0x2666, 0x2663, 0x2660, 0x2022, 0x25D8, 0x25CB, 0x25D9,
    0x2642, 0x2640, 0x266A, 0x266B, 0x263C, 0x25BA, 0x25C4, 0x2195, 0x203C, 0x00B6, 0x00A7,
    0x25AC, 0x21A8, 0x2191, 0x2193, 0x2192, 0x2190, 0x221F, 0x2194, 0x25B2, 0x25BC};
inline constexpr std::uint16_t kPcSymbol127 = 0x2302;

// The code page named `name` ("437", "koi8-r", "iso8859-5"; also "cp437", "ibm437", "iso-8859-5",
// any case); none for any other name.
std::optional<CodePage> CodePageByName(std::string_view name);

// The name of `page` as kCodePages gives it.
std::string_view NameOfCodePage(CodePage page);

// Unicode code point shown by `code` in `page`; 0 for code 0 and for codes with no character.
std::uint32_t CodePageToUnicode(CodePage page, std::uint8_t code);

// The code of `page` that shows `codePoint`, or none. Code 0 is never returned.
std::optional<std::uint8_t> UnicodeToCodePage(CodePage page, std::uint32_t codePoint);

}  // namespace text
