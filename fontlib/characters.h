#pragma once

// What the sheet says of a character beyond its code point: its Unicode name, and the script of
// a letter.

#include <cstdint>
#include <string>

namespace fontlib {

// The Unicode name of a character ("CYRILLIC CAPITAL LETTER A"); "" for one with none (code
// points that are unassigned, private, or controls, which Unicode names no more than that).
std::string CharacterName(std::uint32_t codePoint);

// The script a letter is of, as Unicode names it ("Armenian", "Latin"); "" for what is no
// letter, or a letter of every script.
std::string ScriptOfLetter(std::uint32_t codePoint);

}  // namespace fontlib
