#include "fontlib/names.h"

#include <algorithm>
#include <vector>

#include "text/code_pages.h"

namespace fontlib {
namespace {

char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The length of the source ending name ends with (any case), or 0. Sets raw for a raw table's
// ending, whose height the name loses with it.
std::size_t SourceEnding(const std::string& name, bool& raw) {
  auto endsWith = [&](std::string_view ending) {
    if (name.size() <= ending.size()) return false;
    for (std::size_t i = 0; i < ending.size(); ++i) {
      if (Lower(name[name.size() - ending.size() + i]) != ending[i]) return false;
    }
    return true;
  };
  for (std::string_view ending :
       {".gz", ".psfu", ".psf", ".bdf", ".pcf", ".cpi", ".cp", ".fnt", ".fon", ".hex", ".xb"}) {
    if (endsWith(ending)) return ending.size();
  }
  raw = true;
  if (endsWith(".rom")) return 4;
  // ".f08", ".f14", ".F16" and the like.
  const std::size_t dot = name.rfind('.');
  const std::size_t digits = dot == std::string::npos ? 0 : name.size() - dot - 2;
  if (dot != std::string::npos && dot > 0 && (digits == 1 || digits == 2) &&
      Lower(name[dot + 1]) == 'f' && IsDigit(name[dot + 2]) && IsDigit(name.back())) {
    return digits + 2;
  }
  raw = false;
  return 0;
}

// The name's words: its runs of letters and digits ("4x6-ISO8859-1" -> 4x6, iso8859, 1).
std::vector<std::string> WordsOf(const std::string& name) {
  std::vector<std::string> words(1);
  for (char c : name) {
    const char lower = Lower(c);
    if (IsDigit(lower) || (lower >= 'a' && lower <= 'z')) {
      words.back() += lower;
    } else if (!words.back().empty()) {
      words.emplace_back();
    }
  }
  if (words.back().empty()) words.pop_back();
  return words;
}

// Calls found with each run of one to three words in a row, joined by "-", the runs that end
// later first and the longer of those first, until found returns true; whether it did.
template <typename Found>
bool FindRun(const std::vector<std::string>& words, const Found& found) {
  for (std::size_t end = words.size(); end-- > 0;) {
    for (std::size_t count = std::min<std::size_t>(3, end + 1); count > 0; --count) {
      std::string run = words[end + 1 - count];
      for (std::size_t i = end + 2 - count; i <= end; ++i) run += "-" + words[i];
      if (found(run)) return true;
    }
  }
  return false;
}

// Whether a word is letters ending in the number page ("coue1255" says 1255).
bool EndsInPage(const std::string& word, const std::string& page) {
  if (page.empty() || !IsDigit(page[0]) || word.size() <= page.size() || !word.ends_with(page)) {
    return false;
  }
  return std::all_of(word.begin(), word.end() - static_cast<std::ptrdiff_t>(page.size()),
                     [](char c) { return c >= 'a' && c <= 'z'; });
}

// Whether some one to three words in a row name the code page `page` ("437", "koi8-r", or a
// container's number no table here knows): "cp437", "ISO-8859-1", "koi8-r", "161", "coue1255".
bool SaysPage(const std::vector<std::string>& words, const std::string& page) {
  const auto known = text::CodePageByName(page);
  const std::string number = known ? std::string(text::NameOfCodePage(*known)) : page;
  if (std::any_of(words.begin(), words.end(),
                  [&](const std::string& word) { return EndsInPage(word, number); })) {
    return true;
  }
  return FindRun(words, [&](const std::string& run) {
    return known ? text::CodePageByName(run) == known : run == page || run == "cp" + page;
  });
}

// name less its source endings, as many as it carries; sized: a raw table's ending went.
std::string WithoutSourceEndings(std::string name, bool& sized) {
  for (;;) {
    bool raw = false;
    const std::size_t ending = SourceEnding(name, raw);
    if (ending == 0) return name;
    name.resize(name.size() - ending);
    sized = sized || raw;
  }
}

}  // namespace

std::string FileNameOf(const std::string& path) {
  const auto slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::optional<text::CodePage> PageOfName(const std::string& fileName) {
  bool sized = false;
  std::optional<text::CodePage> page;
  FindRun(WordsOf(WithoutSourceEndings(FileNameOf(fileName), sized)),
          [&](const std::string& run) { return (page = text::CodePageByName(run)).has_value(); });
  return page;
}

std::string StemOf(const std::string& path) {
  std::string name = path.substr(path.find_last_of('/') + 1);
  auto endsWith = [&name](const std::string& ending) {
    if (name.size() <= ending.size()) return false;
    for (std::size_t i = 0; i < ending.size(); ++i) {
      const char c = name[name.size() - ending.size() + i];
      if ((c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c) != ending[i]) return false;
    }
    return true;
  };
  if (endsWith(".gz")) name.resize(name.size() - 3);
  if (const std::size_t dot = name.find_last_of('.'); dot != std::string::npos && dot > 0) {
    name.resize(dot);
  }
  return name;
}

std::string OutputName(const std::string& fileName, const OutputFacts& facts) {
  bool sized = false;  // a raw table's ending went, and the size it gave with it
  std::string name = WithoutSourceEndings(fileName, sized);
  // A dot-file's output is not hidden.
  name.erase(0, name.find_first_not_of('.'));
  if (name.empty()) name = "font";
  const auto words = WordsOf(name);
  auto add = [&](const std::string& part, bool said) {
    if (!said) name += "-" + part;
  };
  const std::string size = std::to_string(facts.width) + "x" + std::to_string(facts.height);
  const std::string ownPage = facts.containerPage ? std::to_string(*facts.containerPage) : "";
  if (!facts.form.empty()) {
    add(facts.form, std::find(words.begin(), words.end(), facts.form) != words.end());
  }
  if (facts.containerPage) add(ownPage, SaysPage(words, ownPage));
  if (facts.containerPage || sized || facts.sized)
    add(size, std::find(words.begin(), words.end(), size) != words.end());
  if (!facts.mappedPage.empty() && facts.mappedPage != ownPage) {
    add(facts.mappedPage, SaysPage(words, facts.mappedPage));
  }
  return name + ".fnt";
}

bool HasRawEnding(const std::string& fileName) {
  bool raw = false;
  WithoutSourceEndings(FileNameOf(fileName), raw);
  return raw;
}

std::string FormInName(const std::string& form, bool declared) {
  if (declared || (form != "BDF" && form != "PCF")) return {};
  return form == "BDF" ? "bdf" : "pcf";
}

bool IsSafeName(const std::string& name) {
  return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos &&
         name.find('\0') == std::string::npos;
}

}  // namespace fontlib
