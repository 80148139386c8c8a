#include "platform/image.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <new>
#include <utility>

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
  // An untracked image is cleared when its drawing is first needed (see Realize).
  if (tracked) std::memset(storage.get(), 0, count);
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

void DrawingRecord::Forget() {
  known_ = false;
  size_ = 0;
  std::vector<std::uint8_t>().swap(bytes_);
}

bool DrawingRecord::Grow(std::size_t size) {
  // Most pictures' records take a few hundred bytes to a few kilobytes: one allocation.
  const std::size_t grown =
      std::min(std::max({size, 2 * bytes_.size(), std::size_t{4096}}), kLimit);
  try {
    bytes_.resize(grown);
  } catch (const std::bad_alloc&) {
    return false;  // the caller draws at once instead
  }
  return true;
}

void Image::Realize() const {
  pending_ = false;
  std::memset(storage_.get(), 0, static_cast<std::size_t>(Width()) * Height());
  if (drawn_.Size() == 0) return;
  // The pixels were always what the record says; drawing them now changes nothing a caller
  // can see, hence the const.
  auto& self = const_cast<Image&>(*this);
  self.record_ = nullptr;  // what is replayed is recorded already
  ReplayDrawing(self, drawn_);
  self.record_ = &self.drawn_;
}

void Image::EndWrite(const WrittenRows& rows) {
  const int first = std::max(rows.firstAltered, 0);
  const int last = std::min(rows.lastAltered, Height() - 1);
  if (first <= last) {
    ++clock_;
    for (int y = first; y <= last; ++y) changes_[y] = clock_;
  }
  const DrawingRecord* record = rows.copiedFrom != nullptr ? rows.copiedFrom->Record() : nullptr;
  if (record == nullptr || !record->Known()) return;
  const Image& image = *rows.copiedFrom;
  Placement placed{rows.copyX,
                   rows.copyY,
                   rows.copyColFrom,
                   rows.copyColTo,
                   rows.firstCopied - rows.copyY,
                   rows.lastCopied - rows.copyY,
                   image.Width(),
                   image.Height(),
                   clock_,
                   {}};
  // The place's last picture gives way to this one; the oldest place to a new one.
  auto same = std::find_if(placements_.begin(), placements_.end(), [&](const Placement& p) {
    return p.x == placed.x && p.y == placed.y && p.colFrom == placed.colFrom &&
           p.colTo == placed.colTo && p.rowFrom == placed.rowFrom && p.rowTo == placed.rowTo &&
           p.width == placed.width && p.height == placed.height;
  });
  try {
    placed.record = *record;
    if (same != placements_.end()) {
      *same = std::move(placed);
    } else {
      if (placements_.size() == kPlacements) placements_.erase(placements_.begin());
      placements_.push_back(std::move(placed));
    }
  } catch (const std::bad_alloc&) {
    placements_.clear();  // only chances missed
  }
}

bool Image::KnownBlit(const Image& image, int x, int y, int colFrom, int colTo, int rowFrom,
                      int rowTo) const {
  const DrawingRecord* record = image.Record();
  if (record == nullptr || !record->Known()) return false;
  for (const Placement& p : placements_) {
    if (p.x != x || p.y != y || p.colFrom != colFrom || p.colTo != colTo || p.rowFrom != rowFrom ||
        p.rowTo != rowTo || p.width != image.Width() || p.height != image.Height() ||
        !(p.record == *record)) {
      continue;
    }
    // Nothing may have changed those rows since, not even in other columns: the count is kept
    // per row.
    for (int r = rowFrom; r <= rowTo; ++r) {
      if (changes_[y + r] > p.clock) return false;
    }
    return true;
  }
  return false;
}

}  // namespace platform
