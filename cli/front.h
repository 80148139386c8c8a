#pragma once

// The front that fontpeek-import and fontpeek-export share: one option table and its parser,
// one line writer, one tally of what a run did with its summary and exit status, and the output
// folder made when missing. The inputs' walk (inputs.h) and the all-or-nothing writes
// (output.h) are the front's too.

#include <cstdio>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "fontlib/font.h"

namespace cli {

// One option of a tool's table.
struct Option {
  std::string_view name;  // "--codepage", "-o"
  // What its value is, as a usage error names it ("a folder", "a name"); "" for an option that
  // takes none.
  std::string_view value;
};

struct Options {
  // Each option given, by its name, with its values in order ("" each time for one without).
  std::map<std::string, std::vector<std::string>, std::less<>> given;
  std::vector<std::string> operands;  // the other words, in order
  std::string error;                  // a usage error; then the rest is incomplete

  bool Has(std::string_view name) const { return given.find(name) != given.end(); }
  // The last value given for name; none when it was not given.
  std::optional<std::string> Last(std::string_view name) const;
  // Every value given for name, in order.
  std::vector<std::string> All(std::string_view name) const;
};

// Reads the words after a tool's name by table. "--" ends the options, so that "-x" can be an
// operand after it; "-" alone is an operand. Usage errors: a word starting with "-" that the
// table lacks ("unknown option --frob"), an option that takes a value as the last word ("-o
// needs a value"), and an empty value ("-o needs a folder").
Options ParseOptions(std::span<const Option> table, std::span<const std::string> words);

// Prints the lines of a run on stdout, each whole and Shown (no control byte reaches the
// terminal, whatever a file name holds): stdout is line-buffered, and the ending
// signals are held while a line is written, so that a run killed at any moment leaves every
// line it printed whole (and, through WriteAtomically's placed, one line for every file it put
// in place).
class Lines {
 public:
  // quiet: Tell prints nothing (-q, --quiet).
  explicit Lines(bool quiet = false);
  // A line that is always printed: a refusal, the summary.
  void Print(const std::string& line) const;
  // A line that tells what went well, printed unless quiet.
  void Tell(const std::string& line) const;

 private:
  bool quiet_ = false;
};

// What a run did, counted as it goes, and its one summary line and exit status: 1 when an input
// the user named was refused or a write failed, else 0. Each count is printed as its line is.
class Tally {
 public:
  explicit Tally(const Lines& lines) : lines_(lines) {}

  void Written(const std::string& line);
  void Unchanged(const std::string& line);
  void Duplicate(const std::string& line);
  // "skipped WHAT: WHY": a file inside a folder that is no font, counted as not a font.
  void NotAFont(const std::string& what, const std::string& why);
  // "refused WHAT: WHY", counted under summary (why without what differs from input to input);
  // fails: the run ends with status 1.
  void Refused(const std::string& what, const std::string& why, const std::string& summary,
               bool fails);
  // A read's refusal of what: passed over as no font when it is one inside a folder (not
  // named), else refused, failing the run when named.
  void Refused(const std::string& what, const fontlib::ReadResult& read, bool named);
  // A failure that concerns no input, such as a folder that cannot be made: the run fails.
  void Failed() { failed_ = true; }

  // "summary: N written[, N unchanged][, N duplicates][, N not fonts], N refused[: N REASON;
  // ...][; WHERE]", the counts that are 0 but written and refused left out, and where (SetWhere)
  // when the run put or found anything there. The line stays within kLineWidth characters
  // beside the folder it names: the most common reasons are listed, the rest counted as "N for
  // other reasons" (their refused lines say each).
  std::string Summary() const;
  // Where the summary says the run's files are, and how to look at them: before, the folder at
  // path (as a shell word), after.
  void SetWhere(const std::string& before, const std::string& path, const std::string& after);
  int Status() const { return failed_ ? 1 : 0; }

 private:
  const Lines& lines_;
  int written_ = 0, unchanged_ = 0, duplicates_ = 0, notFonts_ = 0;
  std::map<std::string, int> refusals_;  // summary words -> count
  bool failed_ = false;
  std::string where_;
  std::size_t whereWords_ = 0;  // the length of where_ less its folder
};

// The longest line the tools print, beside the paths it names.
inline constexpr std::size_t kLineWidth = 160;

// Makes the folder at dir, with the folders above it, when it is missing. "" when dir is then a
// folder, else why not ("out: Permission denied", "out is not a folder").
std::string MakeOutputFolder(const std::string& dir);

// text wrapped at its spaces into lines of at most width characters (a word longer than that
// alone on its line), each begun with indent; ends with a line feed.
std::string Wrapped(std::string_view text, std::size_t width, std::string_view indent = "");

// word as a shell takes it back whole: as it is when it holds only plain characters, else in
// single quotes.
std::string ShellWord(const std::string& word);

// Prints "TOOL: WHY" and the usage on stderr; returns 2, a usage error's status.
int UsageError(std::string_view tool, const std::string& why, std::string_view usage);

// Answers at once, alike in both tools, what ends a run before its work: a usage error (status
// 2), --help or -h (help, 0) and --version ("TOOL VERSION", 0). None when the run goes on.
std::optional<int> AnswerAtOnce(const Options& options, std::string_view tool,
                                std::string_view version, std::string_view usage, void (*help)());

}  // namespace cli
