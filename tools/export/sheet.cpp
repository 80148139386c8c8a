#include "tools/export/sheet.h"

#include <cstdio>
#include <string>
#include <vector>

namespace sheet {

namespace {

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
  char escaped[4];
  for (char c : path) {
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

// Hides, as the user types, every font whose name does not hold the filter's text, in any case.
constexpr const char* kScript = R"(
const filter = document.getElementById('filter');
const fonts = document.querySelectorAll('#fonts > li');
const shown = document.getElementById('shown');
filter.addEventListener('input', () => {
  const wanted = filter.value.toLowerCase();
  let count = 0;
  for (const font of fonts) {
    font.hidden = !font.dataset.name.toLowerCase().includes(wanted);
    if (!font.hidden) ++count;
  }
  shown.textContent = count;
});
)";

}  // namespace

std::string SheetHtml(const std::string& title, const std::vector<SheetEntry>& entries) {
  std::string out =
      "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n<title>" +
      Html(title) +
      "</title>\n<style>\n"
      // Whole pixel heights everywhere, so that every chart lands on whole pixels.
      "body { background: #000; color: #aaa; font: 16px/20px monospace; margin: 8px; }\n"
      "h1 { font-size: 24px; line-height: 32px; margin: 0 0 8px 0; }\n"
      "input { font: inherit; height: 20px; box-sizing: border-box; padding: 0 4px; }\n"
      "#fonts { list-style: none; padding: 0; margin: 0; }\n"
      "#fonts > li { margin: 0 0 16px 0; }\n"
      "#fonts h2 { font-size: 16px; color: #fff; margin: 0; }\n"
      "#fonts p { margin: 0 0 4px 0; }\n"
      "#fonts img { display: block; image-rendering: pixelated; }\n"
      "</style>\n</head>\n<body>\n<h1>" +
      Html(title) +
      "</h1>\n<p><label>Filter: <input id=\"filter\" type=\"search\" autofocus></label> <span "
      "id=\"shown\">" +
      std::to_string(entries.size()) + "</span> of " + std::to_string(entries.size()) +
      " fonts</p>\n<ul id=\"fonts\">\n";
  for (const SheetEntry& entry : entries) {
    const std::string url = Url(entry.chart);
    out += "<li data-name=\"" + Html(entry.name) + "\"><h2>" + Html(entry.name) + "</h2><p>8x" +
           std::to_string(entry.height) + ", code page " +
           Html(std::string(text::NameOfCodePage(entry.page))) + ", <a href=\"" + url +
           "\">PNG</a></p><a href=\"" + url + "\"><img src=\"" + url + "\" width=\"" +
           std::to_string(entry.width) + "\" height=\"" + std::to_string(entry.pictureHeight) +
           "\" alt=\"" + Html(entry.name) + "\"></a></li>\n";
  }
  out += "</ul>\n<script>" + std::string(kScript) + "</script>\n</body>\n</html>\n";
  return out;
}

}  // namespace sheet
