#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace text {

// Decodes the UTF-8 sequence at bytes[at] (at < bytes.size()) and moves `at` past it. None for
// a malformed sequence: a stray continuation byte, a lead byte of no sequence, a sequence cut
// short, an overlong form, a surrogate or a value above U+10FFFF; `at` then stands past the lead
// byte and the continuation bytes that were read, so a caller that goes on never loops.
std::optional<std::uint32_t> DecodeUtf8(std::string_view bytes, std::size_t& at);

// Appends the UTF-8 sequence of codePoint (at most U+10FFFF, no surrogate) to out.
void AppendUtf8(std::string& out, std::uint32_t codePoint);

// text as it may be shown on a terminal, in a title bar or on a page: its bytes as they are where
// they are UTF-8, control characters (C0, DEL, C1) and bytes of no UTF-8 sequence as \xNN.
std::string Shown(std::string_view text);

}  // namespace text
