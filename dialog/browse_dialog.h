#pragma once

// The file dialog as a browser of a collection: the folder given and the folders below it,
// folders first, then files, each in the order people sort names in; every form the font
// library reads previewed, read off the frame loop; keys, wheel and scroll bar move through
// hundreds of names. It stands where the dialog of fonts/ stands, with the same parts in the same
// places, and runs a frame loop of its own as that one does.
//
// frame  event                                  result
// N      Enter or the action button, on a file  its name (from the root), shown in that frame
// N      either, on a folder                    the folder is listed; the dialog goes on
// N      cancel or Escape                       ""
// N      the window's close box                 "", closed: the program ends

#include <string>
#include <vector>

#include "preview/loader.h"

namespace dialog {

// Where the browser stands between its openings, kept by its caller: a folder below the root
// ("" the root itself, else "a/b/") and the name chosen last there, which the next opening marks.
struct BrowsePlace {
  std::string folder;
  std::string chosen;
};

struct Browsed {
  std::string name;     // the file chosen, from the root ("a/b/x.psf"); "" for none
  bool closed = false;  // the close box: the caller ends the program
};

// The names the browser lists for folder (ending in '/'): "../" unless it is the root, then its
// folders with a "/" after each, then its files, each group in text::NaturalLess order.
std::vector<std::string> BrowseEntries(const std::string& folder, bool isRoot);

// Whether name begins with text, ASCII letters compared with case aside.
bool StartsWithCaseAside(const std::string& name, const std::string& text);

// Runs the browser over root (ending in '/'), with title drawn at its top-left and actionCaption
// on its action button, reading previews through loader; place says where to start, and is
// where it ended. Returns at once, drawing nothing, when its images cannot be created.
Browsed BrowseDialog(const std::string& title, const std::string& actionCaption,
                     const std::string& root, preview::PreviewLoader& loader, BrowsePlace& place);

}  // namespace dialog
