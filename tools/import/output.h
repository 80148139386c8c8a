#pragma once

// Writing the import's results: all or nothing, and only what the program's own font file
// check accepts.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace fontimport {

struct Destination {
  std::string dir;
  std::string name;      // a safe name (IsSafeName)
  bool replace = false;  // true: an existing dir/name is replaced; false: it is left alone
};

// Why the font file for a table of `height` rows must not be written: "" when the program's
// own check takes file as a font of that height, else an "internal error: ..., nothing written"
// line. A converter fault thus becomes a refusal, never a broken file.
std::string CheckOutput(const std::vector<std::uint8_t>& file, int height);

// Puts bytes at dir/name all or nothing: they are written to a temporary dot-file in dir (never
// listed by the browser), flushed, and then linked into place without replacing anything, or
// renamed over the old file when dest.replace. Whenever the process is killed, dir/name is the
// old file or the whole new one. The mode follows the umask. Returns "" when written, else the
// reason, with the system's own words for it.
std::string WriteAtomically(const Destination& dest, std::string_view bytes);

// WriteAtomically for a font file that CheckOutput accepts; otherwise CheckOutput's refusal.
std::string WriteFontFile(const Destination& dest, const std::vector<std::uint8_t>& file,
                          int height);

// name as it may be shown on a terminal: control bytes (C0, DEL and C1 in UTF-8) as \xNN.
std::string Printable(std::string_view name);

}  // namespace fontimport
