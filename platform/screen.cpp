#include "platform/screen.h"

namespace platform {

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
