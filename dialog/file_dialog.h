#pragma once

// The modal file dialog: lists fonts/, lets the user pick a row or type a name, previews the
// named font and returns the name. It runs its own frame loop and puts back the screen it
// covered.
//
// frame  event                          result
// N      action button held             the text field's text (possibly empty)
// N      cancel button held or Escape   "" (even when the action button is held too)
// Every frame in which an exit is seen is still completed and shown.

#include <string>

namespace dialog {

// Screen position and size of the dialog.
constexpr int kDialogX = 20;
constexpr int kDialogY = 60;
constexpr int kDialogWidth = 600;
constexpr int kDialogHeight = 400;

// The cancel button's caption, in code page 1251.
inline const std::string kCancelCaption = "\xCE\xF2\xEC\xE5\xED\xE8\xF2\xFC";  // "Отменить"

// Runs the dialog with title drawn at its top-left and actionCaption on its action button,
// listing and previewing the fonts of fontDirectory (ending in '/'). Returns "" at once,
// drawing nothing, when its images cannot be created.
std::string FileDialog(const std::string& title, const std::string& actionCaption,
                       const std::string& fontDirectory = "fonts/");

}  // namespace dialog
