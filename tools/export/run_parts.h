#pragma once

// What the export of fonts and the sheet share: why a file was not written, the all-or-nothing
// write of one file, and a run's rule of which names it must not write.

#include <functional>
#include <set>
#include <string>
#include <string_view>

#include "cli/front.h"
#include "cli/inputs.h"
#include "cli/output.h"
#include "fontlib/names.h"
#include "tools/export/export_run.h"

namespace exporter {

// Why a file was not written: the line's words (naming the file) and the summary's.
struct Failure {
  std::string why;
  std::string summary;
  bool Empty() const { return why.empty(); }
};

// Writes name into dir whole or not at all; placed and temporary as WriteAtomically takes them.
inline Failure WriteWhole(const std::string& dir, const std::string& name, bool force,
                          std::string_view bytes, const std::function<void()>& placed = {},
                          const std::string& temporary = {}) {
  const std::string error = cli::WriteAtomically({dir, name, force}, bytes, placed, temporary);
  if (error.empty()) return {};
  const std::string path = dir + "/" + name;
  if (error.rfind("exists", 0) == 0)
    return {path + " " + error, "the output exists (--force replaces it)"};
  return {path + ": " + error, error};
}

struct Run {
  Run(const Settings& s, const cli::Lines& lines) : settings(s), tally(lines) {}

  const Settings& settings;
  cli::Tally tally;
  std::set<cli::FileId> inputs;  // never written over
  std::set<std::string> written;

  // Why settings.dir/name must not be written: empty when it may.
  Failure Blocked(const std::string& name) const {
    const std::string& dir = settings.dir;
    if (!fontlib::IsSafeName(name)) {
      return {"the name \"" + name + "\" would leave " + dir,
              "the name would leave the output folder"};
    }
    if (written.count(name)) {
      return {"another input of this run was written as " + name,
              "another input of this run was written under the same name"};
    }
    if (const auto id = cli::FileIdOf(dir + "/" + name); id && inputs.count(*id)) {
      return {dir + "/" + name + " is an input of this run, never replaced",
              "the output is an input of this run, never replaced"};
    }
    return {};
  }
};

}  // namespace exporter
