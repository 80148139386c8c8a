/*
 * Checks the text code through tables of cases: code page names, the mapping between a page's
 * bytes and Unicode, UTF-8 decoding and encoding, the escaper for shown names, the natural order
 * and the sample lines. The tests share no state, so they run in any order. The sample test finds
 * its letters through the Unicode-to-page mapping, so when both it and the round-trip test fail,
 * start with the round trip.
 */
#include "text/code_pages.h"

#include <gtest/gtest.h>

#include <string>

#include "text/order.h"
#include "text/sample.h"
#include "text/utf8.h"

namespace {

using text::CodePage;

// The number must match whole: "43" and "4370" both find nothing, though one is the start of 437
// and the other begins with it. Letter case and the prefix may vary, yet a prefix alone names no
// page.
TEST(CodePages, NamesUsersTypeFindTheirPage) {
  struct Case {
    const char* name;
    std::optional<CodePage> want;
  };
  const Case cases[] = {
      {"437", CodePage::k437},
      {"cp437", CodePage::k437},
      {"IBM850", CodePage::k850},
      {"CP1251", CodePage::k1251},
      {"koi8-r", CodePage::kKoi8R},
      {"KOI8-U", CodePage::kKoi8U},
      {"iso8859-5", CodePage::kIso8859_5},
      {"ISO-8859-16", CodePage::kIso8859_16},
      {"8859-2", CodePage::kIso8859_2},
      {"iso8859-12", std::nullopt},
      {"", std::nullopt},
      {"cp", std::nullopt},
      {"43", std::nullopt},
      {"4370", std::nullopt},
      {"koi8", std::nullopt},
      {"utf-8", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(text::CodePageByName(c.name), c.want) << c.name;
  // Runs over the library's own table, so a page added there is covered without a new row here.
  // Two entries with one name would fail, since the lookup can return only one page for it.
  for (const auto& page : text::kCodePages) {
    EXPECT_EQ(text::CodePageByName(page.name), page.page) << page.name;
    EXPECT_EQ(text::NameOfCodePage(page.page), page.name);
  }
}

TEST(CodePages, TablesHoldEachPagesOwnCharacters) {
  struct Case {
    CodePage page;
    int code;
    // 0 means the code has no character.
    std::uint32_t want;
  };
  const Case cases[] = {
      {CodePage::k437, 0, 0},         // code 0 names nothing
      {CodePage::k437, 1, 0x263A},    // the PC's symbols, not control characters
      {CodePage::k1251, 27, 0x2190},  //   in every page
      {CodePage::kIso8859_1, 127, 0x2302},
      {CodePage::k437, 0xDB, 0x2588},  // full block
      {CodePage::k737, 0x80, 0x0391},  // Greek capital alpha
      {CodePage::k866, 0x80, 0x0410},  // Cyrillic capital A
      {CodePage::kKoi8R, 0xE1, 0x0410},
      {CodePage::kKoi8U, 0xA4, 0x0454},  // Ukrainian ie, not a box piece as in koi8-r
      {CodePage::kKoi8R, 0xA4, 0x2553},
      {CodePage::k1255, 0xE0, 0x05D0},  // Hebrew alef: iconv holds letters back in 1255
      {CodePage::k1258, 0xC3, 0x0102},  //   and 1258, which compose accents
      {CodePage::k1251, 0x98, 0},       // undefined
      {CodePage::kIso8859_1, 0x85, 0},  // a C1 control character
      {CodePage::kIso8859_5, 0xB0, 0x0410},
      {CodePage::kIso8859_15, 0xA4, 0x20AC},  // euro
  };
  for (const auto& c : cases) {
    // The code is kept as an int and narrowed only for the call: streamed as a std::uint8_t it
    // would print as a character, not a number.
    EXPECT_EQ(text::CodePageToUnicode(c.page, static_cast<std::uint8_t>(c.code)), c.want)
        << text::NameOfCodePage(c.page) << " code " << c.code;
  }
}

TEST(CodePages, EveryCharacterOfAPageFindsItsCode) {
  for (const auto& page : text::kCodePages) {
    // Counts the codes that hold a character. The floor below is 127: codes 1-31 and 127 make 32,
    // and 0x20-0x7E make 95.
    int characters = 0;
    for (int code = 1; code < 256; ++code) {
      const std::uint32_t cp = text::CodePageToUnicode(page.page, static_cast<std::uint8_t>(code));
      if (cp == 0) continue;
      ++characters;
      const auto back = text::UnicodeToCodePage(page.page, cp);
      ASSERT_TRUE(back) << page.name << " code " << code;
      // Compares characters, not codes, so a page that held one character at two codes would still
      // pass.
      EXPECT_EQ(text::CodePageToUnicode(page.page, *back), cp) << page.name << " code " << code;
    }
    // Every page has the PC symbols and printable ASCII at least.
    EXPECT_GE(characters, 32 + 95) << page.name;
    // 0 marks an undefined code, so it must not map back to one.
    EXPECT_FALSE(text::UnicodeToCodePage(page.page, 0)) << page.name;
  }
}

TEST(Utf8, DecodesWellFormedAndRefusesMalformedSequences) {
  struct Case {
    const char* name;
    std::string bytes;
    std::optional<std::uint32_t> want;
    std::size_t after;  // where the next sequence starts
  };
  // Refused input still moves the position on. F4 90 80 80 would be 0x110000, one past the limit,
  // and is stepped over whole; C3 before "A" costs one byte, so the "A" is read next. Literals are
  // split before "A" because a hex escape would take it as another digit.
  const Case cases[] = {
      {"ascii", "A", 0x41, 1},
      {"two bytes", "\xC3\xA9", 0xE9, 2},
      {"three bytes", "\xE2\x95\x90", 0x2550, 3},
      {"four bytes", "\xF0\x9F\x98\x80", 0x1F600, 4},
      {"highest", "\xF4\x8F\xBF\xBF", 0x10FFFF, 4},
      {"above U+10FFFF", "\xF4\x90\x80\x80", std::nullopt, 4},
      {"overlong slash", "\xC0\xAF", std::nullopt, 2},
      {"overlong three bytes", "\xE0\x80\x80", std::nullopt, 3},
      {"surrogate", "\xED\xA0\x80", std::nullopt, 3},
      {"stray continuation",
       "\x80"
       "A",
       std::nullopt, 1},
      {"five-byte lead", "\xF8\x88\x80\x80\x80", std::nullopt, 1},
      {"cut short", "\xE2\x95", std::nullopt, 2},
      {"cut by a new lead",
       "\xC3"
       "A",
       std::nullopt, 1},
  };
  for (const auto& c : cases) {
    std::size_t at = 0;
    EXPECT_EQ(text::DecodeUtf8(c.bytes, at), c.want) << c.name;
    EXPECT_EQ(at, c.after) << c.name;
  }
}

}  // namespace

// Names reach terminals, title bars and pages through one escaper: UTF-8 as it is, control
// characters and bytes of no sequence as \xNN.
TEST(Shown, KeepsUtf8AndEscapesControlsAndStrayBytes) {
  EXPECT_EQ(text::Shown("\xD0\x96 \xC2\xA0ok"), "\xD0\x96 \xC2\xA0ok");
  EXPECT_EQ(text::Shown("a\x1b[2Jb\tc\x7f"), "a\\x1b[2Jb\\x09c\\x7f");
  // C2 9B is well-formed, yet it encodes the control character U+009B, so both its bytes are
  // escaped. C2 A0 above, the first character after that control range, is kept.
  EXPECT_EQ(text::Shown("\xC2\x9b"
                        "31m"),
            "\\xc2\\x9b31m");                             // CSI in UTF-8
  EXPECT_EQ(text::Shown("\xE2\x82"), "\\xe2\\x82");       // cut short
  EXPECT_EQ(text::Shown("\xC0\xAF"), "\\xc0\\xaf");       // overlong
  EXPECT_EQ(text::Shown("bad\xFFname"), "bad\\xffname");  // no sequence at all
}

TEST(Utf8, AppendedSequencesDecodeBack) {
  // The values stand on both sides of each change of length: 0x7F and 0x80, 0x7FF and 0x800,
  // 0xFFFD and 0x10000.
  for (const std::uint32_t cp : {0x41u, 0x7Fu, 0x80u, 0x416u, 0x7FFu, 0x800u, 0x2302u, 0xFFFDu,
                                 0x10000u, 0x1F600u, 0x10FFFFu}) {
    std::string bytes;
    text::AppendUtf8(bytes, cp);
    std::size_t at = 0;
    EXPECT_EQ(text::DecodeUtf8(bytes, at), cp) << std::hex << cp;
    EXPECT_EQ(at, bytes.size()) << std::hex << cp;
  }
}

// Compares each pair both ways and each name with itself, which must not be less. Ties are broken,
// so distinct names never count as equal: "f02" precedes "f2". Case decides last: "lat2-vga8"
// precedes "Lat2-VGA16" because 8 is below 16.
TEST(NaturalOrder, CaseAsideNumbersByValueAndATotalOrder) {
  const std::vector<std::string> sorted = {
      "6x13.fnt", "6x13B.fnt", "10x20.fnt", "cp437-8x8.fnt", "cp437-8x14.fnt", "cp437-8x16.fnt",
      "f02",      "f2",        "f10",       "Lat2-VGA8",     "lat2-vga8",      "Lat2-VGA16",
      "Lat15",    "z"};
  for (std::size_t i = 0; i < sorted.size(); ++i) {
    for (std::size_t j = 0; j < sorted.size(); ++j) {
      EXPECT_EQ(text::NaturalLess(sorted[i], sorted[j]), i < j) << sorted[i] << " " << sorted[j];
    }
  }
}

TEST(SampleText, EachPageWritesItsOwnScriptInItsOwnBytes) {
  struct Case {
    text::CodePage page;
    std::uint32_t letter;  // a letter of the script's pangram the sample must hold
  };
  const Case cases[] = {
      {text::CodePage::k437, 'q'},      {text::CodePage::k866, 0x0451},         // ё
      {text::CodePage::kKoi8R, 0x0436}, {text::CodePage::k1251, 0x0436},        // ж
      {text::CodePage::k737, 0x03C8},   {text::CodePage::k862, 0x05E9},         // ψ, ש
      {text::CodePage::k1256, 0x0634},  {text::CodePage::kIso8859_11, 0x0E2A},  // ش, ส
      {text::CodePage::k852, 0x016F},  // a Latin page adds its own letters: ů
  };
  for (const Case& c : cases) {
    const std::string sample = text::SampleText(c.page);
    // The sample is in the page's bytes, so the letter is converted before the search: U+0436 is
    // 0xD6 in koi8-r but 0xE6 in 1251.
    const auto code = text::UnicodeToCodePage(c.page, c.letter);
    // Must stop the test here, as the next check dereferences the optional.
    ASSERT_TRUE(code) << text::NameOfCodePage(c.page);
    EXPECT_NE(sample.find(static_cast<char>(*code)), std::string::npos)
        << text::NameOfCodePage(c.page) << ": " << sample;
    EXPECT_EQ(sample.find('\0'), std::string::npos);
  }
}
