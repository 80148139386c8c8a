#include "cli/inputs.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>
#include <map>
#include <memory>

#include "fontlib/facts.h"

namespace cli {
namespace {

FileId IdOf(const struct stat& info) { return {info.st_dev, info.st_ino}; }

std::string Join(const std::string& folder, const std::string& name) {
  return folder.ends_with('/') ? folder + name : folder + "/" + name;
}

// The names in the folder at path, but "." and ".."; error set when it cannot be listed whole.
std::vector<std::string> NamesIn(const std::string& path, std::string& error) {
  std::vector<std::string> names;
  const std::unique_ptr<DIR, int (*)(DIR*)> dir(::opendir(path.c_str()), ::closedir);
  if (!dir) {
    error = std::string("cannot be listed: ") + std::strerror(errno);
    return names;
  }
  for (;;) {
    errno = 0;
    const dirent* entry = ::readdir(dir.get());
    if (entry == nullptr) {
      if (errno != 0) error = std::string("cannot be listed whole: ") + std::strerror(errno);
      break;
    }
    const std::string name = entry->d_name;
    if (name != "." && name != "..") names.push_back(name);
  }
  return names;
}

// Walks folders for their regular files, each folder once.
class Walk {
 public:
  Walk(std::optional<FileId> output, std::vector<InputNote>& notes)
      : output_(output), notes_(notes) {}

  // Whether the folder with this id is the output folder, or was walked already.
  bool IsOutput(FileId id) const { return output_ && id == *output_; }
  bool Walked(FileId id) const { return walked_.count(id) != 0; }

  // Walks the folder at path (id as stat gave it), adding its files to files. The folder's
  // names are read whole and the folder closed before its subfolders are entered, so that
  // depth costs no open files.
  void Folder(const std::string& path, FileId id,
              std::vector<std::pair<std::string, FileId>>& files,
              InputNote::Kind failure = InputNote::kSkipped) {
    walked_.insert(id);
    std::string error;
    auto names = NamesIn(path, error);
    if (!error.empty()) notes_.push_back({failure, path, error});
    std::sort(names.begin(), names.end());
    for (const auto& name : names) {
      // What a collection remembers of its fonts is no input of it.
      if (name == fontlib::kFactsFolder) continue;
      const std::string child = Join(path, name);
      if (child.size() >= PATH_MAX) {
        notes_.push_back({InputNote::kSkipped, child, "path too long, not read"});
        continue;
      }
      struct stat info {};
      if (::lstat(child.c_str(), &info) != 0) continue;  // gone meanwhile
      const bool link = S_ISLNK(info.st_mode);
      if (link && ::stat(child.c_str(), &info) != 0) continue;  // a link to nothing
      if (S_ISREG(info.st_mode)) {
        files.emplace_back(child, IdOf(info));
      } else if (S_ISDIR(info.st_mode)) {
        Enter(child, IdOf(info), link, files);
      }
      // FIFOs, devices and sockets are not font files; they are never opened.
    }
  }

 private:
  void Enter(const std::string& path, FileId id, bool link,
             std::vector<std::pair<std::string, FileId>>& files) {
    if (IsOutput(id)) {
      notes_.push_back({InputNote::kSkipped, path, "the output folder, not read"});
    } else if (Walked(id)) {
      notes_.push_back({InputNote::kSkipped, path,
                        link ? "a link to a folder walked already, not walked again"
                             : "a folder walked already, not walked again"});
    } else {
      if (link) notes_.push_back({InputNote::kFollowed, path, "a link to a folder, followed"});
      Folder(path, id, files);
    }
  }

  std::optional<FileId> output_;
  std::set<FileId> walked_;
  std::vector<InputNote>& notes_;
};

}  // namespace

std::optional<FileId> FileIdOf(const std::string& path, bool follow) {
  struct stat info {};
  if ((follow ? ::stat(path.c_str(), &info) : ::lstat(path.c_str(), &info)) != 0) {
    return std::nullopt;
  }
  return IdOf(info);
}

Inputs ExpandInputs(const std::vector<std::string>& paths, const std::string& outputDir) {
  Inputs out;
  Walk walk(FileIdOf(outputDir), out.notes);
  std::map<FileId, std::size_t> indexOf;  // a file -> its place in out.files
  auto add = [&](const std::string& path, std::optional<FileId> id, bool named) {
    if (id && !indexOf.emplace(*id, out.files.size()).second) {
      // Reached by another path already; named now, it is named.
      out.files[indexOf.at(*id)].named = out.files[indexOf.at(*id)].named || named;
      return;
    }
    if (id) out.ids.insert(*id);
    out.files.push_back({path, named});
  };
  for (const auto& path : paths) {
    struct stat info {};
    const bool found = ::stat(path.c_str(), &info) == 0;
    if (!found || !S_ISDIR(info.st_mode)) {
      add(path, found ? std::optional(IdOf(info)) : std::nullopt, true);
      continue;
    }
    if (walk.IsOutput(IdOf(info))) {
      out.notes.push_back({InputNote::kRefused, path, "the output folder, not read as an input"});
      continue;
    }
    if (walk.Walked(IdOf(info))) continue;  // its files are inputs already
    std::vector<std::pair<std::string, FileId>> files;
    walk.Folder(path, IdOf(info), files, InputNote::kRefused);
    std::sort(files.begin(), files.end());
    for (const auto& [file, id] : files) add(file, id, false);
  }
  return out;
}

std::string NoteLine(const InputNote& note) {
  return (note.kind == InputNote::kFollowed ? "followed " : "skipped ") + note.path + ": " +
         note.what;
}

void TellNotes(const Inputs& inputs, Tally& tally, const Lines& lines) {
  for (const auto& note : inputs.notes) {
    if (note.kind == InputNote::kRefused) {
      tally.Refused(note.path, note.what, note.what, true);
    } else {
      lines.Tell(NoteLine(note));
    }
  }
}

}  // namespace cli
