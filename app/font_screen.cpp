#include "app/font_screen.h"

#include "fontfile/font_preview.h"
#include "preview/chart.h"
#include "text/sample.h"

namespace app {
namespace {

constexpr int kMargin = 4;
constexpr int kSampleTop = 56;  // below the three caption lines

// Where the chart begins at scale: below the sample line, when there is one.
int ChartTop(const preview::Preview& preview, int scale) {
  return preview.page ? kSampleTop + preview.height * scale + 8 : kSampleTop;
}

}  // namespace

int ChartScale(const preview::Preview& preview, int width, int height) {
  int scale = 1;
  while (256 * (scale + 1) <= width - 2 * kMargin &&
         ChartTop(preview, scale + 1) + 16 * preview.height * (scale + 1) <= height - kMargin) {
    ++scale;
  }
  return scale;
}

void DrawFontScreen(platform::Target& area, const std::string& name,
                    const preview::Preview* preview) {
  const int columns = (area.Width() - 2 * kMargin) / 8;
  platform::DrawText(area, kMargin, kMargin, preview::Fitted(name, columns));
  if (preview == nullptr) {
    platform::DrawText(area, kMargin, 20, preview::kReadingCaption);
    return;
  }
  const std::string length = fontfile::kLengthCaption + std::to_string(preview->fileLength);
  if (!preview->Shows()) {
    int y = 20;
    for (const auto& line : preview::ReasonLines(*preview, columns)) {
      platform::DrawText(area, kMargin, y, line);
      y += 16;
    }
    if (preview->LengthKnown()) platform::DrawText(area, kMargin, y, length);
    return;
  }
  platform::DrawText(area, kMargin, 20, preview::Fitted(preview::SizeCaption(*preview), columns));
  platform::DrawText(area, kMargin, 36, length);
  const int scale = ChartScale(*preview, area.Width(), area.Height());
  if (preview->page) {
    preview::DrawInFont(area, kMargin, kSampleTop, *preview, text::SampleText(*preview->page),
                        scale);
  }
  preview::DrawChart(area, (area.Width() - 256 * scale) / 2, ChartTop(*preview, scale), *preview,
                     scale);
}

void FontScreen::Open(const std::string& root, const std::string& name,
                      preview::PreviewLoader& loader) {
  name_ = name;
  path_ = root + name;
  picture_.reset();
  loader.Ask(path_);
}

void FontScreen::Draw(platform::Screen& screen, preview::PreviewLoader& loader) {
  platform::ScreenLock lock(screen);
  platform::DrawFilledBox(screen, {0, kWorkAreaTop}, {639, 479}, platform::kBlack);
  if (name_.empty()) return;
  if (!picture_) {
    // Asked again in every frame until it is there: a dialog may have asked for others since.
    loader.Ask(path_);
    const auto shown = loader.Ready(platform::Services().WorkPatience());
    auto picture = platform::CreateImage(kWorkAreaWidth, kWorkAreaHeight);
    if (!picture) return;
    DrawFontScreen(*picture, name_, shown.get());
    // While it is read the picture says so, and is drawn again once it is there.
    if (!shown) {
      platform::Blit(screen, 0, kWorkAreaTop, *picture);
      return;
    }
    picture_ = std::move(picture);
  }
  platform::Blit(screen, 0, kWorkAreaTop, *picture_);
}

}  // namespace app
