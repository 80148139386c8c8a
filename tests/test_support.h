#pragma once

#include <string>

#include "platform/image.h"

namespace testing_support {

// The rectangle (x, y, w, h) of target as rows of characters: '.' for colour 0, '#' for
// colour 15, otherwise the colour as a hex digit (or '?' above 14).
inline std::string Ascii(const platform::Target& target, int x, int y, int w, int h) {
  std::string out;
  for (int r = 0; r < h; ++r) {
    if (r > 0) out += '\n';
    for (int c = 0; c < w; ++c) {
      const int v = target.At(x + c, y + r);
      out += v == 0 ? '.' : v == 15 ? '#' : v < 15 ? "0123456789abcde"[v] : '?';
    }
  }
  return out;
}

inline std::string Ascii(const platform::Target& target) {
  return Ascii(target, 0, 0, target.Width(), target.Height());
}

// What draw draws into a fresh w×h image of colour 0, as Ascii gives it.
template <typename Draw>
std::string AsciiOfDrawing(int w, int h, Draw draw) {
  auto image = platform::CreateImage(w, h);
  draw(*image);
  return Ascii(*image);
}

}  // namespace testing_support

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <vector>

#include "fontfile/font_file.h"

namespace testing_support {

// A fresh directory, removed with everything in it at the end.
class TempDir {
 public:
  TempDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "fontpeek-XXXXXX").string();
    path_ = ::mkdtemp(pattern.data()) ? pattern : "";
  }
  ~TempDir() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::string& Path() const { return path_; }
  std::string operator/(const std::string& name) const { return path_ + "/" + name; }

  void Write(const std::string& name, const std::vector<std::uint8_t>& bytes) const {
    std::ofstream out(*this / name, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
  }

 private:
  std::string path_;
};

// The entries of folder, but the folder of facts the import keeps beside its fonts: what a
// user sees of an output folder.
inline std::vector<std::filesystem::directory_entry> FolderEntries(
    const std::string& folder, std::error_code* error = nullptr) {
  std::vector<std::filesystem::directory_entry> entries;
  std::error_code ignored;
  for (const auto& entry : std::filesystem::directory_iterator(folder, error ? *error : ignored)) {
    if (entry.path().filename() != ".fontpeek-facts") entries.push_back(entry);
  }
  return entries;
}

// Runs in another working directory for its lifetime.
class WorkingDirectory {
 public:
  explicit WorkingDirectory(const std::string& path) : saved_(std::filesystem::current_path()) {
    std::filesystem::current_path(path);
  }
  ~WorkingDirectory() { std::filesystem::current_path(saved_); }
  WorkingDirectory(const WorkingDirectory&) = delete;
  WorkingDirectory& operator=(const WorkingDirectory&) = delete;

 private:
  std::filesystem::path saved_;
};

// A font file's header with any tag and data length field, then data of any length: also the
// files that are no font.
inline std::vector<std::uint8_t> FontFileBytes(int tag, std::uint32_t lengthField,
                                               const std::vector<std::uint8_t>& data) {
  std::vector<std::uint8_t> bytes = fontfile::FontFileHeader(lengthField);
  bytes[0] = static_cast<std::uint8_t>(tag);
  bytes.insert(bytes.end(), data.begin(), data.end());
  return bytes;
}

}  // namespace testing_support

#include <gtest/gtest.h>

#include <functional>

#include "platform/headless.h"

namespace testing_support {

using Step = std::function<void(platform::HeadlessServices&)>;

// Runs steps[k] at the services' (k+1)-th sleep, that is at the end of each frame of whichever
// loop is running. Once the steps are used up, Escape is pressed at every sleep so that every
// loop ends; a run that still goes on after maxSleeps fails the test.
inline void Script(platform::HeadlessServices& services, std::vector<Step> steps,
                   long maxSleeps = 20000) {
  services.OnSleep([steps = std::move(steps), maxSleeps](platform::HeadlessServices& s) {
    const long k = s.SleepCount() - 1;
    if (k < static_cast<long>(steps.size())) {
      steps[static_cast<std::size_t>(k)](s);
      return;
    }
    if (s.SleepCount() == maxSleeps) ADD_FAILURE() << "the program did not end";
    s.SetNoPointer();
    s.PressKey(platform::kEscapeKey);
  });
}

// n copies of one step.
inline std::vector<Step> Repeat(int n, const Step& step) { return std::vector<Step>(n, step); }

inline std::vector<Step> Join(std::vector<std::vector<Step>> parts) {
  std::vector<Step> all;
  for (auto& part : parts) all.insert(all.end(), part.begin(), part.end());
  return all;
}

// A font of height h whose every glyph lights only its top-left and bottom-right pixels.
inline std::vector<std::uint8_t> CornerFont(int height) {
  std::vector<std::uint8_t> data(256 * height, 0);
  for (int n = 0; n < 256; ++n) {
    data[n * height] = 0x01;
    data[n * height + height - 1] = 0x80;
  }
  return fontfile::FontFileBytes(height, data);
}

}  // namespace testing_support

// Running a command and reading a gzipped file, for the tests of the import tool.

#include <sys/wait.h>
#include <zlib.h>

#include <csignal>
#include <cstdio>

namespace testing_support {

// Runs command in the shell; what it prints on stdout goes to output. Gives its exit status,
// or 128 plus the signal that ended it.
inline int RunCommand(const std::string& command, std::string& output) {
  output.clear();
  FILE* pipe = ::popen(command.c_str(), "r");
  if (pipe == nullptr) return -1;
  char chunk[65536];
  std::size_t got;
  while ((got = std::fread(chunk, 1, sizeof chunk, pipe)) > 0) output.append(chunk, got);
  const int status = ::pclose(pipe);
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

// Ends the run pid with SIGTERM once folder holds some files, long before it is done (or after
// ten seconds), and reaps it: its wait status, or -1 when it cannot be reaped.
inline int KillOnceSomeAreOut(pid_t pid, const std::string& folder) {
  for (int polls = 0; polls < 20000; ++polls) {
    if (FolderEntries(folder).size() >= 20) break;
    ::usleep(500);
  }
  ::kill(pid, SIGTERM);
  int status = 0;
  return ::waitpid(pid, &status, 0) == pid ? status : -1;
}

// The longest line of a tool's output once the paths it names are left out (every word from a
// "/" to the next space, less a trailing ":" or ","), with the line itself.
inline std::pair<std::size_t, std::string> LongestLineBesidePaths(const std::string& output) {
  std::pair<std::size_t, std::string> longest;
  std::size_t start = 0;
  while (start < output.size()) {
    const std::size_t end = std::min(output.find('\n', start), output.size());
    const std::string line = output.substr(start, end - start);
    std::size_t length = line.size();
    for (std::size_t at = line.find('/'); at != std::string::npos; at = line.find('/', at)) {
      std::size_t to = std::min(line.find(' ', at), line.size());
      const std::size_t after = to;
      if (to > at && (line[to - 1] == ':' || line[to - 1] == ',')) --to;
      length -= to - at;
      at = after;
    }
    if (length > longest.first) longest = {length, line};
    start = end + 1;
  }
  return longest;
}

// gzip data at a zlib level; at level 0 zlib stores it uncompressed, 23 bytes more than plain,
// so that its size can be chosen.
inline std::vector<std::uint8_t> Gzip(const std::vector<std::uint8_t>& plain, int level = 9) {
  std::vector<std::uint8_t> packed(compressBound(static_cast<uLong>(plain.size())) + 64);
  z_stream s{};
  deflateInit2(&s, level, Z_DEFLATED, 16 + MAX_WBITS, 8, Z_DEFAULT_STRATEGY);
  s.next_in = const_cast<Bytef*>(plain.data());
  s.avail_in = static_cast<uInt>(plain.size());
  s.next_out = packed.data();
  s.avail_out = static_cast<uInt>(packed.size());
  deflate(&s, Z_FINISH);
  packed.resize(s.total_out);
  deflateEnd(&s);
  return packed;
}

// The bytes of a file, gunzipped where it is gzipped; empty when it cannot be read.
inline std::vector<std::uint8_t> ReadGzip(const std::string& path) {
  std::vector<std::uint8_t> out;
  gzFile f = gzopen(path.c_str(), "rb");
  if (f == nullptr) return out;
  std::uint8_t chunk[65536];
  int got;
  while ((got = gzread(f, chunk, sizeof chunk)) > 0) out.insert(out.end(), chunk, chunk + got);
  gzclose(f);
  return out;
}

}  // namespace testing_support
