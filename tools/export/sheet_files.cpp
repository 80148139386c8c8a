/*
 * Works out where a page and its pictures go, locks that place between processes, and fills the
 * charts' folder so that a failed run can be undone. ChartsFolder notes the names present at
 * construction; after that the order is Open, Put for each file, Sync, then Keep once the page is
 * in place. Three collections carry the state: before_ holds the names found, put_ the names this
 * run needs, written_ the names it added. The destructor without Keep deletes written_, while Keep
 * deletes what is in before_ but not in put_.
 */
#include "tools/export/sheet_files.h"

#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <utility>

#include "cli/output.h"
#include "text/utf8.h"

namespace exporter {
namespace {

// Reads errno as it stands, so call it before any close or unlink that could change it.
std::string SystemError(const std::string& what) { return what + ": " + std::strerror(errno); }

bool IsStemByte(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
         c == '_';
}

constexpr std::size_t kStemBytes = 40;
constexpr std::size_t kHashDigits = 16;
constexpr std::string_view kEndings[] = {".png", ".html"};

// Whether name is one DerivedName gives.
bool IsDerived(std::string_view name) {
  const auto ending = std::find_if(std::begin(kEndings), std::end(kEndings),
                                   [&](std::string_view e) { return name.ends_with(e); });
  if (ending == std::end(kEndings)) return false;
  name.remove_suffix(ending->size());
  // With the ending gone, at least 18 bytes must remain: one of stem, the dot and 16 digits, as in
  // "a.0123456789abcdef".
  if (name.size() < kHashDigits + 2 || name[name.size() - kHashDigits - 1] != '.') return false;
  const std::string_view hash = name.substr(name.size() - kHashDigits);
  const std::string_view stem = name.substr(0, name.size() - kHashDigits - 1);
  return stem.size() <= kStemBytes && std::all_of(stem.begin(), stem.end(), IsStemByte) &&
         hash.find_first_not_of("0123456789abcdef") == std::string_view::npos;
}

// The names in the folder at path, but "." and ".."; empty when it cannot be listed.
std::vector<std::string> NamesIn(const std::string& path) {
  std::vector<std::string> names;
  const std::unique_ptr<DIR, int (*)(DIR*)> dir(::opendir(path.c_str()), ::closedir);
  if (!dir) return names;
  while (const dirent* entry = ::readdir(dir.get())) {
    const std::string name = entry->d_name;
    if (name != "." && name != "..") names.push_back(name);
  }
  return names;
}

// Writes bytes into the file at path, made or emptied (never through a link); false with errno.
bool WriteFile(const std::string& path, std::string_view bytes) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0666);
  if (fd < 0) return false;
  for (std::size_t done = 0; done < bytes.size();) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      // A write of nothing sets no errno, so one is supplied for the caller's message.
      if (n == 0) errno = EIO;
      const int saved = errno;
      ::close(fd);
      errno = saved;
      return false;
    }
    // A write may take only part: if 4 of 10 bytes went, the next starts at byte 4.
    done += static_cast<std::size_t>(n);
  }
  // Some file systems report a failed write only at close, so its result counts too.
  return ::close(fd) == 0;
}

}  // namespace

SheetPlace PlaceOf(const std::string& pagePath) {
  SheetPlace place;
  const std::size_t slash = pagePath.find_last_of('/');
  // The max keeps the root: "/page.html" has its slash at 0 and gives "/", not an empty folder.
  place.dir =
      slash == std::string::npos ? "." : pagePath.substr(0, std::max<std::size_t>(slash, 1));
  place.pageName = pagePath.substr(slash == std::string::npos ? 0 : slash + 1);
  std::string stem = place.pageName;
  // A name that is nothing but the ending keeps it: "page.html" gives "page_files", ".html" gives
  // ".html_files".
  for (const std::string ending : {".html", ".htm"}) {
    if (stem.size() > ending.size() && stem.ends_with(ending)) {
      stem.resize(stem.size() - ending.size());
      break;
    }
  }
  place.chartsName = stem + "_files";
  return place;
}

SheetLock::SheetLock(const SheetPlace& place) : path_(place.dir + "/" + place.LockName()) {
  bool said = false;
  while (fd_ < 0) {
    const int fd = ::open(path_.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) {
      error_ = SystemError(text::Shown(path_) + " cannot be made");
      return;
    }
    // Tried without blocking and repeated every 20 ms, so that a waiting signal is noticed between
    // tries.
    while (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
      if (errno != EWOULDBLOCK && errno != EINTR) {
        error_ = SystemError(text::Shown(path_) + " cannot be locked");
      } else if (cli::EndingSignalWaits()) {
        error_ = "interrupted";
      } else {
        if (!said) {
          std::fprintf(stderr, "fontpeek-export: waiting for another sheet into %s\n",
                       text::Shown(place.PagePath()).c_str());
          said = true;
        }
        ::poll(nullptr, 0, 20);
        continue;
      }
      ::close(fd);
      return;
    }
    // The run before may have removed the file as it ended: then the lock is of no file.
    struct stat held {
    }, there{};
    // Compares the locked file with the one now at the path. Say we waited on inode 7 and its
    // holder unlinked it: another run could create and lock inode 8, and both would go on. On a
    // mismatch the loop opens the path afresh.
    if (::fstat(fd, &held) == 0 && ::lstat(path_.c_str(), &there) == 0 &&
        held.st_dev == there.st_dev && held.st_ino == there.st_ino) {
      fd_ = fd;
    } else {
      ::close(fd);
    }
  }
}

SheetLock::~SheetLock() {
  // A run that never got the lock must not remove the file, which may be another run's.
  if (fd_ < 0) return;
  // Removed while held, so that whoever locks the removed file next knows to try again.
  ::unlink(path_.c_str());
  ::close(fd_);
}

std::string DerivedName(std::string_view stem, std::string_view bytes, std::string_view ending) {
  std::string name;
  for (char c : stem.substr(0, kStemBytes)) name += IsStemByte(c) ? c : '_';
  // FNV-1a: bytes that differ get other names, beyond any chance a sheet meets.
  std::uint64_t hash = 14695981039346656037ULL;
  // The cast matters where char is signed: a byte above 127 would otherwise extend its sign into
  // the upper bits and change the name. The product wraps at 64 bits.
  for (char c : bytes) hash = (hash ^ static_cast<unsigned char>(c)) * 1099511628211ULL;
  char digits[kHashDigits + 1];
  // Padded with zeros to the full 16 digits, because IsDerived finds the dot by counting back from
  // the end.
  std::snprintf(digits, sizeof digits, "%016llx", static_cast<unsigned long long>(hash));
  return name + "." + digits + std::string(ending);
}

ChartsFolder::ChartsFolder(std::string path, std::set<cli::FileId> inputs)
    : path_(std::move(path)), inputs_(std::move(inputs)) {
  struct stat info {};
  // lstat does not follow links, so a link to a folder counts as existing but not as a folder;
  // Open then replaces the link itself, and only when forced.
  exists_ = ::lstat(path_.c_str(), &info) == 0;
  folder_ = exists_ && S_ISDIR(info.st_mode);
  if (folder_) {
    for (std::string& name : NamesIn(path_)) before_.insert(std::move(name));
  }
}

ChartsFolder::~ChartsFolder() {
  if (kept_) return;
  for (const std::string& name : written_) ::unlink((path_ + "/" + name).c_str());
  // rmdir fails on a folder that isn't empty, so files put there by others survive.
  if (made_) ::rmdir(path_.c_str());
}

bool ChartsFolder::Exists() const { return exists_; }

bool ChartsFolder::OnlyOurs() const {
  if (!folder_) return false;
  // True for an empty folder. A link or subfolder fails even when its name fits.
  return std::all_of(before_.begin(), before_.end(), [&](const std::string& name) {
    struct stat info {};
    return IsDerived(name) && ::lstat((path_ + "/" + name).c_str(), &info) == 0 &&
           S_ISREG(info.st_mode);
  });
}

std::string ChartsFolder::Open(bool force) {
  // Accepts an existing folder whatever it holds; the caller checks OnlyOurs or force first.
  if (folder_) return {};
  if (exists_ && !force) return "exists (--force replaces it)";
  if (exists_ && ::unlink(path_.c_str()) != 0) return SystemError("cannot be replaced");
  if (::mkdir(path_.c_str(), 0777) != 0) return SystemError("cannot be made");
  made_ = true;
  folder_ = true;
  return {};
}

std::optional<std::string> ChartsFolder::Put(std::string_view stem, std::string_view ending,
                                             std::string_view bytes, std::string& error) {
  std::string name = DerivedName(stem, bytes, ending);
  if (put_.count(name)) return name;
  const std::string path = path_ + "/" + name;
  const bool there = before_.count(name) != 0;
  // The name alone is no proof of the contents, as a killed run may have left the file half
  // written; then it is written again.
  if (there && cli::WhatIsAt({path_, name, false}, {bytes.begin(), bytes.end()}, inputs_) ==
                   cli::InPlace::kSame) {
    put_.insert(name);
    return name;
  }
  if (!WriteFile(path, bytes)) {
    error = SystemError("cannot be written");
    // Not yet in written_, so the destructor would miss this partial file.
    if (!there) ::unlink(path.c_str());
    return std::nullopt;
  }
  // Only new names are listed, so undoing a run leaves the files that were there before it.
  if (!there) written_.push_back(name);
  put_.insert(name);
  return name;
}

std::string ChartsFolder::Sync() const {
  const int fd = ::open(path_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return SystemError("cannot be flushed");
  // One call flushes the whole file system holding the folder. It comes before the page is
  // written, so that the page doesn't reach the disk ahead of its pictures.
  const bool synced = ::syncfs(fd) == 0;
  const std::string error = synced ? std::string() : SystemError("cannot be flushed");
  ::close(fd);
  return error;
}

void ChartsFolder::Keep() {
  kept_ = true;
  // With a and b there before and b and c put, only a goes. Names that appeared since the
  // constructor's listing are not considered.
  for (const std::string& name : before_) {
    if (put_.count(name)) continue;
    const std::string path = path_ + "/" + name;
    struct stat info {};
    if (::lstat(path.c_str(), &info) != 0 || S_ISDIR(info.st_mode)) continue;
    // The entry's own identity from lstat and the one FileIdOf gives are both looked up; a match
    // on either spares it.
    const auto file = cli::FileIdOf(path);
    if (inputs_.count({info.st_dev, info.st_ino}) || (file && inputs_.count(*file))) continue;
    ::unlink(path.c_str());
  }
}

}  // namespace exporter
