/*
 * Finds code pages by name and translates between their byte codes and Unicode. A page's enum
 * value directly indexes both the name list and the included tables, so all three must keep one
 * order. Going to Unicode is one array read; coming back searches the page's table.
 */
#include "text/code_pages.h"

#include <string>

namespace text {
namespace {

#include "text/code_page_tables.inc"

static_assert(std::size(kUnicodeOf) == kCodePages.size());
// Proves the order of kCodePages only; for kUnicodeOf just the number of rows is checked.
constexpr bool InEnumOrder() {
  for (std::size_t i = 0; i < kCodePages.size(); ++i) {
    if (static_cast<std::size_t>(kCodePages[i].page) != i) return false;
  }
  return true;
}
static_assert(InEnumOrder());

std::string Lower(std::string_view text) {
  std::string out(text);
  for (auto& c : out) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return out;
}

bool StartsWith(std::string_view text, std::string_view prefix) {
  return text.substr(0, prefix.size()) == prefix;
}

}  // namespace

std::optional<CodePage> CodePageByName(std::string_view name) {
  std::string wanted = Lower(name);
  for (std::string_view prefix : {"cp", "ibm", "iso-", "iso"}) {
    // A prefix goes only when a digit follows: "IBM437" becomes "437", "iso-8859-5" becomes
    // "8859-5".
    if (StartsWith(wanted, prefix) && wanted.size() > prefix.size() &&
        wanted[prefix.size()] >= '0' && wanted[prefix.size()] <= '9') {
      wanted.erase(0, prefix.size());
      break;
    }
  }
  for (const auto& page : kCodePages) {
    const std::string_view known = page.name;
    // "8859-5" stands for "iso8859-5"; only the numbered pages take "cp" or "ibm" above.
    if (known == wanted || (StartsWith(known, "iso") && known.substr(3) == wanted)) {
      return page.page;
    }
  }
  return std::nullopt;
}

std::string_view NameOfCodePage(CodePage page) {
  return kCodePages[static_cast<std::size_t>(page)].name;
}

std::uint32_t CodePageToUnicode(CodePage page, std::uint8_t code) {
  return kUnicodeOf[static_cast<std::size_t>(page)][code];
}

std::optional<std::uint8_t> UnicodeToCodePage(CodePage page, std::uint32_t codePoint) {
  // Codes with no character hold 0, so a search for 0 could return one of them.
  if (codePoint == 0) return std::nullopt;
  const std::uint16_t* table = kUnicodeOf[static_cast<std::size_t>(page)];
  // Printable ASCII stands for itself in nearly every page; look there first.
  if (codePoint >= 0x20 && codePoint < 0x7F && table[codePoint] == codePoint) {
    return static_cast<std::uint8_t>(codePoint);
  }
  // The lowest code wins if several show the character; a code point above 0xFFFF matches no
  // 16-bit entry.
  for (int code = 1; code < 256; ++code) {
    if (table[code] == codePoint) return static_cast<std::uint8_t>(code);
  }
  return std::nullopt;
}

}  // namespace text
