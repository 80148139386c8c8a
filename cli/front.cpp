#include "cli/front.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <set>
#include <tuple>
#include <vector>

#include "cli/output.h"
#include "text/utf8.h"

namespace cli {

std::optional<std::string> Options::Last(std::string_view name) const {
  const auto found = given.find(name);
  if (found == given.end() || found->second.empty()) return std::nullopt;
  return found->second.back();
}

std::vector<std::string> Options::All(std::string_view name) const {
  const auto found = given.find(name);
  return found == given.end() ? std::vector<std::string>{} : found->second;
}

Options ParseOptions(std::span<const Option> table, std::span<const std::string> words) {
  Options out;
  bool options = true;
  for (std::size_t i = 0; i < words.size(); ++i) {
    const std::string& word = words[i];
    if (!options || word == "-" || word.empty() || word[0] != '-') {
      out.operands.push_back(word);
      continue;
    }
    if (word == "--") {
      options = false;
      continue;
    }
    const auto option =
        std::find_if(table.begin(), table.end(), [&](const Option& o) { return o.name == word; });
    if (option == table.end()) {
      out.error = "unknown option " + text::Shown(word);
      return out;
    }
    std::string value;
    if (!option->value.empty()) {
      if (i + 1 >= words.size()) {
        out.error = word + " needs a value";
        return out;
      }
      value = words[++i];
      if (value.empty()) {
        out.error = word + " needs " + std::string(option->value);
        return out;
      }
    }
    out.given[word].push_back(std::move(value));
  }
  return out;
}

Lines::Lines(bool quiet) : quiet_(quiet) { std::setvbuf(stdout, nullptr, _IOLBF, 0); }

void Lines::Tell(const std::string& line) const {
  if (!quiet_) Print(line);
}

void Lines::Print(const std::string& line) const {
  const SignalsHeld held;
  std::fputs(text::Shown(line).c_str(), stdout);
  std::fputc('\n', stdout);
}

void Tally::Written(const std::string& line) {
  lines_.Tell("written " + line);
  ++written_;
}

void Tally::Unchanged(const std::string& line) {
  lines_.Tell("unchanged " + line);
  ++unchanged_;
}

void Tally::Duplicate(const std::string& line) {
  lines_.Tell("duplicate " + line);
  ++duplicates_;
}

void Tally::NotAFont(const std::string& what, const std::string& why) {
  lines_.Tell("skipped " + what + ": " + why);
  ++notFonts_;
}

void Tally::Refused(const std::string& what, const std::string& why, const std::string& summary,
                    bool fails) {
  lines_.Print("refused " + what + ": " + why);
  ++refusals_[summary];
  failed_ = failed_ || fails;
}

void Tally::Refused(const std::string& what, const fontlib::ReadResult& read, bool named) {
  if (!named && fontlib::IsNoFont(read.kind)) {
    NotAFont(what, read.error);
  } else {
    Refused(what, read.error, fontlib::SummaryOf(read), named);
  }
}

void Tally::SetWhere(const std::string& before, const std::string& path, const std::string& after) {
  where_ = before + ShellWord(path) + after;
  whereWords_ = before.size() + after.size();
}

std::string Tally::Summary() const {
  int refused = 0;
  for (const auto& [summary, count] : refusals_) refused += count;
  std::string counts = std::to_string(written_) + " written";
  for (const auto& [count, one, more] : {std::tuple{unchanged_, "unchanged", "unchanged"},
                                         std::tuple{duplicates_, "duplicate", "duplicates"},
                                         std::tuple{notFonts_, "not a font", "not fonts"}}) {
    if (count > 0) counts += ", " + std::to_string(count) + " " + (count == 1 ? one : more);
  }
  counts = "summary: " + counts + ", " + std::to_string(refused) + " refused";
  const bool put = written_ + unchanged_ + duplicates_ > 0 && !where_.empty();
  // The most common reasons that fit, listed in the order of their words, then the rest.
  std::vector<std::pair<int, std::string>> common;
  for (const auto& [summary, count] : refusals_) common.emplace_back(-count, summary);
  std::sort(common.begin(), common.end());
  auto reasonsOf = [&](std::size_t listed) {
    std::set<std::string> names;
    int left = refused;
    for (std::size_t i = 0; i < listed; ++i) {
      names.insert(common[i].second);
      left += common[i].first;
    }
    std::string reasons;
    for (const auto& name : names) {
      reasons += (reasons.empty() ? ": " : "; ") + std::to_string(refusals_.at(name)) + " " + name;
    }
    if (left > 0) {
      reasons += (reasons.empty() ? ": " : "; ") + std::to_string(left) + " for other reasons";
    }
    return reasons;
  };
  const std::size_t whereWidth = put ? 2 + whereWords_ : 0;
  std::size_t listed = common.size();
  while (listed > 0 && counts.size() + reasonsOf(listed).size() + whereWidth > kLineWidth) {
    --listed;
  }
  return counts + reasonsOf(listed) + (put ? "; " + where_ : "");
}

std::string MakeOutputFolder(const std::string& dir) {
  struct stat info {};
  if (::stat(dir.c_str(), &info) == 0) {
    return S_ISDIR(info.st_mode) ? "" : text::Shown(dir) + " is not a folder";
  }
  std::error_code error(errno, std::generic_category());
  if (errno == ENOENT) {
    error.clear();
    std::filesystem::create_directories(dir, error);
  }
  return error ? text::Shown(dir) + ": " + error.message() : "";
}

std::string Wrapped(std::string_view text, std::size_t width, std::string_view indent) {
  std::string out, line;
  for (std::size_t at = 0; at < text.size();) {
    const std::size_t space = std::min(text.find(' ', at), text.size());
    const std::string_view word = text.substr(at, space - at);
    if (!line.empty() && line.size() + 1 + word.size() > width) {
      out += line + "\n";
      line.clear();
    }
    line += line.empty() ? std::string(indent) + std::string(word) : " " + std::string(word);
    at = space + 1;
  }
  return out + line + "\n";
}

std::string ShellWord(const std::string& word) {
  const bool plain = !word.empty() && word.find_first_not_of(
                                          "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ"
                                          "0123456789_./+-,:@%=") == std::string::npos;
  if (plain) return word;
  std::string out = "'";
  for (const char c : word) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return out + "'";
}

int UsageError(std::string_view tool, const std::string& why, std::string_view usage) {
  std::fprintf(stderr, "%.*s: %s\n%.*s", static_cast<int>(tool.size()), tool.data(),
               text::Shown(why).c_str(), static_cast<int>(usage.size()), usage.data());
  return 2;
}

std::optional<int> AnswerAtOnce(const Options& options, std::string_view tool,
                                std::string_view version, std::string_view usage, void (*help)()) {
  if (!options.error.empty()) return UsageError(tool, options.error, usage);
  if (options.Has("--help") || options.Has("-h")) {
    help();
    return 0;
  }
  if (options.Has("--version")) {
    std::printf("%.*s %.*s\n", static_cast<int>(tool.size()), tool.data(),
                static_cast<int>(version.size()), version.data());
    return 0;
  }
  return std::nullopt;
}

}  // namespace cli
