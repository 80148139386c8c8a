#pragma once

#include <string>
#include <vector>

namespace fontimport {

struct Input {
  std::string path;
  std::string error;  // why a folder could not be listed whole; then path names the folder
};

// The inputs that paths name, in order: a folder stands for the regular files under it, at any
// depth, sorted by path byte by byte; links to folders are not followed, so a link loop
// cannot make it endless. Any other path is taken as it is (the reader refuses what is no
// regular file).
std::vector<Input> ExpandInputs(const std::vector<std::string>& paths);

}  // namespace fontimport
