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

}  // namespace testing_support

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <vector>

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
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  }

 private:
  std::string path_;
};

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

// A font file: tag, data length field, then data.
inline std::vector<std::uint8_t> FontFileBytes(int tag, std::uint32_t lengthField,
                                               const std::vector<std::uint8_t>& data) {
  std::vector<std::uint8_t> bytes = {static_cast<std::uint8_t>(tag),
                                     static_cast<std::uint8_t>(lengthField),
                                     static_cast<std::uint8_t>(lengthField >> 8),
                                     static_cast<std::uint8_t>(lengthField >> 16),
                                     static_cast<std::uint8_t>(lengthField >> 24)};
  bytes.insert(bytes.end(), data.begin(), data.end());
  return bytes;
}

}  // namespace testing_support
