#include "tools/export/sheet.h"

#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "fontlib/characters.h"
#include "text/order.h"
#include "text/utf8.h"

namespace sheet {

namespace {

// Both kinds of quote are escaped, so the result fits in a quoted attribute as well as in text.
// Other bytes pass unchanged.
std::string Html(const std::string& text) {
  std::string out;
  for (char c : text) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      case '\'': out += "&#39;"; break;
      default: out += c;
    }
  }
  return out;
}

// A relative URL of path: every byte but the unreserved ones and "/" as %XX.
std::string Url(const std::string& path) {
  std::string out;
  // Room for "%", two hex digits and the closing zero.
  char escaped[4];
  for (char c : path) {
    // Where char is signed, a byte such as 0xE9 would widen to a negative int and print as
    // FFFFFFE9; unsigned it gives "%E9".
    const auto u = static_cast<unsigned char>(c);
    const bool plain = (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9') ||
                       u == '-' || u == '.' || u == '_' || u == '~' || u == '/';
    if (plain) {
      out += c;
    } else {
      std::snprintf(escaped, sizeof escaped, "%%%02X", u);
      out += escaped;
    }
  }
  return out;
}

std::string Px(int pixels) { return std::to_string(pixels) + "px"; }

// An image of picture at a whole multiple of its size, pixels kept square; lazy ones load as
// they come near the view, their sizes given so that nothing moves when they do.
std::string Img(const Picture& picture, int times, const std::string& alt, bool lazy,
                const std::string& attributes = {}) {
  return "<img src=\"" + Url(picture.path) + "\" width=\"" + std::to_string(picture.width * times) +
         "\" height=\"" + std::to_string(picture.height * times) + "\" alt=\"" + Html(alt) + "\"" +
         (lazy ? " loading=\"lazy\"" : "") + attributes + ">";
}

// The facts a card says of a font: "8x16, code page 866, PSF2"; its page says in full why a
// page was taken.
std::string FactsLine(const SheetEntry& entry, bool full = false) {
  const FontFacts& facts = entry.facts;
  const std::string size =
      facts.size == facts.cell ? facts.size : facts.size + " (cell " + facts.cell + ")";
  const std::string page =
      full ? facts.pageSaid : PageWords(facts.page) + (facts.pageTaken ? " (taken)" : "");
  return size + ", " + page + ", " + facts.form;
}

// What the filter box matches of a font: its name, its facts, and every name a user may type
// for its page.
std::string FilterWords(const SheetEntry& entry) {
  const std::string words = entry.name + " " + FactsLine(entry);
  if (!entry.facts.page) return words;
  const std::string page(text::NameOfCodePage(*entry.facts.page));
  if (page.find_first_not_of("0123456789") == std::string::npos) {
    return words + " cp" + page + " ibm" + page;
  }
  if (page.rfind("iso", 0) == 0) return words + " iso-" + page.substr(3);
  return words;
}

std::string PageValue(const std::optional<text::CodePage>& page) {
  return page ? std::string(text::NameOfCodePage(*page)) : "own";
}

// "866 (12)": each value of a chooser with its count of fonts, in order.
std::string Options(const std::map<std::string, std::pair<std::string, int>>& counts,
                    std::vector<std::string> order) {
  std::string out;
  for (const std::string& value : order) {
    const auto& [label, count] = counts.at(value);
    out += "<option value=\"" + Html(value) + "\">" + Html(label) + " (" + std::to_string(count) +
           ")</option>";
  }
  return out;
}

// The choosers of a page and of a size.
std::string Choosers(const std::vector<SheetEntry>& entries) {
  std::map<std::string, std::pair<std::string, int>> pages, sizes;
  std::vector<std::string> pageOrder, sizeOrder;
  for (const auto& page : text::kCodePages) pageOrder.emplace_back(page.name);
  pageOrder.emplace_back("own");
  for (const SheetEntry& entry : entries) {
    auto& page = pages[PageValue(entry.facts.page)];
    page = {PageWords(entry.facts.page), page.second + 1};
    auto& size = sizes[entry.facts.size];
    if (size.second++ == 0) sizeOrder.push_back(entry.facts.size);
    size.first = entry.facts.size;
  }
  std::erase_if(pageOrder, [&](const std::string& value) { return !pages.count(value); });
  std::sort(sizeOrder.begin(), sizeOrder.end(), text::NaturalLess);
  const std::string all = std::to_string(entries.size());
  return "<label>Page <select id=\"page\"><option value=\"\">every page (" + all + ")</option>" +
         Options(pages, pageOrder) + "</select></label> <label>Size <select id=\"size\">" +
         "<option value=\"\">every size (" + all + ")</option>" + Options(sizes, sizeOrder) +
         "</select></label>";
}

// The chart of entry at `times` its size without its caption, which says what the page says
// already: only the labels and glyphs show; link around it unless empty.
std::string Chart(const SheetEntry& entry, int times, bool lazy, const std::string& link,
                  const std::string& id = {}) {
  return "<div class=\"chart\"" + (id.empty() ? "" : " id=\"" + id + "\"") +
         " style=\"width:" + Px(entry.bodyWidth * times) +
         ";height:" + Px((entry.chart.height - entry.bodyTop) * times) + "\">" + link +
         Img(entry.chart, times, "the chart of " + entry.name, lazy,
             " style=\"margin-top:" + Px(-entry.bodyTop * times) + "\"") +
         (link.empty() ? "" : "</a>") + "</div>";
}

std::string Card(const SheetEntry& entry, int scale) {
  const std::string link = "<a href=\"" + Url(entry.fontPage) + "\">";
  const int lineHeight = entry.lineHeight * scale;
  const std::string chart = Chart(entry, scale, true, link);
  const std::string sample = "<div class=\"sample\" style=\"height:" + Px(lineHeight) + "\">" +
                             Img(entry.sample, scale, entry.sampleText, true) + "</div>";
  return "<li data-find=\"" + Html(FilterWords(entry)) + "\" data-page=\"" +
         Html(PageValue(entry.facts.page)) + "\" data-size=\"" + Html(entry.facts.size) + "\">" +
         "<h2 title=\"" + Html(entry.name) + "\">" + link + Html(entry.name) + "</a></h2><p>" +
         Html(FactsLine(entry)) + "</p>" + chart + sample + "</li>\n";
}

// Keeps, as the user types or chooses, the cards that match every word of the box in their
// name, page, size or form (case aside) and the page and size chosen; counts them.
constexpr const char* kScript = R"(
const filter = document.getElementById('filter');
const pageChooser = document.getElementById('page');
const sizeChooser = document.getElementById('size');
const shown = document.getElementById('shown');
const cards = [...document.querySelectorAll('#fonts > li')];
const words = cards.map(card => card.dataset.find.toLowerCase());
function apply() {
  const wanted = filter.value.toLowerCase().split(/\s+/).filter(word => word);
  const page = pageChooser.value, size = sizeChooser.value;
  let count = 0;
  cards.forEach((card, i) => {
    const show = (!page || card.dataset.page === page) && (!size || card.dataset.size === size) &&
        wanted.every(word => words[i].includes(word));
    if (card.hidden === show) card.hidden = !show;
    if (show) ++count;
  });
  shown.textContent = count;
}
for (const control of [filter, pageChooser, sizeChooser]) control.addEventListener('input', apply);
// Coming back from a font's page, the browser may have kept what was typed.
window.addEventListener('pageshow', apply);
)";

constexpr const char* kStyle =
    // Whole pixel heights everywhere, so that every picture lands on whole pixels.
    "body { background: #000; color: #aaa; font: 16px/20px monospace; margin: 8px; }\n"
    "h1 { font-size: 24px; line-height: 32px; margin: 0 0 8px 0; color: #fff; }\n"
    "h2 { font-size: 16px; line-height: 20px; margin: 16px 0 4px 0; color: #fff; }\n"
    "a { color: inherit; }\n"
    "input, select { font: inherit; height: 24px; box-sizing: border-box; }\n"
    "img { display: block; image-rendering: pixelated; }\n"
    ".chart { overflow: hidden; }\n"
    ".chart a { display: block; }\n"
    "p { margin: 0 0 8px 0; }\n";

std::string Head(const std::string& title, const std::string& style) {
  return "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n<title>" +
         Html(title) + "</title>\n<style>\n" + kStyle + style + "</style>\n</head>\n<body>\n";
}

std::string NotShownHtml(const std::vector<NotShown>& notShown) {
  std::string out = "<section id=\"missing\"><h2>Not shown: " + std::to_string(notShown.size()) +
                    (notShown.size() == 1 ? " file" : " files") + "</h2>\n<ul>\n";
  for (const NotShown& file : notShown) {
    out += "<li><b>" + Html(file.name) + "</b>: " + Html(file.why) + "</li>\n";
  }
  return out + "</ul></section>\n";
}

// What a code shows, as two table cells: each character as U+XXXX and itself, and their names.
std::string CharacterCells(const std::vector<std::uint32_t>& characters, bool own) {
  if (characters.empty()) {
    return std::string("<td><td>") + (own ? "the font's own glyph" : "no character");
  }
  std::string numbers, names;
  char number[16];
  for (std::uint32_t cp : characters) {
    std::snprintf(number, sizeof number, "U+%04X", static_cast<unsigned>(cp));
    std::string character;
    text::AppendUtf8(character, cp);
    const std::string name = fontlib::CharacterName(cp);
    if (!numbers.empty()) numbers += ", ", names += ", ";
    numbers += std::string(number) + " <span class=\"c\">" + Html(character) + "</span>";
    names += Html(name.empty() ? std::string("(no name)") : name);
  }
  return "<td>" + numbers + "<td>" + names;
}

}  // namespace

std::string PageWords(const std::optional<text::CodePage>& page) {
  fontlib::FontFacts facts;
  facts.page = page;
  return fontlib::PageSaid(facts);
}

std::string SheetHtml(const std::string& title, const std::vector<SheetEntry>& entries,
                      const std::vector<NotShown>& notShown, int scale) {
  int cardWidth = 0;
  for (const SheetEntry& entry : entries) cardWidth = std::max(cardWidth, entry.bodyWidth * scale);
  const std::string style =
      "#fonts { list-style: none; padding: 0; margin: 0; display: grid; gap: 8px 16px;"
      " grid-template-columns: repeat(auto-fill, minmax(" +
      Px(std::max(cardWidth, 1)) +
      ", 1fr)); }\n"
      "#fonts > li { min-width: 0; }\n"
      "#fonts > li[hidden] { display: none; }\n"
      // A line for every name (the whole of it on the font's page) and two for its facts, so
      // that the charts of a row line up.
      "#fonts h2 { margin: 0; white-space: nowrap; overflow: hidden; text-overflow: ellipsis; }\n"
      "#fonts p { margin: 0 0 4px 0; height: 40px; overflow: hidden; }\n"
      ".sample { overflow: hidden; }\n"
      ".sample { margin-top: 4px; }\n";
  const std::string count = std::to_string(entries.size());
  std::string out = Head(title, style) + "<h1>" + Html(title) + "</h1>\n<p><label>Filter " +
                    "<input id=\"filter\" type=\"search\" autofocus></label> " + Choosers(entries) +
                    " <span id=\"shown\">" + count + "</span> of " + count +
                    " fonts</p>\n<ul id=\"fonts\">\n";
  for (const SheetEntry& entry : entries) out += Card(entry, scale);
  out += "</ul>\n";
  if (!notShown.empty()) out += NotShownHtml(notShown);
  return out + "<script>" + kScript + "</script>\n</body>\n</html>\n";
}

CodeTable CodeTableOf(const FontFacts& facts, const fontlib::ChartLayout& layout) {
  CodeTable table;
  // The glyph of a code is cut from the chart at 2x, at its column's left and its row's top.
  for (int i = 0; i < 16; ++i) {
    table.style += ".x" + std::to_string(i) +
                   " i { background-position-x: " + Px(-2 * layout.GlyphX(i)) + "; }\n.y" +
                   std::to_string(i) +
                   " i { background-position-y: " + Px(-2 * layout.GlyphY(16 * i)) + "; }\n";
  }
  char code[8];
  for (int c = 0; c < 256; ++c) {
    std::snprintf(code, sizeof code, "%02X", c);
    const auto at = static_cast<std::size_t>(c);
    // Cells and rows end where the next begin.
    table.rows += "<tr id=\"c" + std::string(code) + "\" class=\"x" + std::to_string(c % 16) +
                  " y" + std::to_string(c / 16) + "\"><td>" + code + "<td><i></i>" +
                  CharacterCells(facts.characters[at], facts.own[at]) + "\n";
  }
  return table;
}

std::string FontPageHtml(const std::string& title, const std::string& sheetPath,
                         const SheetEntry& entry, const CodeTable& codes) {
  const std::string style =
      "main { display: flex; flex-wrap: wrap; gap: 0 32px; align-items: flex-start; }\n"
      "section { flex: none; }\n"
      "table { border-collapse: collapse; }\n"
      "th { text-align: left; }\n"
      "td, th { padding: 0 16px 0 0; vertical-align: middle; }\n"
      "td i { display: block; margin: 2px 0; width: 16px; height: " +
      Px(2 * entry.lineHeight) + "; background: url(\"" + Url(entry.chart.path) +
      "\") no-repeat; background-size: " + Px(2 * entry.chart.width) + " " +
      Px(2 * entry.chart.height) +
      "; image-rendering: pixelated; }\n"
      ".c { color: #fff; }\n"
      ".sample { margin: 0 0 8px 0; }\n" +
      codes.style;
  return Head(entry.name + " - " + title, style) + "<p><a href=\"" + Url(sheetPath) + "\">" +
         Html(title) + "</a></p>\n<h1>" + Html(entry.name) + "</h1>\n<p>" +
         Html(FactsLine(entry, true)) + "</p>\n<main><section>\n" +
         Chart(entry, 3, false, "", "chart") + "\n<h2>Sample text</h2>\n" +
         Img(entry.sample, 1, entry.sampleText, false, " class=\"sample\" id=\"sample1\"") +
         Img(entry.sample, 2, entry.sampleText, false, " class=\"sample\" id=\"sample2\"") +
         "\n</section>\n<table id=\"codes\">\n<tr><th>code</th><th>glyph</th>"
         "<th>character</th><th>name</th></tr>\n" +
         codes.rows + "</table>\n</main>\n</body>\n</html>\n";
}

}  // namespace sheet
