#include "platform/screen.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace platform {

void Screen::Lock() {
  std::lock_guard<std::mutex> guard(mutex_);
  ++lockDepth_;
}

void Screen::Unlock() {
  bool wake = false;
  {
    std::lock_guard<std::mutex> guard(mutex_);
    if (lockDepth_ == 0) return;
    if (--lockDepth_ == 0) {
      changed_.fill(true);
      anyChanged_ = true;
      wake = CompareLocked(lockedFirst_, lockedLast_);
      lockedFirst_ = kScreenHeight;
      lockedLast_ = -1;
    }
  }
  Wake(wake);
}

int Screen::LockDepth() const {
  std::lock_guard<std::mutex> guard(mutex_);
  return lockDepth_;
}

void Screen::Clear() {
  bool wake = false;
  {
    std::lock_guard<std::mutex> guard(mutex_);
    pixels.fill(0);
    ForgetRowContents();
    solid_.fill(0);
    knowsRows_ = true;
    wake = MarkAllLocked();
  }
  Wake(wake);
}

void Screen::MarkAllChanged() {
  bool wake = false;
  {
    std::lock_guard<std::mutex> guard(mutex_);
    wake = MarkAllLocked();
  }
  Wake(wake);
}

bool Screen::WatchChanges(bool arm) {
  std::lock_guard<std::mutex> guard(mutex_);
  if (dirty_) return true;
  if (arm) armed_ = true;
  return false;
}

bool Screen::EndFrame() {
  std::lock_guard<std::mutex> guard(mutex_);
  const bool changed = frameChanged_ || dirty_;
  frameChanged_ = false;
  return changed;
}

bool Screen::MarkAllLocked() {
  changed_.fill(true);
  anyChanged_ = true;
  return BecameDirtyLocked();
}

bool Screen::CompareLocked(int first, int last) {
  if (dirty_) {
    // Not compared: the row may have changed again since it came to differ.
    frameChanged_ = first <= last || frameChanged_;
    return false;
  }
  for (int y = first; y <= last; ++y) {
    if (std::memcmp(std::as_const(*this).Row(y), taken_.data() + std::ptrdiff_t{y} * kScreenWidth,
                    kScreenWidth) != 0) {
      return BecameDirtyLocked();
    }
  }
  return false;
}

bool Screen::BecameDirtyLocked() {
  dirty_ = true;
  frameChanged_ = true;
  const bool wake = armed_;
  armed_ = false;
  return wake;
}

void Screen::BeginWrite() { mutex_.lock(); }

void Screen::EndWrite(const WrittenRows& rows) {
  const int firstRow = std::max(rows.first, 0);
  const int lastRow = std::min(rows.last, kScreenHeight - 1);
  const int firstAltered = std::max(rows.firstAltered, 0);
  const int lastAltered = std::min(rows.lastAltered, kScreenHeight - 1);
  for (int y = firstAltered; y <= lastAltered; ++y) {
    solid_[y] = kNotSolid;
    copied_[y] = CopiedRow{};
  }
  for (int y = std::max(rows.firstSolid, 0); y <= std::min(rows.lastSolid, kScreenHeight - 1);
       ++y) {
    solid_[y] = rows.solidColour;
    knowsRows_ = true;
  }
  if (rows.copiedFrom != nullptr && rows.copiedFrom->Serial() != 0) {
    const Image& image = *rows.copiedFrom;
    for (int y = std::max(rows.firstCopied, 0); y <= std::min(rows.lastCopied, kScreenHeight - 1);
         ++y) {
      const int imageRow = y - rows.copyY;
      knowsRows_ = true;
      copied_[y] = {image.Serial(),   imageRow,       rows.copyX,
                    rows.copyColFrom, rows.copyColTo, image.RowChanges(imageRow)};
    }
  }
  bool wake = false;
  if (lockDepth_ > 0) {
    if (firstAltered <= lastAltered) {
      lockedFirst_ = std::min(lockedFirst_, firstAltered);
      lockedLast_ = std::max(lockedLast_, lastAltered);
    }
  } else if (firstRow <= lastRow) {
    for (int y = firstRow; y <= lastRow; ++y) changed_[y] = true;
    anyChanged_ = true;
    if (firstAltered <= lastAltered) wake = CompareLocked(firstAltered, lastAltered);
  }
  mutex_.unlock();
  Wake(wake);
}

}  // namespace platform
