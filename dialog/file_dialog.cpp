#include "dialog/file_dialog.h"

#include <vector>

#include "controls/controls.h"
#include "dialog/covered_screen.h"
#include "fontfile/font_preview.h"
#include "platform/graphics_services.h"

namespace dialog {
namespace {

// Plain, read-only and archive-marked files; no directories, hidden or system entries.
constexpr unsigned kListedFiles = platform::kAttributeReadOnly | platform::kAttributeArchive;

// Every listable name, in the file system's order. The table grows as needed: collections of
// thousands of fonts are normal.
std::vector<std::string> ListFonts(const std::string& fontDirectory) {
  std::vector<std::string> names;
  platform::DirectoryListing listing;
  for (std::string name = listing.First(fontDirectory + "*", kListedFiles); !name.empty();
       name = listing.Next()) {
    names.push_back(std::move(name));
  }
  return names;
}

}  // namespace

std::string FileDialog(const std::string& title, const std::string& actionCaption,
                       const std::string& fontDirectory) {
  platform::GraphicsServices& services = platform::Services();
  platform::Screen& screen = services.GetScreen();
  CoveredScreen covered(screen);
  platform::Image* image = covered.Picture();
  if (image == nullptr) return {};

  platform::DrawBox(*image, {0, 0}, {kDialogWidth - 1, kDialogHeight - 1}, platform::kLightGrey);
  platform::DrawText(*image, 2, 2, title);
  platform::DrawFilledCircle(*image, {kDialogWidth - 1, 0}, 70, platform::kLightRed);

  const std::vector<std::string> names = ListFonts(fontDirectory);
  const int count = static_cast<int>(std::min<std::size_t>(names.size(), INT32_MAX));
  int firstIndex = 0;
  std::string text;
  std::string lastPreviewed;
  std::string result;
  bool done = false;
  while (!done) {
    const platform::KeyCode key = services.PollKey();
    {
      platform::ScreenLock lock(screen);
      const std::string clicked = controls::FileList(*image, 10, 30, 300, 300, kDialogX, kDialogY,
                                                     names, count, firstIndex);
      text = controls::TextField(*image, 10, 350, 400, 20, kDialogX, kDialogY,
                                 clicked.empty() ? text : clicked, key);
      // The file is read once per change of the name, not once per frame.
      if (lastPreviewed != text || lastPreviewed.empty()) {
        lastPreviewed = text;
        fontfile::FontPreview(*image, 320, 30, 270, 300, kDialogX, kDialogY, fontDirectory, text);
      }
      if (controls::PushButton(*image, 500, 350, 80, 16, kDialogX, kDialogY, actionCaption)) {
        done = true;
        result = text;
      }
      if (controls::PushButton(*image, 500, 370, 80, 16, kDialogX, kDialogY, kCancelCaption)) {
        done = true;
        result.clear();
      }
      platform::Blit(screen, kDialogX, kDialogY, *image);
    }
    if (key == platform::kEscapeKey) {
      done = true;
      result.clear();
    }
    services.Sleep(1);
  }
  return result;  // the covered screen is put back as the dialog closes
}

}  // namespace dialog
