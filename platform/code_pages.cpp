/*
 * Converts between one-byte codes and Unicode with one table per code page, indexed directly one
 * way and searched the other, so there is no reverse table to keep in step.
 */
#include "platform/code_pages.h"

namespace platform {
namespace {

#include "platform/code_page_tables.inc"

const std::uint16_t* Table(CodePage page) {
  switch (page) {
    case CodePage::k437: return kUnicode_437;
    case CodePage::k850: return kUnicode_850;
    case CodePage::k866: return kUnicode_866;
    case CodePage::k1251: return kUnicode_1251;
    case CodePage::k1253: return kUnicode_1253;
    case CodePage::kKoi8R: return kUnicode_koi8_r;
  }
  // Reached only when page matches no case; an enumerator added without its own case would end up
  // here too.
  return kUnicode_437;
}

}  // namespace

std::optional<CodePage> CodePageByName(std::string_view name) {
  if (name == "437") return CodePage::k437;
  if (name == "850") return CodePage::k850;
  if (name == "866") return CodePage::k866;
  if (name == "1251") return CodePage::k1251;
  if (name == "1253") return CodePage::k1253;
  if (name == "koi8-r") return CodePage::kKoi8R;
  return std::nullopt;
}

std::uint32_t CodePageToUnicode(CodePage page, std::uint8_t code) { return Table(page)[code]; }

std::optional<std::uint8_t> UnicodeToCodePage(CodePage page, std::uint32_t codePoint) {
  // A table entry of 0 marks a code without a character, so a search for 0 could return such a
  // gap.
  if (codePoint == 0) return std::nullopt;
  const std::uint16_t* table = Table(page);
  // Printable ASCII stands for itself in every page we carry; look there first.
  if (codePoint >= 0x20 && codePoint < 0x7F && table[codePoint] == codePoint) {
    return static_cast<std::uint8_t>(codePoint);
  }
  // The lowest code wins if a table holds the same character twice.
  for (int code = 1; code < 256; ++code) {
    if (table[code] == codePoint) return static_cast<std::uint8_t>(code);
  }
  return std::nullopt;
}

}  // namespace platform
