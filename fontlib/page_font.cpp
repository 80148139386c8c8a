/*
 * Turns a font file into fonts of 256 glyphs with their facts, and checks that written bytes read
 * back as the same font. LoadFonts reads and parses the file, then LoadFont picks a page for each
 * font in it, converts the glyphs, collects the facts and refuses a result with nothing to show. A
 * failure comes back as an entry holding a refusal, so the caller gets the reason in the same list
 * as the fonts. CheckReadsBack takes bytes through the reader again and compares glyphs, and for a
 * psf the characters too.
 */
#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "fontlib/facts.h"
#include "fontlib/font.h"
#include "fontlib/names.h"
#include "fontlib/page_choice.h"
#include "fontlib/writers.h"

namespace fontlib {
namespace {

ReadResult Refused(std::string why, Refusal kind) {
  return {std::nullopt, std::move(why), kind, {}};
}

// A row is one byte, so height bytes must be readable from rows; a height of 0 is not lit.
bool Lit(const std::uint8_t* rows, int height) {
  return std::any_of(rows, rows + height, [](std::uint8_t row) { return row != 0; });
}

// The facts of one font of the file at path (of bytes fileBytes): see LoadFonts.
FontFacts FactsOfLoad(const std::string& path, const std::vector<std::uint8_t>& fileBytes,
                      const InputFont& in, const Converted& converted,
                      std::optional<text::CodePage> page) {
  // The font must be present: LoadFont returns earlier for an input without one.
  const SourceFont& source = *in.read.font;
  if (source.form == "font file") {
    // Facts read for the file itself win; the file name is used only when there are none.
    if (auto kept = ReadFacts(path, fileBytes)) return *kept;
    return FactsFromName(FileNameOf(path), source.height, page);
  }
  const auto named = PageOfName(FileNameOf(path));
  if (in.containerPage) {
    const auto own = text::CodePageByName(std::to_string(*in.containerPage));
    // Marked as kept in order, to match LoadFont, which clears the character map of a container's
    // font before converting it. The page is none when the container's number is unknown.
    return FactsOfImport(source, PagePlan{own, true, {}}, converted, path);
  }
  if (!NamesCharacters(source)) {
    FontFacts facts = FactsFromName(FileNameOf(path), source.height, page);
    facts.form = source.form;
    facts.source = path;
    TakeGeometry(source, facts);
    return facts;
  }
  // The page is picked as LoadFont picks mapTo (the name's, then the caller's, then 437), and the
  // two must stay alike, or the facts would describe another page than the glyphs were converted
  // to.
  FontFacts facts = FactsOfImport(
      source, PagePlan{named ? named : page.value_or(text::CodePage::k437), false, {}}, converted,
      path);
  facts.pageGuessed = !named && !page;
  return facts;
}

// The 256 glyphs of one font of the file at path, named after the file's stem.
Loaded LoadFont(const std::string& path, const std::vector<std::uint8_t>& fileBytes,
                const InputFont& in, std::optional<text::CodePage> page) {
  Loaded loaded;
  // Set before the first return, so that a refused font still says which file and page it came
  // from.
  loaded.what = path;
  if (in.containerPage) loaded.what += ", code page " + std::to_string(*in.containerPage);
  if (!in.read.font) {
    loaded.refusal = in.read;
    return loaded;
  }
  // A copy, because the character map may be cleared below while FactsOfLoad still reads the
  // untouched font from in.
  SourceFont source = *in.read.font;
  loaded.form = source.form;
  PageFont font;
  font.name = StemOf(path);
  const auto named = PageOfName(FileNameOf(path));
  // The name goes before the caller's page: "cp866-8x16.fnt" loaded with page 850 is mapped to
  // 866.
  text::CodePage mapTo = named.value_or(page.value_or(text::CodePage::k437));
  if (in.containerPage) {
    // A container's font is already in its own page: kept in order, labelled with it.
    if (auto own = text::CodePageByName(std::to_string(*in.containerPage))) mapTo = *own;
    source.glyphOf.clear();
    // Fonts of one container share a stem, so the page and size tell them apart: the 8x16 font of
    // page 437 in "EGA.CPI" becomes "EGA-437-8x16".
    font.name += "-" + std::to_string(*in.containerPage) + "-" + std::to_string(source.width) +
                 "x" + std::to_string(source.readHeight);
  }
  const Converted converted = Convert(source, mapTo);
  font.height = converted.height;
  font.glyphs = converted.glyphTable;
  font.facts = FactsOfLoad(path, fileBytes, in, converted, page);
  // A font whose facts give no page is still handed on with 437 here; only the facts tell that it
  // is in its own order.
  font.page = font.facts.page.value_or(text::CodePage::k437);
  // The size is checked before NothingToPlace, which reads height rows for codes up to 255 and
  // needs the full table.
  if (font.glyphs.size() != 256 * static_cast<std::size_t>(font.height)) {
    loaded.refusal =
        Refused("internal error: the font did not convert to 256 glyphs", Refusal::kDamaged);
  } else if (std::string nothing = NothingToPlace(font); !nothing.empty()) {
    loaded.refusal = Refused(std::move(nothing), Refusal::kBlank);
  } else {
    loaded.font = std::move(font);
  }
  return loaded;
}

}  // namespace

std::string PageSaid(const FontFacts& facts) {
  if (!facts.page) return "own order";
  std::string said = "code page " + std::string(text::NameOfCodePage(*facts.page));
  if (facts.pageGuessed) said += " (taken: nothing says its page; --codepage PAGE gives another)";
  return said;
}

// Empty when at least one glyph can be placed, otherwise the reason for the refusal.
std::string NothingToPlace(const PageFont& font) {
  const bool named = std::any_of(font.facts.characters.begin(), font.facts.characters.end(),
                                 [](const auto& characters) { return !characters.empty(); });
  // As the readers place glyphs: a font that names characters, only those that show one; one
  // that names none, any of its glyphs.
  for (int code = 0; code < 256; ++code) {
    if (named && font.facts.characters[static_cast<std::size_t>(code)].empty()) continue;
    if (Lit(font.Glyph(code), font.height)) return {};
  }
  if (font.facts.page) return "no glyph of it has a character of " + PageSaid(font.facts);
  return named ? "no glyph of it has a character it names" : "no glyph of it is lit";
}

std::vector<Loaded> LoadFonts(const std::string& path, std::optional<text::CodePage> page,
                              bool named) {
  std::string error;
  const auto bytes = ReadInputBytes(path, error);
  // A file that cannot be read or parsed gives a list of one refusal, not an empty list.
  if (!bytes) return {{std::nullopt, Refused(error, Refusal::kUnreadable), path, {}}};
  ReadOptions options;
  // The ending is looked for under .gz too, so "x.f16.gz" sets this as "x.f16" does.
  options.rawBySize = named || HasRawEnding(path);
  const InputRead read = ReadInput(*bytes, options);
  if (!read.error.empty()) return {{std::nullopt, Refused(read.error, read.kind), path, {}}};
  std::vector<Loaded> out;
  // Each font is loaded by itself, so one refused font of a container leaves the others usable.
  for (const InputFont& in : read.fonts) out.push_back(LoadFont(path, *bytes, in, page));
  return out;
}

// The code must be 0 to 255: the cast would wrap 256 round to 0. A code without a character gives
// 0.
std::uint32_t CharacterOf(text::CodePage page, int code) {
  // The page tables hold the PC's symbols at 1-31 and 127 themselves.
  return text::CodePageToUnicode(page, static_cast<std::uint8_t>(code));
}

}  // namespace fontlib

namespace fontlib {
namespace {

// The characters each of a positional font's first 256 glyphs names, sorted.
std::array<std::vector<std::uint32_t>, 256> SortedNames(const SourceFont& font) {
  std::array<std::vector<std::uint32_t>, 256> names;
  auto add = [&](std::uint32_t cp, std::size_t glyph) {
    // Glyphs past 255 have no code in a page font and are left out of the comparison.
    if (glyph < 256) names[glyph].push_back(cp);
  };
  for (const auto& [cp, glyph] : font.glyphOf) add(cp, glyph);
  for (const auto& [cp, glyph] : font.laterGlyphsOf) add(cp, glyph);
  for (auto& each : names) std::sort(each.begin(), each.end());
  return names;
}

}  // namespace

std::string CheckReadsBack(const PageFont& font, const std::string& form,
                           const std::vector<std::uint8_t>& bytes) {
  const ReadResult read = ReadFont(bytes);
  if (!read.font) {
    return "internal error: the " + form + " written does not read back (" + read.error + ")";
  }
  const SourceFont& back = *read.font;
  std::vector<std::uint8_t> glyphs;
  if (form == "bdf") {
    // As the import takes it.
    const auto plans = PlanPages(back, std::nullopt, {});
    SourceFont source = back;
    // With no pages asked for, PlanPages returns exactly one plan, so the first is always there.
    // Clearing the map keeps the glyphs in file order, as LoadFont does for a container's font.
    if (plans[0].keptInOrder) source.glyphOf.clear();
    glyphs = Convert(source, plans[0].page.value_or(text::CodePage::k437)).glyphTable;
  } else {
    // Fewer than 256 glyphs make a shorter table, which then fails the comparison below.
    for (std::size_t g = 0; g < 256 && g < back.glyphs.size(); ++g) {
      glyphs.insert(glyphs.end(), back.glyphs[g].begin(), back.glyphs[g].end());
    }
  }
  if (back.height != font.height || glyphs != font.glyphs) {
    return "internal error: the " + form + " written reads back as other glyphs";
  }
  if (form == "psf") {
    // Both sides are sorted, since the order in which a glyph lists its characters makes no
    // difference; the copy leaves the font's own facts alone.
    auto want = font.facts.characters;
    for (auto& each : want) std::sort(each.begin(), each.end());
    if (SortedNames(back) != want) {
      return "internal error: the psf written reads back with other characters";
    }
  }
  return {};
}

}  // namespace fontlib
