#pragma once

// What every dialog does with the screen: its own picture, and the rectangle it covers kept from
// its opening until it closes, then put back. Both images are made, or neither.

#include <memory>

#include "dialog/file_dialog.h"
#include "platform/graphics_services.h"

namespace dialog {

class CoveredScreen {
 public:
  // Keeps the screen's dialog rectangle, unless the images cannot be made.
  explicit CoveredScreen(platform::Screen& screen)
      : screen_(screen),
        picture_(platform::CreateImage(kDialogWidth, kDialogHeight)),
        saved_(platform::CreateImage(kDialogWidth, kDialogHeight)) {
    if (!picture_ || !saved_) {
      picture_.reset();
      saved_.reset();
      return;
    }
    platform::GrabScreen(*saved_, screen_, kDialogX, kDialogY);
  }
  // Puts the rectangle back as it was.
  ~CoveredScreen() {
    if (saved_) platform::Blit(screen_, kDialogX, kDialogY, *saved_);
  }
  CoveredScreen(const CoveredScreen&) = delete;
  CoveredScreen& operator=(const CoveredScreen&) = delete;

  // The dialog's picture, all colour 0 at first; null when the images could not be made.
  platform::Image* Picture() { return picture_.get(); }

 private:
  platform::Screen& screen_;
  std::unique_ptr<platform::Image> picture_;
  std::unique_ptr<platform::Image> saved_;
};

}  // namespace dialog
