#pragma once

// What the sheet says of a code page's characters: each one's Unicode name, and a sample text
// in the script the page writes.

#include <cstdint>
#include <string>

#include "text/code_pages.h"

namespace fontlib {

// The Unicode name of a character ("CYRILLIC CAPITAL LETTER A"); "" for one with none (code
// points that are unassigned, private, or controls, which Unicode names no more than that).
std::string CharacterName(std::uint32_t codePoint);

// The script most letters of page's codes 128-255 belong to, as Unicode names it ("Cyrillic",
// "Greek"; "Latin" for a page of no such letters).
std::string ScriptOf(text::CodePage page);

// A line of sample text for page, as its codes (one byte a character): of the sentences
// written once for each script (kSamples, in characters.cpp), the first of the page's script
// that the page holds whole, so that a page's own letters show where a sentence has them
// (Czech on 852, Turkish on 857); where the page holds none whole, the page's own letters of
// its script in code order.
std::string SampleOf(text::CodePage page);

}  // namespace fontlib
