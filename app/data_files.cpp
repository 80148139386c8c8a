/*
 * Chooses paths for the start-up font and the listed folder by asking the file system at each
 * call, so a folder created meanwhile counts at the next one.
 */
#include "app/data_files.h"

#include "platform/file_system.h"

namespace app {
namespace {

const std::string kStartupFont = "font16rus";
const std::string kFontDirectory = "fonts/";

}  // namespace

std::string InstalledDataDirectory(const std::string& executablePath) {
  const auto slash = executablePath.rfind('/');
  if (slash == std::string::npos) return {};
  // "/usr/bin/fontpeek" gives "/usr/bin/../share/fontpeek/"; the ".." stays in the path for the
  // file system to resolve.
  return executablePath.substr(0, slash + 1) + "../share/fontpeek/";
}

std::string StartupFontPath(const std::string& installedData) {
  if (installedData.empty() || platform::Exists(kStartupFont)) return kStartupFont;
  return installedData + kStartupFont;
}

std::string FontDirectory(const FontFolders& folders) {
  auto withSlash = [](const std::string& folder) {
    // back() needs a non-empty string, hence the empty() tests before both calls.
    return folder.back() == '/' ? folder : folder + '/';
  };
  if (!folders.named.empty()) return withSlash(folders.named);
  if (platform::IsDirectory(kFontDirectory)) return kFontDirectory;
  if (!folders.userFonts.empty() && platform::IsDirectory(folders.userFonts)) {
    return withSlash(folders.userFonts);
  }
  if (folders.installedData.empty()) return kFontDirectory;
  return folders.installedData + kFontDirectory;
}

}  // namespace app
