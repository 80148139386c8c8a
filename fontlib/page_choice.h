#pragma once

// Which code page a font that names its characters goes to under --codepage auto.
//
// A font's letters are its characters outside ASCII that are letters of a script (not forms of
// other letters, such as Arabic presentation forms), on glyphs that show no ASCII character and
// letters of no other script: so the Cyrillic and Greek letters that console fonts name on
// their Latin glyphs are not taken for Cyrillic or Greek. The scripts the font writes are those
// it has at least kScriptLetters letters of, and a fifth of its letters or more: fewer (a π, a μ)
// are symbols borrowed, and a font of every script writes none of them in particular.

#include <optional>
#include <string>
#include <vector>

#include "fontlib/font.h"
#include "text/code_pages.h"

namespace fontlib {

inline constexpr int kScriptLetters = 16;

struct PageChoice {
  std::optional<text::CodePage> page;  // none: the font keeps its own order
  std::string why;                     // then why, for the written line
};

// The page for a font that names its characters:
// - none, when a quarter or more of its letters are of scripts no known page has a letter of
//   ("its Georgian letters are in no code page known here"), or when no known page has any of
//   its characters and some of them are more than private use;
// - else the page that holds the font in its own order (InPageOrder), the one its name says
//   (namedPage) first among several; then a page the font and
//   fills show whole, the one of the most codes first (ties as below); then the one that shows the
//   most letters of the script the fewest pages have, then of the next script, and so on; then the
//   most codes with glyphs of the font or the fills; then the page the font's charset declares,
//   then 437; then the fewest codes left blank; then the first in kCodePages.
PageChoice ChooseCodePage(const SourceFont& font, const std::vector<SourceFont>& fills = {});

// A font of a family: fonts of one folder and one charset whose file names differ only by a
// weight or slant (FamilyOfName), each of them one that ChoosesItsPage.
struct FamilyFont {
  const SourceFont* font;
  std::string style;  // FamilyOfName's
};

// The page for every font of a family, so that its regular, bold and oblique fonts compare code
// for code: ChooseCodePage of their glyphs together; none where the family has one style, where
// its fonts would each go to one page alone anyway, or where together they keep their order.
std::optional<text::CodePage> ChooseFamilyPage(const std::vector<FamilyFont>& family);

// Whether --codepage auto leaves the font's page to ChooseCodePage: a font that names its
// characters, neither a container's nor one that says its page itself.
bool ChoosesItsPage(const SourceFont& font, std::optional<int> containerPage);

// One output of a font: its glyphs mapped to a page, or kept in the order they come in.
struct PagePlan {
  std::optional<text::CodePage> page;  // the page written in; none: no known page
  bool keptInOrder = false;            // the glyphs as they come (a container's, or no names)
  // Why a font that names its characters keeps its order; for one mapped, why to that page ("the
  // page of its family ...") where it is not the font's own choice.
  std::string why;
};

// The pages a font goes to: asked lists the pages (none: the font's own order) that
// --codepage gave, empty for auto. A font that names no characters keeps its order. Under auto a
// container's font keeps its container's page, another goes to ChooseCodePage's page (or keeps
// its order, saying why); a page asked is its own order for a container's font of that page, and
// own is the container's page, a charset's page, or the glyphs as they are.
std::vector<PagePlan> PlanPages(const SourceFont& font, std::optional<int> containerPage,
                                const std::vector<std::optional<text::CodePage>>& asked,
                                const std::vector<SourceFont>& fills = {});

struct OtherPage {
  text::CodePage page;
  int letters = 0;     // of the script that `page` lacks, that the other page shows
  std::string script;  // its name, as Unicode names scripts ("Greek")
};

// The known page that shows the most letters of a script the font writes (kScriptLetters or
// more of its letters) that `page` shows none of; none when `page` shows some of each.
std::optional<OtherPage> PageForScriptLacking(const SourceFont& font, text::CodePage page);

// Names the glyphs of a font held in `page`'s code order (a container's): code c shows the
// page's character of c, for codes 1-255 that have one.
void NameByCodePage(SourceFont& font, text::CodePage page);

}  // namespace fontlib
