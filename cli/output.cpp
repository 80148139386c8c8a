#include "cli/output.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>

#include "fontlib/facts.h"
#include "fontlib/font.h"

namespace cli {
namespace {

// The temporary file being filled, removed if an ordinary signal ends the tool meanwhile (only
// SIGKILL and the like can leave it behind, hidden by its dot-name).
char gTemporary[4096];

constexpr int kEndingSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGPIPE, SIGXFSZ};

void RemoveTemporaryAndDie(int signal) {
  if (gTemporary[0] != '\0') ::unlink(gTemporary);
  std::signal(signal, SIG_DFL);
  std::raise(signal);
}

class TemporaryFile {
 public:
  // A fresh hidden file in dir, or the file dir/name, emptied, when the caller names one.
  TemporaryFile(const std::string& dir, const std::string& name)
      : path_(dir + "/" + (name.empty() ? ".fontpeek-import-XXXXXX" : name)) {
    static const bool handlersSet = [] {
      // A signal the caller ignores (nohup, a failing write wanted as EFBIG) stays ignored.
      for (int s : kEndingSignals) {
        if (std::signal(s, RemoveTemporaryAndDie) == SIG_IGN) std::signal(s, SIG_IGN);
      }
      return true;
    }();
    (void)handlersSet;
    if (path_.size() >= sizeof gTemporary) {
      errno = ENAMETOOLONG;
      return;
    }
    // Made and made known to the handler at once: a signal between the two would leave it.
    const SignalsHeld held;
    fd_ = name.empty()
              ? ::mkostemp(path_.data(), O_CLOEXEC)
              : ::open(path_.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0600);
    created_ = fd_ >= 0;
    if (created_) std::memcpy(gTemporary, path_.c_str(), path_.size() + 1);
  }
  ~TemporaryFile() {
    if (fd_ >= 0) ::close(fd_);
    // Gone already after a rename; a link leaves it to be removed. A failed mkostemp leaves
    // the last name it tried, which may be somebody else's.
    if (created_) ::unlink(path_.c_str());
    gTemporary[0] = '\0';
  }
  TemporaryFile(const TemporaryFile&) = delete;
  TemporaryFile& operator=(const TemporaryFile&) = delete;

  bool IsOpen() const { return created_; }
  const std::string& Path() const { return path_; }

  // Writes bytes with the umask's mode and flushes them to the disk; false with errno set.
  bool Fill(std::string_view bytes) {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    if (::fchmod(fd_, 0666 & ~mask) != 0) return false;
    for (std::size_t done = 0; done < bytes.size();) {
      const ssize_t n = ::write(fd_, bytes.data() + done, bytes.size() - done);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) {
        if (n == 0) errno = EIO;
        return false;
      }
      done += static_cast<std::size_t>(n);
    }
    // A file system that cannot flush (some special ones) has nothing to flush.
    if (::fsync(fd_) != 0 && errno != EINVAL && errno != EROFS) return false;
    const int fd = fd_;
    fd_ = -1;
    return ::close(fd) == 0;
  }

 private:
  std::string path_;
  int fd_ = -1;
  bool created_ = false;
};

// Links from into place at to unless something is there; false with errno set (EEXIST).
bool PlaceWithoutReplacing(const std::string& from, const std::string& to) {
  if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return true;
  if (errno != EINVAL && errno != ENOSYS && errno != EOPNOTSUPP) return false;
  // A file system without the no-replace rename: a hard link never replaces either.
  return ::link(from.c_str(), to.c_str()) == 0;
}

// Whether the regular file at path (through a link) holds bytes and nothing more.
bool HoldsExactly(const std::string& path, const std::vector<std::uint8_t>& bytes) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return false;
  struct stat info {};
  bool same = ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) &&
              static_cast<std::uint64_t>(info.st_size) == bytes.size();
  std::vector<std::uint8_t> held(same ? bytes.size() + 1 : 0);
  std::size_t done = 0;
  while (same) {
    const ssize_t n = ::read(fd, held.data() + done, held.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    done += static_cast<std::size_t>(n);
    same = done <= bytes.size();  // a file that grew meanwhile is not the same
  }
  ::close(fd);
  return same && done == bytes.size() && std::equal(bytes.begin(), bytes.end(), held.begin());
}

}  // namespace

SignalsHeld::SignalsHeld() {
  sigset_t set;
  sigemptyset(&set);
  for (int s : kEndingSignals) sigaddset(&set, s);
  ::sigprocmask(SIG_BLOCK, &set, &saved_);
}

SignalsHeld::~SignalsHeld() { ::sigprocmask(SIG_SETMASK, &saved_, nullptr); }

bool EndingSignalWaits() {
  sigset_t waiting;
  sigemptyset(&waiting);
  ::sigpending(&waiting);
  for (int s : kEndingSignals) {
    // One the caller ignores (nohup) is dropped when let through, and ends nothing.
    struct sigaction action {};
    if (sigismember(&waiting, s) == 1 && ::sigaction(s, nullptr, &action) == 0 &&
        action.sa_handler != SIG_IGN) {
      return true;
    }
  }
  return false;
}

InPlace WhatIsAt(const Destination& dest, const std::vector<std::uint8_t>& bytes,
                 const std::set<FileId>& inputs) {
  const std::string path = dest.dir + "/" + dest.name;
  const auto link = FileIdOf(path, false);
  if (!link) return InPlace::kNothing;
  if (HoldsExactly(path, bytes)) return InPlace::kSame;
  const auto file = FileIdOf(path);
  if (inputs.count(*link) || (file && inputs.count(*file))) return InPlace::kInput;
  return InPlace::kOther;
}

std::string WriteAtomically(const Destination& dest, std::string_view bytes,
                            const std::function<void()>& placed, const std::string& temporary) {
  const std::string path = dest.dir + "/" + dest.name;
  auto failed = [&](const char* what) { return std::string(what) + ": " + std::strerror(errno); };
  TemporaryFile file(dest.dir, temporary);
  if (!file.IsOpen()) return failed("cannot create a temporary file beside it");
  if (!file.Fill(bytes)) return failed("cannot be written");
  const SignalsHeld held;
  if (dest.replace) {
    if (::rename(file.Path().c_str(), path.c_str()) != 0) return failed("cannot be replaced");
  } else if (!PlaceWithoutReplacing(file.Path(), path)) {
    if (errno == EEXIST) return "exists (--force replaces it)";
    return failed("cannot be written");
  }
  if (placed) placed();
  return {};
}

std::string WriteFontFile(const Destination& dest, const std::vector<std::uint8_t>& file,
                          int height, const std::function<void()>& placed) {
  if (std::string error = fontlib::CheckOutput(file, height); !error.empty()) return error;
  return WriteAtomically(
      dest, std::string_view(reinterpret_cast<const char*>(file.data()), file.size()), placed);
}

std::string WriteFacts(const std::string& dir, const std::string& fontName, std::string_view text) {
  const std::string folder = dir + "/" + std::string(fontlib::kFactsFolder);
  const std::string name = fontlib::FactsName(fontName);
  if (HoldsExactly(folder + "/" + name, std::vector<std::uint8_t>(text.begin(), text.end()))) {
    return {};
  }
  if (::mkdir(folder.c_str(), 0777) != 0 && errno != EEXIST) {
    return folder + ": cannot be made: " + std::strerror(errno);
  }
  const std::string error = WriteAtomically({folder, name, true}, text);
  return error.empty() ? error : folder + "/" + name + ": " + error;
}

}  // namespace cli
