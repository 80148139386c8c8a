#pragma once

// Where a sheet's files go and how no sheet is lost. A sheet is its page and the folder of its
// pictures and font pages beside it (page.html: page_files). A run holds a lock beside the page
// from before it reads its inputs until its page is in place, so that runs into one place take
// turns. The charts' folder is filled while the old page stays as it was: every file in it is
// named after its bytes (a name of its font, cut short, and a hash), so that no old file is
// written over, and once the new page is in place the files it does not name are removed. A
// run ended by a signal removes what it made; one killed outright leaves at most the lock, the
// page's temporary file and files in the charts' folder that the next run into that place
// clears.

#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "cli/inputs.h"

namespace exporter {

// Where a sheet goes.
struct SheetPlace {
  std::string dir;         // the folder of its page and its charts' folder
  std::string pageName;    // "page.html"
  std::string chartsName;  // "page_files"

  std::string PagePath() const { return dir + "/" + pageName; }
  std::string ChartsPath() const { return dir + "/" + chartsName; }
  // Our hidden files beside the page, which are never inputs.
  std::string LockName() const { return "." + chartsName + ".lock"; }
  std::string TemporaryName() const { return "." + pageName + ".new"; }
};

// The place of the page at pagePath: its folder, and the charts' folder named after it less
// ".html" or ".htm".
SheetPlace PlaceOf(const std::string& pagePath);

// The lock of a place, held from the constructor (which waits for another run's, saying so
// once on stderr, unless an ending signal comes) to the destructor, which removes the lock file.
class SheetLock {
 public:
  explicit SheetLock(const SheetPlace& place);
  ~SheetLock();
  SheetLock(const SheetLock&) = delete;
  SheetLock& operator=(const SheetLock&) = delete;

  bool Held() const { return fd_ >= 0; }
  // Why it is not held: the system's words, or "interrupted".
  const std::string& Error() const { return error_; }

 private:
  std::string path_;
  int fd_ = -1;
  std::string error_;
};

// The name of a file of the charts' folder: stem (its characters other than letters, digits,
// "-" and "_" as "_", at most 40 bytes), a hash of bytes in 16 hex digits, and ending.
std::string DerivedName(std::string_view stem, std::string_view bytes, std::string_view ending);

// The charts' folder of a sheet as one run fills it.
class ChartsFolder {
 public:
  // inputs: files never removed from it.
  ChartsFolder(std::string path, std::set<cli::FileId> inputs);
  // Unless Keep was called, removes the files this run wrote, and the folder if it made it.
  ~ChartsFolder();
  ChartsFolder(const ChartsFolder&) = delete;
  ChartsFolder& operator=(const ChartsFolder&) = delete;

  // Whether something is at the path, and whether it is a folder of this tool's files alone
  // (a killed run's, or an old sheet's): only files named as DerivedName names them.
  bool Exists() const;
  bool OnlyOurs() const;
  // Makes the folder where none is (force: where something other than a folder is); "" when
  // it is there to fill, else why not.
  std::string Open(bool force);
  // Puts bytes under DerivedName(stem, bytes, ending) unless that file holds them already;
  // the name, or none with the reason in error.
  std::optional<std::string> Put(std::string_view stem, std::string_view ending,
                                 std::string_view bytes, std::string& error);
  // Flushes every file to the disk; "" or why not.
  std::string Sync() const;
  // Keeps the files put, and removes the other files that were there (never an input, never a
  // folder).
  void Keep();

 private:
  std::string path_;
  std::set<cli::FileId> inputs_;
  std::set<std::string> before_;  // the names there when the run began
  bool exists_ = false, folder_ = false;
  bool made_ = false, kept_ = false;
  std::set<std::string> put_;         // every name this run put, new or there already
  std::vector<std::string> written_;  // the files this run wrote
};

}  // namespace exporter
