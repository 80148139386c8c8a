#pragma once

// The inputs of a run: the paths named, and the regular files under the folders named.

#include <sys/types.h>

#include <compare>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "cli/front.h"

namespace cli {

// A file as the system knows it, whatever path or link leads to it.
struct FileId {
  dev_t device = 0;
  ino_t inode = 0;
  auto operator<=>(const FileId&) const = default;
};

// The file at path, through links (or, with follow false, the link itself); none when it is
// not there.
std::optional<FileId> FileIdOf(const std::string& path, bool follow = true);

struct Input {
  std::string path;
  bool named = false;  // given as it is, not found in a folder
};

// A line about a path that is not read as a file, or is read another way than it looks.
struct InputNote {
  enum Kind {
    kFollowed,  // a link to a folder, walked
    kSkipped,   // a folder or path under a named folder that is not read; the rest is
    kRefused,   // a named folder that is not read at all
  };
  Kind kind = kSkipped;
  std::string path;
  std::string what;  // "a link to a folder, followed", "cannot be listed: Permission denied"
};

struct Inputs {
  std::vector<Input> files;
  std::vector<InputNote> notes;  // in the order they were met
  std::set<FileId> ids;          // the files of every input, to keep writes off them
};

// The inputs that paths name, in order. A folder stands for the regular files under it, at any
// depth, sorted by path byte by byte, but its folder of facts (fontlib/facts.h); links to files
// count as the files, links to folders are followed, and a folder met again (a loop, or two links
// to it) is not walked twice. The output folder is never walked; as a named input it is refused. A
// subfolder that cannot be listed and a path longer than the system takes are noted and passed
// over. One file reached by two paths is one input, under the first (named when either path is).
// Any other path is taken as it is (the reader refuses what is no regular file).
Inputs ExpandInputs(const std::vector<std::string>& paths, const std::string& outputDir);

// "followed PATH: WHAT" or "skipped PATH: WHAT", the line of a note that is no refusal.
std::string NoteLine(const InputNote& note);
// Each note of inputs, as both tools give it: a refused folder counted as refused (the run then
// fails), the others told by their lines.
void TellNotes(const Inputs& inputs, Tally& tally, const Lines& lines);

}  // namespace cli
