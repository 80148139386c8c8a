/*
 * Works out which paths the program loads its font and lists its folders from. Nothing is cached:
 * a later call may answer differently once a folder appears or goes. Paths are joined as plain
 * strings, so a folder must end in '/' before a name is added.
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
  // "/usr/bin/fontpeek" gives "/usr/bin/../share/fontpeek/"; the ".." stays in the path.
  return executablePath.substr(0, slash + 1) + "../share/fontpeek/";
}

std::string StartupFontPath(const std::string& installedData) {
  if (installedData.empty() || platform::Exists(kStartupFont)) return kStartupFont;
  return installedData + kStartupFont;
}

FontListing ChooseListing(const FontFolders& folders) {
  auto withSlash = [](const std::string& folder) {
    // back() needs a non-empty string, which both uses check first.
    return folder.back() == '/' ? folder : folder + '/';
  };
  if (!folders.named.empty()) return {withSlash(folders.named), true};
  if (platform::IsDirectory(kFontDirectory)) return {kFontDirectory, false};
  if (!folders.userFonts.empty() && platform::IsDirectory(folders.userFonts)) {
    return {withSlash(folders.userFonts), true};
  }
  if (folders.installedData.empty()) return {kFontDirectory, false};
  return {folders.installedData + kFontDirectory, true};
}

std::string FontDirectory(const FontFolders& folders) { return ChooseListing(folders).directory; }

}  // namespace app
