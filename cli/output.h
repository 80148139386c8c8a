#pragma once

// Writing the import's results: all or nothing, and only what the program's own font file
// check accepts.

#include <csignal>
#include <cstdint>
#include <functional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "cli/inputs.h"

namespace cli {

// Holds the ending signals (SIGINT, SIGTERM, SIGHUP, SIGPIPE, SIGXFSZ) for its lifetime; one
// that comes meanwhile acts when it ends. A file put in place and its line, or a line alone,
// are thus never cut apart by such a signal.
class SignalsHeld {
 public:
  SignalsHeld();
  ~SignalsHeld();
  SignalsHeld(const SignalsHeld&) = delete;
  SignalsHeld& operator=(const SignalsHeld&) = delete;

 private:
  sigset_t saved_{};
};

// Whether an ending signal waits, held by a SignalsHeld: a long run that holds them polls this
// to stop where it can clear up before the signal acts.
bool EndingSignalWaits();

struct Destination {
  std::string dir;
  std::string name;      // a safe name (IsSafeName)
  bool replace = false;  // true: an existing dir/name is replaced; false: it is left alone
};

// What is at dir/name before bytes are put there: nothing, the same bytes already, a file that
// is one of inputs (by device and inode, as the name is or through its link), or something
// else.
enum class InPlace { kNothing, kSame, kInput, kOther };
InPlace WhatIsAt(const Destination& dest, const std::vector<std::uint8_t>& bytes,
                 const std::set<FileId>& inputs);

// Puts bytes at dir/name all or nothing: they are written to a temporary dot-file in dir (never
// listed by the browser), flushed, and then linked into place without replacing anything, or
// renamed over the old file when dest.replace. Whenever the process is killed, dir/name is the
// old file or the whole new one. The mode follows the umask. placed runs right after the file
// is in place with the ending signals (SIGINT, SIGTERM, SIGHUP, SIGPIPE, SIGXFSZ) held, so that
// such a signal cannot come between the two: a caller that prints the file's line there
// leaves no file without its line. Returns "" when written, else the reason without the path
// ("cannot be written: File too large"), with the system's own words for it. A caller that
// alone writes into dir (it holds a lock there) may name the temporary file, so that what a
// killed run left under that name is its to clear; else it is a fresh hidden name each time.
std::string WriteAtomically(const Destination& dest, std::string_view bytes,
                            const std::function<void()>& placed = {},
                            const std::string& temporary = {});

// Puts text as the facts of the font file dir/fontName (fontlib/facts.h) all or nothing,
// replacing older ones, the facts folder made when missing; "" when done, else why not. Facts
// that are there already, byte for byte, are left as they are.
std::string WriteFacts(const std::string& dir, const std::string& fontName, std::string_view text);

// WriteAtomically for a font file that fontlib::CheckOutput accepts; otherwise its refusal.
std::string WriteFontFile(const Destination& dest, const std::vector<std::uint8_t>& file,
                          int height, const std::function<void()>& placed = {});

}  // namespace cli
