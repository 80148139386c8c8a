#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace text {

// Decodes the UTF-8 sequence at bytes[at] (at < bytes.size()) and moves `at` past it. None for
// a malformed sequence: a stray continuation byte, a lead byte of no sequence, a sequence cut
// short, an overlong form, a surrogate or a value above U+10FFFF; `at` then stands past the lead
// byte and the continuation bytes that were read, so a caller that goes on never loops.
std::optional<std::uint32_t> DecodeUtf8(std::string_view bytes, std::size_t& at);

}  // namespace text
