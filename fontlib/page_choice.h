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

// One output of a font: its glyphs mapped to a page, or kept in the order they come in.
struct PagePlan {
  std::optional<text::CodePage> page;  // the page written in; none: no known page
  bool keptInOrder = false;            // the glyphs as they come (a container's, or no names)
  std::string why;                     // why a font that names its characters keeps its order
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
  int letters = 0;  // of the font's letters that the page given lacks
};

// The known page that shows the most of the font's letters that `page` lacks (the first such in
// kCodePages); none when no page shows any of them.
std::optional<OtherPage> PageForLettersLacking(const SourceFont& font, text::CodePage page);

// Names the glyphs of a font held in `page`'s code order (a container's): code c shows the
// page's character of c, for codes 1-255 that have one.
void NameByCodePage(SourceFont& font, text::CodePage page);

}  // namespace fontlib
