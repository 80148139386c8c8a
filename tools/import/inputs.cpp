/*
 * Turns the paths into one flat list of inputs in the order given, walking and sorting each
 * folder, with a folder that cannot be walked to its end standing as a single entry.
 */
#include "tools/import/inputs.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

namespace fontimport {

std::vector<Input> ExpandInputs(const std::vector<std::string>& paths) {
  namespace fs = std::filesystem;
  std::vector<Input> out;
  for (const auto& path : paths) {
    std::error_code error;
    if (!fs::is_directory(fs::symlink_status(path, error)) &&
        !fs::is_directory(fs::status(path, error))) {
      out.push_back({path, {}});
      continue;
    }
    std::vector<std::string> files;
    fs::recursive_directory_iterator it(path, fs::directory_options::none, error);
    for (; !error && it != fs::recursive_directory_iterator(); it.increment(error)) {
      // Kept apart from error, so a link that leads nowhere is just left out and does not end the
      // walk.
      std::error_code statusError;
      // A link to a regular file counts; a link to a folder is not entered.
      if (fs::is_regular_file(it->status(statusError))) files.push_back(it->path().string());
    }
    if (error) {
      // The files found before the failure are dropped, so a folder is never taken in part.
      out.push_back({path, "the folder cannot be listed whole: " + error.message()});
      continue;
    }
    std::sort(files.begin(), files.end());
    for (auto& file : files) out.push_back({std::move(file), {}});
  }
  return out;
}

}  // namespace fontimport
