/*
 * Picks the code page a font's glyphs are written in by weighing its letters, script by script,
 * against the known page tables. What a page holds is answered from one shared table, built on
 * first use, that gives each character a 64-bit mask of pages. ChooseCodePage first turns away
 * fonts that no page suits, then ranks the pages and takes the highest. ChooseFamilyPage runs the
 * same choice on a merged font, and PlanPages sets it against a container's page, the font's own
 * declaration and the pages asked for.
 */
#include "fontlib/page_choice.h"

#include <unictype.h>
#include <uninorm.h>

#include <algorithm>
#include <array>
#include <bit>
#include <map>
#include <set>
#include <tuple>

namespace fontlib {
namespace {

// Every character some known page holds -> the pages that hold it, a bit each.
const std::map<std::uint32_t, std::uint64_t>& PagesHolding() {
  // The mask has one bit a page, so a 65th page would shift past the end of the 64-bit value.
  static_assert(text::kCodePages.size() <= 64);
  static const std::map<std::uint32_t, std::uint64_t> held = [] {
    std::map<std::uint32_t, std::uint64_t> out;
    for (std::size_t i = 0; i < text::kCodePages.size(); ++i) {
      // Code 0 is left out, and a code whose lookup gives 0 has no character and adds no entry.
      for (int code = 1; code < 256; ++code) {
        const auto page = text::kCodePages[i].page;
        if (auto cp = text::CodePageToUnicode(page, static_cast<std::uint8_t>(code))) {
          // The bit is the page's index in kCodePages, while Holds and Shown shift by the enum's
          // value: the enum and the table must stay in the same order.
          out[cp] |= std::uint64_t{1} << i;
        }
      }
    }
    return out;
  }();
  return held;
}

bool Holds(text::CodePage page, std::uint32_t cp) {
  const auto found = PagesHolding().find(cp);
  return found != PagesHolding().end() && (found->second >> static_cast<int>(page) & 1) != 0;
}

// The script of a letter as this file counts letters, or none: a letter outside ASCII of a
// script (not Common, not Inherited), and no compatibility form of another character.
const char* LetterScript(std::uint32_t cp) {
  if (cp < 0x80 || !uc_is_general_category(cp, UC_LETTER)) return nullptr;
  int tag = 0;
  std::array<ucs4_t, UC_DECOMPOSITION_MAX_LENGTH> parts{};
  // A canonical decomposition is allowed, so é (e plus an accent) still counts as a letter; a
  // ligature such as U+FB01 decomposes with a compatibility tag and is dropped. A negative result
  // means there is no decomposition at all.
  if (uc_decomposition(cp, &tag, parts.data()) >= 0 && tag != UC_DECOMP_CANONICAL) return nullptr;
  const uc_script_t* script = uc_script(cp);
  if (script == nullptr) return nullptr;
  const std::string_view name = script->name;
  return name == "Common" || name == "Inherited" ? nullptr : script->name;
}

// The font's letters of each script it writes.
std::map<std::string, std::vector<std::uint32_t>> ScriptsOf(const SourceFont& font) {
  // Grouped by glyph first, because whether a letter counts depends on everything else its glyph
  // names, in both maps.
  std::map<std::size_t, std::vector<std::uint32_t>> namesOf;
  for (const auto& [cp, glyph] : font.glyphOf) namesOf[glyph].push_back(cp);
  for (const auto& [cp, glyph] : font.laterGlyphsOf) namesOf[glyph].push_back(cp);
  std::map<std::string, std::vector<std::uint32_t>> scripts;
  for (const auto& [glyph, names] : namesOf) {
    // One ASCII name drops the whole glyph: a glyph naming U+0041 and U+0410 adds nothing to
    // Cyrillic.
    if (std::any_of(names.begin(), names.end(), [](std::uint32_t cp) { return cp < 0x80; })) {
      continue;
    }
    const char* only = nullptr;
    bool mixed = false;
    for (std::uint32_t cp : names) {
      if (const char* script = LetterScript(cp)) {
        // Only letters can make a glyph mixed; symbols and marks it also names have no script here
        // and are passed over.
        mixed = mixed || (only != nullptr && std::string_view(only) != script);
        only = script;
      }
    }
    if (only == nullptr || mixed) continue;
    for (std::uint32_t cp : names) {
      if (LetterScript(cp) != nullptr) scripts[only].push_back(cp);
    }
  }
  std::size_t all = 0;
  for (auto& [script, letters] : scripts) {
    // A character can come from several glyphs, once from glyphOf and again from laterGlyphsOf, so
    // duplicates go before the letters are counted.
    std::sort(letters.begin(), letters.end());
    letters.erase(std::unique(letters.begin(), letters.end()), letters.end());
    all += letters.size();
  }
  for (auto it = scripts.begin(); it != scripts.end();) {
    const std::size_t count = it->second.size();
    // With 200 letters in all, a script of 40 stays (40 * 5 = 200) and one of 39 goes (195). The
    // total is taken before any script is erased, so the outcome does not depend on the order of
    // the scripts.
    const bool writes = count >= static_cast<std::size_t>(kScriptLetters) && count * 5 >= all;
    it = writes ? ++it : scripts.erase(it);
  }
  return scripts;
}

int Shown(text::CodePage page, const std::vector<std::uint32_t>& letters) {
  return static_cast<int>(std::count_if(letters.begin(), letters.end(),
                                        [&](std::uint32_t cp) { return Holds(page, cp); }));
}

// The pages that hold each letter, a bit each.
std::vector<std::uint64_t> PagesOf(const std::vector<std::uint32_t>& letters) {
  std::vector<std::uint64_t> out;
  for (std::uint32_t cp : letters) {
    const auto found = PagesHolding().find(cp);
    // A letter in no page gets 0, which keeps one entry a letter.
    out.push_back(found == PagesHolding().end() ? 0 : found->second);
  }
  return out;
}

// The same count from masks looked up beforehand, so ranking every page costs a shift a letter and
// not a map search.
int Shown(text::CodePage page, const std::vector<std::uint64_t>& pagesOfLetters) {
  return static_cast<int>(std::count_if(
      pagesOfLetters.begin(), pagesOfLetters.end(),
      [&](std::uint64_t pages) { return (pages >> static_cast<int>(page) & 1) != 0; }));
}

// Why the font keeps its own order, or "" when a page suits it.
std::string KeepOrderWhy(const SourceFont& font,
                         const std::map<std::string, std::vector<std::uint32_t>>& scripts) {
  const auto& held = PagesHolding();
  std::size_t all = 0, unheld = 0;
  std::string names;
  for (const auto& [script, letters] : scripts) {
    all += letters.size();
    // One letter found in a page is enough for the whole script to count as held.
    if (std::none_of(letters.begin(), letters.end(),
                     [&](std::uint32_t cp) { return held.count(cp) != 0; })) {
      unheld += letters.size();
      names += (names.empty() ? "" : " and ") + script;
    }
  }
  // 40 unheld letters beside 120 held ones are a quarter (40 * 4 = 160), so the font keeps its
  // order. The test for more than 0 is needed for a font with no scripts, where 0 >= 0 would hold.
  if (unheld > 0 && unheld * 4 >= all)
    return "its " + names + " letters are in no code page known here";
  bool meaningful = false;
  for (const auto& [cp, glyph] : font.glyphOf) {
    // Any held character, an ASCII one included, ends the search: some page can show part of the
    // font.
    if (held.count(cp) != 0) return {};
    meaningful = meaningful || (cp >= 0x20 && !uc_is_general_category(cp, UC_PRIVATE_USE) &&
                                !uc_is_general_category(cp, UC_UNASSIGNED) &&
                                !uc_is_general_category(cp, UC_CONTROL));
  }
  // A font with nothing but private use, unassigned or control characters gives "" too, and so
  // still goes on to the ranking.
  return meaningful ? "its characters are in no code page known here" : "";
}

}  // namespace

PageChoice ChooseCodePage(const SourceFont& font, const std::vector<SourceFont>& fills) {
  const auto scripts = ScriptsOf(font);
  if (std::string why = KeepOrderWhy(font, scripts); !why.empty()) return {std::nullopt, why};
  // The scripts the fewest pages have letters of come first.
  std::vector<std::tuple<int, int, std::vector<std::uint64_t>>> order;
  for (const auto& [script, letters] : scripts) {
    auto pagesOfLetters = PagesOf(letters);
    std::uint64_t any = 0;
    for (std::uint64_t pages : pagesOfLetters) any |= pages;
    // Pages that have any letter of the script, then the letter count negated so that the larger
    // script sorts first among equals. A script no page holds sorts first with 0 and adds the same
    // 0 to every page's key.
    order.emplace_back(std::popcount(any), -static_cast<int>(letters.size()),
                       std::move(pagesOfLetters));
  }
  std::stable_sort(order.begin(), order.end(), [](const auto& a, const auto& b) {
    return std::tie(std::get<0>(a), std::get<1>(a)) < std::tie(std::get<0>(b), std::get<1>(b));
  });
  // True as well for a font with no scripts, such as one of ASCII alone.
  const bool common = std::all_of(order.begin(), order.end(), [](const auto& entry) {
    return std::get<0>(entry) * 2 > static_cast<int>(text::kCodePages.size());
  });
  auto rank = [&](text::CodePage page) {
    const Coverage coverage = CoverageOf(font, page, fills);
    // For a font whose scripts most pages have (Latin), a page it and the fills show whole
    // comes before letters: the one of the most codes, then the charset's, then 437.
    const bool whole = common && coverage.missing == 0;
    const int charset = font.charsetPage == page ? 1 : 0;
    const int pc = page == text::CodePage::k437 ? 1 : 0;
    // The page in the name counts only when the font already lies in that page's order; a name
    // alone moves nothing.
    const int named = coverage.inPageOrder && font.namedPage == page ? 1 : 0;
    // Keys compare from left to right, larger first. A field that does not apply is 0 and not left
    // out, so that the same position means the same thing for every page.
    std::vector<int> key = {coverage.inPageOrder ? 1 : 0, named, whole ? coverage.shown : 0,
                            whole ? charset : 0, whole ? pc : 0};
    for (const auto& entry : order) key.push_back(Shown(page, std::get<2>(entry)));
    key.push_back(coverage.shown);
    key.push_back(charset);
    key.push_back(pc);
    // Negated, since fewer missing codes must rank higher.
    key.push_back(-coverage.missing);
    return key;
  };
  text::CodePage best = text::kCodePages[0].page;
  auto bestRank = rank(best);
  for (const auto& page : text::kCodePages) {
    auto pageRank = rank(page.page);
    // Strictly greater, so a tie stays with the page earlier in kCodePages.
    if (pageRank > bestRank) {
      best = page.page;
      bestRank = std::move(pageRank);
    }
  }
  return {best, {}};
}

std::optional<text::CodePage> ChooseFamilyPage(const std::vector<FamilyFont>& family) {
  std::set<std::string> styles;
  for (const auto& member : family) styles.insert(member.style);
  if (styles.size() < 2) return std::nullopt;  // a font alone: no page to weigh twice
  // No page is a value of its own here: one member keeping its order while another gets a page
  // makes two, and the family is weighed together.
  std::set<std::optional<text::CodePage>> alone;
  for (const auto& member : family) alone.insert(ChooseCodePage(*member.font).page);
  if (alone.size() < 2) return std::nullopt;
  // One font of every glyph of the family, each character on the first member's glyph of it
  // and on the others' as later glyphs.
  SourceFont all;
  all.height = family.front().font->height;
  all.positional = false;
  all.charsetPage = family.front().font->charsetPage;
  all.namedPage = family.front().font->namedPage;
  for (const auto& member : family) {
    const SourceFont& font = *member.font;
    // Taken before the insert, this is the offset of the member's glyphs: after a first member of
    // 256 glyphs, glyph 65 of the second becomes 321.
    const std::size_t first = all.glyphs.size();
    all.glyphs.insert(all.glyphs.end(), font.glyphs.begin(), font.glyphs.end());
    for (const auto& [cp, glyph] : font.glyphOf) {
      if (!all.glyphOf.emplace(cp, first + glyph).second) {
        all.laterGlyphsOf.emplace(cp, first + glyph);
      }
    }
    for (const auto& [cp, glyph] : font.laterGlyphsOf) all.laterGlyphsOf.emplace(cp, first + glyph);
    for (const auto& [code, glyph] : font.ownGlyphAt) all.ownGlyphAt.emplace(code, first + glyph);
    // The named page survives only when all members agree on it.
    if (font.namedPage != all.namedPage) all.namedPage.reset();
  }
  return ChooseCodePage(all).page;
}

bool ChoosesItsPage(const SourceFont& font, std::optional<int> containerPage) {
  return !containerPage && !font.declared && NamesCharacters(font);
}

std::optional<OtherPage> PageForScriptLacking(const SourceFont& font, text::CodePage page) {
  std::optional<OtherPage> best;
  for (const auto& [script, letters] : ScriptsOf(font)) {
    // A script of a few letters is a symbol or two borrowed, not one the font writes.
    if (letters.size() < static_cast<std::size_t>(kScriptLetters) || Shown(page, letters) > 0) {
      continue;
    }
    for (const auto& other : text::kCodePages) {
      const int shown = Shown(other.page, letters);
      // Strictly more, so a tie keeps the script earlier by name and then the page earlier in
      // kCodePages.
      if (shown > 0 && (!best || shown > best->letters))
        best = OtherPage{other.page, shown, script};
    }
  }
  return best;
}

void NameByCodePage(SourceFont& font, text::CodePage page) {
  for (std::size_t code = 1; code < font.glyphs.size() && code < 256; ++code) {
    const std::uint32_t codePoint = text::CodePageToUnicode(page, static_cast<std::uint8_t>(code));
    // emplace leaves a character already named on its glyph, so where two codes share a character
    // the lower one keeps it.
    if (codePoint != 0) font.glyphOf.emplace(codePoint, code);
  }
}

std::vector<PagePlan> PlanPages(const SourceFont& font, std::optional<int> containerPage,
                                const std::vector<std::optional<text::CodePage>>& asked,
                                const std::vector<SourceFont>& fills) {
  // A container number that is no known page gives none, and the font is then planned as if it had
  // no container.
  const auto ownPage =
      containerPage ? text::CodePageByName(std::to_string(*containerPage)) : std::nullopt;
  // This comes before asked is looked at: without names nothing can be mapped, so pages asked for
  // do not apply.
  if (!NamesCharacters(font)) return {{std::nullopt, true, {}}};
  // The font's own order: a container's page, a charset's page, or its glyphs as they are.
  const PagePlan own = ownPage            ? PagePlan{ownPage, true, {}}
                       : font.charsetPage ? PagePlan{font.charsetPage, false, {}}
                                          : PagePlan{std::nullopt, true, "--codepage own"};
  if (asked.empty()) {
    // The order of these returns is the precedence: the container's page, then what the font
    // declares, then the choice by letters. Each gives exactly one plan, which CheckReadsBack
    // relies on.
    if (ownPage) return {own};
    // A font of ours says where it belongs.
    if (font.declared && font.declaredPage) return {{font.declaredPage, false, {}}};
    if (font.declared) return {{std::nullopt, true, "its own order, as the font says"}};
    auto choice = ChooseCodePage(font, fills);
    if (!choice.page) return {{std::nullopt, true, choice.why}};
    return {{choice.page, false, {}}};
  }
  std::vector<PagePlan> plans;
  // For a container's font of page 437, asking for 437 and 850 gives one plan kept in order and
  // one mapped. An empty entry stands for own.
  for (auto page : asked) plans.push_back(page ? PagePlan{page, ownPage == page, {}} : own);
  return plans;
}

}  // namespace fontlib
