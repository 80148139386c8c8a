#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace platform {

// True when path names a regular file, or a link to one, that opens for reading. A FIFO, a
// device, a directory or a dangling link is never openable, and the test never blocks.
bool CanOpenForReading(const std::string& path);

// The length in bytes of the regular file at path; none for anything else.
std::optional<std::uint64_t> FileLength(const std::string& path);

// Up to maxBytes from the start of the regular file at path; none when it cannot be opened or
// read, or memory runs out.
std::optional<std::vector<std::uint8_t>> ReadFileStart(const std::string& path,
                                                       std::uint64_t maxBytes);

// The whole regular file at path when acceptLength accepts its length; none otherwise (missing,
// unreadable, not regular, a length refused, or a length that changed while it was read). A
// refused length costs one stat: the file is not even opened.
std::optional<std::vector<std::uint8_t>> ReadWholeFile(
    const std::string& path, const std::function<bool(std::uint64_t)>& acceptLength);

// Whether anything at all is named path (a dangling link too); links are not followed.
bool Exists(const std::string& path);

// Whether path names a directory, or a link to one.
bool IsDirectory(const std::string& path);

// The absolute path of the running program's executable, as the kernel knows it; none where
// that cannot be read.
std::optional<std::string> ExecutablePath();

// One entry of a folder as a browser lists it.
struct FolderEntry {
  std::string name;
  bool folder = false;  // a folder, or a link to one; else a regular file or a link to one
};

// The folders and regular files in folder (links followed), in the file system's order: no
// hidden entries (names starting with "."), nothing else (devices, FIFOs, sockets, dangling
// links). Empty when folder cannot be listed.
std::vector<FolderEntry> ListFolder(const std::string& folder);

// Which kinds of entry a listing may yield besides plain files.
enum FileAttribute : unsigned {
  kAttributeNormal = 0,
  kAttributeReadOnly = 1,
  kAttributeHidden = 2,  // names starting with "."
  kAttributeSystem = 4,  // anything that is neither a regular file nor a link to one
  kAttributeDirectory = 16,
  kAttributeArchive = 32,
};

// A directory listing for a pattern "dir/wildcard" (wildcards * and ?), yielding bare names in
// the file system's order. An entry is yielded only when each of its hidden, system and
// directory attributes is allowed by the filter; read-only and archive entries always are.
class DirectoryListing {
 public:
  DirectoryListing();
  ~DirectoryListing();
  DirectoryListing(const DirectoryListing&) = delete;
  DirectoryListing& operator=(const DirectoryListing&) = delete;

  // Starts a new listing and returns its first name, or "" when there is none.
  std::string First(const std::string& pattern, unsigned attributeFilter);
  // The next name of the listing, or "" once it is exhausted.
  std::string Next();

 private:
  struct State;
  std::unique_ptr<State> state_;
};

}  // namespace platform
