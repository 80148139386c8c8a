#include "platform/image.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <new>

namespace platform {

namespace {
long gImageBudget = -1;
// 0 stands for "untracked".
std::atomic<std::uint64_t> gLastSerial{0};
}  // namespace

void SetImageBudgetForTesting(long count) { gImageBudget = count; }

std::unique_ptr<Image> Image::Make(int width, int height, bool tracked) {
  if (width <= 0 || height <= 0) return nullptr;
  if (gImageBudget == 0) return nullptr;
  if (gImageBudget > 0) --gImageBudget;
  const auto count = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
  std::unique_ptr<std::uint8_t[]> storage(new (std::nothrow) std::uint8_t[count]);
  if (!storage) return nullptr;
  std::memset(storage.get(), 0, count);
  std::unique_ptr<std::uint64_t[]> changes;
  std::uint64_t serial = 0;
  if (tracked) {
    changes.reset(new (std::nothrow) std::uint64_t[static_cast<std::size_t>(height)]());
    if (!changes) return nullptr;
    serial = ++gLastSerial;
  }
  return std::unique_ptr<Image>(
      new (std::nothrow) Image(width, height, std::move(storage), std::move(changes), serial));
}

std::unique_ptr<Image> CreateImage(int width, int height) {
  return Image::Make(width, height, false);
}

std::unique_ptr<Image> CreateTrackedImage(int width, int height) {
  return Image::Make(width, height, true);
}

void Image::EndWrite(const WrittenRows& rows) {
  const int first = std::max(rows.firstAltered, 0);
  const int last = std::min(rows.lastAltered, Height() - 1);
  for (int y = first; y <= last; ++y) ++changes_[y];
}

}  // namespace platform
