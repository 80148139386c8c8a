#include "platform/file_system.h"

#include <dirent.h>
#include <fcntl.h>
#include <fnmatch.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <new>

namespace platform {
namespace {

// A descriptor of a regular file, opened without blocking (a FIFO swapped in after the stat
// would otherwise hang the open); closes itself.
class ReadOnlyFile {
 public:
  explicit ReadOnlyFile(const std::string& path,
                        const std::function<bool(std::uint64_t)>& acceptLength = nullptr) {
    struct stat before {};
    if (::stat(path.c_str(), &before) != 0 || !S_ISREG(before.st_mode)) return;
    if (acceptLength && !acceptLength(static_cast<std::uint64_t>(before.st_size))) return;
    fd_ = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd_ < 0) return;
    struct stat info {};
    if (::fstat(fd_, &info) != 0 || !S_ISREG(info.st_mode)) {
      ::close(fd_);
      fd_ = -1;
      return;
    }
    length_ = static_cast<std::uint64_t>(info.st_size);
  }
  ~ReadOnlyFile() {
    if (fd_ >= 0) ::close(fd_);
  }
  ReadOnlyFile(const ReadOnlyFile&) = delete;
  ReadOnlyFile& operator=(const ReadOnlyFile&) = delete;

  bool IsOpen() const { return fd_ >= 0; }
  std::uint64_t Length() const { return length_; }

  // Reads up to count bytes into buffer; returns how many arrived before the end, or none on
  // an error. A short read of a regular file means its end, so no read is spent to see 0.
  std::optional<std::size_t> Read(std::uint8_t* buffer, std::size_t count) {
    std::size_t done = 0;
    while (done < count) {
      const ssize_t got = ::read(fd_, buffer + done, count - done);
      if (got < 0) {
        if (errno == EINTR) continue;
        return std::nullopt;
      }
      if (got == 0) break;
      done += static_cast<std::size_t>(got);
      if (done < count) break;
    }
    return done;
  }

 private:
  int fd_ = -1;
  std::uint64_t length_ = 0;
};

std::optional<std::vector<std::uint8_t>> Buffer(std::uint64_t size) {
  try {
    return std::vector<std::uint8_t>(static_cast<std::size_t>(size));
  } catch (const std::bad_alloc&) {
    return std::nullopt;
  } catch (const std::length_error&) {
    return std::nullopt;
  }
}

}  // namespace

bool CanOpenForReading(const std::string& path) { return ReadOnlyFile(path).IsOpen(); }

std::optional<std::uint64_t> FileLength(const std::string& path) {
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return std::nullopt;
  return static_cast<std::uint64_t>(info.st_size);
}

std::optional<std::vector<std::uint8_t>> ReadFileStart(const std::string& path,
                                                       std::uint64_t maxBytes) {
  ReadOnlyFile file(path);
  if (!file.IsOpen()) return std::nullopt;
  // Read one byte past the stated length at most: a file that grew is still cut at maxBytes.
  const std::uint64_t want = std::min(maxBytes, file.Length());
  auto buffer = Buffer(want);
  if (!buffer) return std::nullopt;
  const auto got = file.Read(buffer->data(), buffer->size());
  if (!got) return std::nullopt;
  buffer->resize(*got);
  return buffer;
}

std::optional<std::vector<std::uint8_t>> ReadWholeFile(
    const std::string& path, const std::function<bool(std::uint64_t)>& acceptLength) {
  ReadOnlyFile file(path, acceptLength);
  if (!file.IsOpen() || !acceptLength(file.Length())) return std::nullopt;
  const std::uint64_t length = file.Length();
  // Asking for one byte more than the length tells a file that grew: a regular file returns
  // fewer bytes than asked only at its end, so one read usually settles it.
  auto buffer = Buffer(length + 1);
  if (!buffer) return std::nullopt;
  const auto got = file.Read(buffer->data(), buffer->size());
  if (!got || *got != length) return std::nullopt;
  buffer->resize(*got);
  return buffer;
}

bool Exists(const std::string& path) {
  struct stat info {};
  return ::lstat(path.c_str(), &info) == 0;
}

bool IsDirectory(const std::string& path) {
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

std::optional<std::string> ExecutablePath() {
  // The link's length is unknown beforehand: a full buffer may have cut it, so try a larger one.
  for (std::size_t size = 256; size <= 65536; size *= 4) {
    std::string path(size, '\0');
    const ssize_t got = ::readlink("/proc/self/exe", path.data(), path.size());
    if (got <= 0) return std::nullopt;
    if (static_cast<std::size_t>(got) < path.size()) {
      path.resize(static_cast<std::size_t>(got));
      return path;
    }
  }
  return std::nullopt;
}

std::vector<FolderEntry> ListFolder(const std::string& folder) {
  std::vector<FolderEntry> entries;
  DIR* dir = ::opendir(folder.c_str());
  if (dir == nullptr) return entries;
  const int fd = ::dirfd(dir);
  while (const dirent* entry = ::readdir(dir)) {
    if (entry->d_name[0] == '.' || entry->d_name[0] == '\0') continue;
    // The entry's own type where the file system gives it saves a stat a name; links and
    // unknown types are looked at.
    bool isFolder = entry->d_type == DT_DIR;
    bool isFile = entry->d_type == DT_REG;
    if (!isFolder && !isFile) {
      struct stat info {};
      if (::fstatat(fd, entry->d_name, &info, 0) != 0) continue;
      isFolder = S_ISDIR(info.st_mode);
      isFile = S_ISREG(info.st_mode);
    }
    if (isFolder || isFile) entries.push_back({entry->d_name, isFolder});
  }
  ::closedir(dir);
  return entries;
}

struct DirectoryListing::State {
  DIR* dir = nullptr;
  std::string directory;
  std::string wildcard;
  unsigned filter = 0;
  ~State() {
    if (dir != nullptr) ::closedir(dir);
  }
};

DirectoryListing::DirectoryListing() = default;
DirectoryListing::~DirectoryListing() = default;

std::string DirectoryListing::First(const std::string& pattern, unsigned attributeFilter) {
  state_ = std::make_unique<State>();
  const auto slash = pattern.rfind('/');
  state_->directory = slash == std::string::npos ? "." : pattern.substr(0, slash + 1);
  state_->wildcard = slash == std::string::npos ? pattern : pattern.substr(slash + 1);
  state_->filter = attributeFilter;
  state_->dir = ::opendir(state_->directory.c_str());
  return Next();
}

std::string DirectoryListing::Next() {
  if (!state_ || state_->dir == nullptr) return {};
  while (const dirent* entry = ::readdir(state_->dir)) {
    const std::string name = entry->d_name;
    // FNM_PERIOD keeps "*" from matching dot-files, the hidden ones, unless they are asked for.
    const int flags = (state_->filter & kAttributeHidden) != 0 ? 0 : FNM_PERIOD;
    if (name.empty() || ::fnmatch(state_->wildcard.c_str(), name.c_str(), flags) != 0) continue;
    unsigned attributes = 0;
    if (name[0] == '.') attributes |= kAttributeHidden;
    const std::string path = state_->directory == "." ? name : state_->directory + name;
    struct stat info {};
    // What cannot be looked at (a dangling link, a link loop, a vanished entry) is a system
    // entry like a FIFO or a device.
    const bool found = ::stat(path.c_str(), &info) == 0;
    if (found && S_ISDIR(info.st_mode)) {
      attributes |= kAttributeDirectory;
    } else if (!found || !S_ISREG(info.st_mode)) {
      attributes |= kAttributeSystem;
    }
    constexpr unsigned kFiltered = kAttributeHidden | kAttributeSystem | kAttributeDirectory;
    if ((attributes & kFiltered & ~state_->filter) != 0) continue;
    return name;
  }
  ::closedir(state_->dir);
  state_->dir = nullptr;
  return {};
}

}  // namespace platform
