#pragma once

// Where the program finds font16rus and fonts/: in the working directory, as it always has,
// and only where those are absent, in the copy installed beside the executable. An installed
// program thus shows its Cyrillic captions and its bundled fonts from any folder, while a
// folder of one's own keeps every say over what is shown.

#include <string>

namespace app {

// The installed data of the executable at executablePath: share/fontpeek/ beside the folder
// holding it (bin/), so that a copy installed under any prefix, or unpacked anywhere, finds
// its own. Ends in '/'; empty when executablePath has no folder part.
std::string InstalledDataDirectory(const std::string& executablePath);

// The start-up font to load: "font16rus" whenever the working directory has an entry of that
// name, even one that cannot be used (it is the user's, and keeps the built-in glyphs as
// before); otherwise the installed one. installedData "" means none is installed.
std::string StartupFontPath(const std::string& installedData);

// The folder the file dialog lists, ending in '/': "fonts/" when the working directory has a
// folder of that name, even an empty one; otherwise the installed collection.
std::string FontDirectory(const std::string& installedData);

}  // namespace app
