/*
 * Works out where the user's fonts live from environment values and creates that folder level by
 * level. Failures come back as text, with an empty string meaning no usable directory from the
 * lookup but success from the folder maker.
 */
#include "platform/user_fonts.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace platform {
namespace {

bool IsAbsolute(const char* path) { return path != nullptr && path[0] == '/'; }

}  // namespace

std::string UserFontDirectory(const char* xdgDataHome, const char* home) {
  if (IsAbsolute(xdgDataHome)) return std::string(xdgDataHome) + "/fontpeek/fonts";
  if (IsAbsolute(home)) return std::string(home) + "/.local/share/fontpeek/fonts";
  return {};
}

std::string UserFontDirectory() {
  return UserFontDirectory(std::getenv("XDG_DATA_HOME"), std::getenv("HOME"));
}

std::string MakeFolders(const std::string& path) {
  if (path.empty()) return "no folder named";
  // Each folder from the top down, so that a reason names the first that failed.
  for (std::size_t end = path.find('/', 1);; end = path.find('/', end + 1)) {
    // For "/a/b" the passes take "/a", then "/a/b": the search starts past the root slash, and
    // npos makes substr return the whole path.
    const std::string folder = path.substr(0, end);
    struct stat info {};
    if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) {
      return folder + ": " + std::strerror(errno);
    }
    // stat follows links, so a link to a folder passes.
    if (::stat(folder.c_str(), &info) != 0) return folder + ": " + std::strerror(errno);
    if (!S_ISDIR(info.st_mode)) return folder + " is not a folder";
    if (end == std::string::npos) return {};
  }
}

}  // namespace platform
