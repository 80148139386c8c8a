#include "tools/import/output.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>

#include "fontfile/font_file.h"

namespace fontimport {
namespace {

// The temporary file being filled, removed if an ordinary signal ends the tool meanwhile (only
// SIGKILL and the like can leave it behind, hidden by its dot-name).
char gTemporary[4096];

void RemoveTemporaryAndDie(int signal) {
  if (gTemporary[0] != '\0') ::unlink(gTemporary);
  std::signal(signal, SIG_DFL);
  std::raise(signal);
}

class TemporaryFile {
 public:
  explicit TemporaryFile(const std::string& dir) : path_(dir + "/.fontpeek-import-XXXXXX") {
    static const bool handlersSet = [] {
      // A signal the caller ignores (nohup, a failing write wanted as EFBIG) stays ignored.
      for (int s : {SIGINT, SIGTERM, SIGHUP, SIGPIPE, SIGXFSZ}) {
        if (std::signal(s, RemoveTemporaryAndDie) == SIG_IGN) std::signal(s, SIG_IGN);
      }
      return true;
    }();
    (void)handlersSet;
    if (path_.size() >= sizeof gTemporary) {
      errno = ENAMETOOLONG;
      return;
    }
    fd_ = ::mkostemp(path_.data(), O_CLOEXEC);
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

}  // namespace

std::string CheckOutput(const std::vector<std::uint8_t>& file, int height) {
  const auto kind = fontfile::CheckFontFile(file.data(), file.size());
  if (kind != fontfile::FontKind::kInvalid && fontfile::GlyphHeight(kind) == height) return {};
  return "internal error: the converted font (" + std::to_string(file.size()) +
         " bytes) fails the font file check, nothing written";
}

std::string WriteAtomically(const Destination& dest, std::string_view bytes) {
  const std::string path = dest.dir + "/" + dest.name;
  auto failed = [&](const char* what) {
    return Printable(path) + ": " + what + ": " + std::strerror(errno);
  };
  TemporaryFile temporary(dest.dir);
  if (!temporary.IsOpen()) return failed("cannot create a temporary file beside it");
  if (!temporary.Fill(bytes)) return failed("cannot be written");
  if (dest.replace) {
    if (::rename(temporary.Path().c_str(), path.c_str()) != 0) return failed("cannot be replaced");
    return {};
  }
  if (!PlaceWithoutReplacing(temporary.Path(), path)) {
    if (errno == EEXIST) return Printable(path) + " exists (--force replaces it)";
    return failed("cannot be written");
  }
  return {};
}

std::string WriteFontFile(const Destination& dest, const std::vector<std::uint8_t>& file,
                          int height) {
  if (std::string error = CheckOutput(file, height); !error.empty()) return error;
  return WriteAtomically(dest,
                         std::string_view(reinterpret_cast<const char*>(file.data()), file.size()));
}

std::string Printable(std::string_view name) {
  std::string out;
  char escaped[8];
  for (std::size_t i = 0; i < name.size(); ++i) {
    const auto c = static_cast<unsigned char>(name[i]);
    const bool c1 = c == 0xC2 && i + 1 < name.size() &&
                    (static_cast<unsigned char>(name[i + 1]) & 0xE0) == 0x80;
    if (c < 0x20 || c == 0x7F || c1) {
      std::snprintf(escaped, sizeof escaped, "\\x%02x", c);
      out += escaped;
      if (c1) {
        std::snprintf(escaped, sizeof escaped, "\\x%02x", static_cast<unsigned char>(name[++i]));
        out += escaped;
      }
    } else {
      out += static_cast<char>(c);
    }
  }
  return out;
}

}  // namespace fontimport
