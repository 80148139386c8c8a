#include "platform/image.h"

#include <cstring>
#include <new>

namespace platform {

namespace {
long gImageBudget = -1;
}  // namespace

void SetImageBudgetForTesting(long count) { gImageBudget = count; }

std::unique_ptr<Image> CreateImage(int width, int height) {
  if (width <= 0 || height <= 0) return nullptr;
  if (gImageBudget == 0) return nullptr;
  if (gImageBudget > 0) --gImageBudget;
  const auto count = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
  std::unique_ptr<std::uint8_t[]> storage(new (std::nothrow) std::uint8_t[count]);
  if (!storage) return nullptr;
  std::memset(storage.get(), 0, count);
  return std::unique_ptr<Image>(new (std::nothrow) Image(width, height, std::move(storage)));
}

void Screen::Lock() {
  std::lock_guard<std::mutex> guard(mutex_);
  ++lockDepth_;
}

void Screen::Unlock() {
  std::lock_guard<std::mutex> guard(mutex_);
  if (lockDepth_ == 0) return;
  if (--lockDepth_ == 0) changed_.fill(true);
}

int Screen::LockDepth() const {
  std::lock_guard<std::mutex> guard(mutex_);
  return lockDepth_;
}

void Screen::Clear() {
  std::lock_guard<std::mutex> guard(mutex_);
  pixels.fill(0);
  changed_.fill(true);
}

void Screen::MarkAllChanged() {
  std::lock_guard<std::mutex> guard(mutex_);
  changed_.fill(true);
}

void Screen::BeginWrite() { mutex_.lock(); }

void Screen::EndWrite(int firstRow, int lastRow) {
  if (lockDepth_ == 0) {
    if (firstRow < 0) firstRow = 0;
    if (lastRow >= kScreenHeight) lastRow = kScreenHeight - 1;
    for (int y = firstRow; y <= lastRow; ++y) changed_[y] = true;
  }
  mutex_.unlock();
}

}  // namespace platform
