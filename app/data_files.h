#pragma once

// Where the program finds font16rus and the fonts it lists: in the working directory, as it
// always has, and only where those are absent, in the user's own collection of fonts and in
// the copy installed beside the executable. An installed program thus shows its Cyrillic
// captions and some fonts from any folder, while a folder of one's own keeps every say over
// what is shown; a folder named on the command line is listed whatever else there is.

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

// The places beyond the working directory that the program may list.
struct FontFolders {
  std::string installedData;  // as for StartupFontPath; "" for none
  std::string userFonts;      // the user's collection (platform/user_fonts.h); "" for none
  std::string named;          // the folder named on the command line; "" for none
};

// The folder the file dialog lists, and how.
struct FontListing {
  std::string directory;  // ending in '/'
  // The browser of a collection (dialog/browse_dialog.h), for a folder named or a collection
  // listed because the working directory has no fonts/; false: the working directory's fonts/,
  // listed and previewed as the program always has.
  bool browser = false;
};

// The named folder when there is one; otherwise "fonts/" when the working directory has a
// folder of that name, even an empty one; otherwise the user's collection when it is a folder;
// otherwise the installed collection. All but fonts/ are browsed; fonts/ never is, also where
// it is missing and there is nothing else to list (it then lists nothing, as ever).
FontListing ChooseListing(const FontFolders& folders);

// The folder of ChooseListing.
std::string FontDirectory(const FontFolders& folders);

}  // namespace app
