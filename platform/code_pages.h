#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace platform {

enum class CodePage { k437, k850, k866, k1251, k1253, kKoi8R };

// The code page named "437", "850", "866", "1251", "1253" or "koi8-r"; none for any other name.
std::optional<CodePage> CodePageByName(std::string_view name);

// Unicode code point shown by `code` in `page`; 0 for code 0 and for codes with no character.
std::uint32_t CodePageToUnicode(CodePage page, std::uint8_t code);

// The code of `page` that shows `codePoint`, or none. Code 0 is never returned.
std::optional<std::uint8_t> UnicodeToCodePage(CodePage page, std::uint32_t codePoint);

}  // namespace platform
