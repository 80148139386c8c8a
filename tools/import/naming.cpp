/*
 * Derives the names of the outputs from the file names of the inputs. OutputBases cuts the endings
 * off, builds each name with OutputName and compares them across the inputs, falling back to whole
 * file names where they clash. It returns only the bases, so the caller gets the compared names by
 * giving OutputName the same facts again. The disk is not looked at, so files already in a folder
 * play no part.
 */
#include "tools/import/naming.h"

#include <algorithm>
#include <map>
#include <set>

namespace fontimport {
namespace {

// The ending has to be in lower case, as only the letters of name are folded. The name must be
// longer than the ending, so a file called just ".psf" is not cut down to nothing.
bool EndsWithAnyCase(const std::string& name, const std::string& ending) {
  if (name.size() <= ending.size()) return false;
  for (std::size_t i = 0; i < ending.size(); ++i) {
    char c = name[name.size() - ending.size() + i];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c != ending[i]) return false;
  }
  return true;
}

// "Lat2.PSF.gz" first loses ".gz", then ".PSF", and gives "Lat2". The break stops after one format
// ending, so "a.psf.bdf" gives "a.psf".
std::string Base(std::string name) {
  if (EndsWithAnyCase(name, ".gz")) name.resize(name.size() - 3);
  for (const char* ending :
       {".psfu", ".psf", ".bdf", ".pcf", ".cpi", ".cp", ".fnt", ".fon", ".hex", ".xb"}) {
    if (EndsWithAnyCase(name, ending)) {
      name.resize(name.size() - std::char_traits<char>::length(ending));
      break;
    }
  }
  return name;
}

}  // namespace

std::string FileNameOf(const std::string& path) {
  const auto slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::vector<std::string> OutputBases(const std::vector<std::string>& inputPaths,
                                     const std::vector<std::vector<OutputFacts>>& outputsOf) {
  std::vector<std::string> files, bases;
  for (const auto& path : inputPaths) {
    files.push_back(FileNameOf(path));
    bases.push_back(Base(files.back()));
  }
  const std::vector<OutputFacts> keptInOrder(1);
  auto namesOf = [&](std::size_t i) {
    std::vector<std::string> names;
    for (const auto& facts : i < outputsOf.size() ? outputsOf[i] : keptInOrder) {
      names.push_back(OutputName(bases[i], facts));
    }
    return names;
  };
  // Inputs of different file names whose outputs meet take their whole file names; that can
  // meet another's name in turn ("a.psf" and "a.psf.bdf"), so until none meet. Each input
  // changes at most once.
  for (bool changed = true; changed;) {
    changed = false;
    std::map<std::string, std::string> fileOfName;  // an output name -> the first file giving it
    std::set<std::string> shared;
    for (std::size_t i = 0; i < files.size(); ++i) {
      for (const auto& name : namesOf(i)) {
        const auto [at, added] = fileOfName.emplace(name, files[i]);
        // Inputs with the same file name do not count as a clash, since taking the whole file name
        // could not tell them apart.
        if (!added && at->second != files[i]) shared.insert(name);
      }
    }
    for (std::size_t i = 0; i < files.size(); ++i) {
      if (bases[i] == files[i]) continue;
      const auto names = namesOf(i);
      if (std::any_of(names.begin(), names.end(),
                      [&](const std::string& name) { return shared.count(name) != 0; })) {
        bases[i] = files[i];
        changed = true;
      }
    }
  }
  return bases;
}

std::string OutputName(const std::string& base, const OutputFacts& facts) {
  std::string name = base;
  if (facts.containerPage) {
    name += "-" + std::to_string(*facts.containerPage) + "-" + std::to_string(facts.width) + "x" +
            std::to_string(facts.height);
  }
  // A font of page 437 kept in that page is "EGA-437-8x16.fnt", without a second "-437"; mapped to
  // 850 it becomes "EGA-437-8x16-850.fnt".
  const bool ownPage =
      facts.containerPage && facts.mappedPage == std::to_string(*facts.containerPage);
  if (!facts.mappedPage.empty() && !ownPage) name += "-" + facts.mappedPage;
  return name + ".fnt";
}

bool IsSafeName(const std::string& name) {
  return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos &&
         name.find('\0') == std::string::npos;
}

}  // namespace fontimport
