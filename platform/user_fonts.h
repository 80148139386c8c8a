#pragma once

// The user's own collection of fonts, which fontpeek-import fills when given no folder and the
// program lists when the working directory has no fonts/ of its own.

#include <string>

namespace platform {

// fontpeek/fonts under the user's data folder: $XDG_DATA_HOME when it is an absolute path,
// else $HOME/.local/share when HOME is one (relative ones are ignored, as the XDG base
// directory rules ask). "" when neither is usable. Either argument may be null (unset).
std::string UserFontDirectory(const char* xdgDataHome, const char* home);

// The same for this process's environment.
std::string UserFontDirectory();

// Makes the folder at path and every missing folder above it (private, mode 0700, as the XDG
// rules ask of the data folder). Returns "" when path is then a folder, else the reason.
std::string MakeFolders(const std::string& path);

}  // namespace platform
