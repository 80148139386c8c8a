/*
 * A bounded first-in, first-out key buffer; each call takes the mutex for itself, so a size may be
 * stale by the next call.
 */
#include "platform/input.h"

namespace platform {

void KeyQueue::Push(KeyCode key) {
  // Pop returns an empty code for "none waits", so none may be stored.
  if (key.empty()) return;
  std::lock_guard<std::mutex> guard(mutex_);
  if (keys_.size() == kCapacity) keys_.pop_front();
  keys_.push_back(std::move(key));
}

KeyCode KeyQueue::Pop() {
  std::lock_guard<std::mutex> guard(mutex_);
  if (keys_.empty()) return {};
  KeyCode key = std::move(keys_.front());
  keys_.pop_front();
  return key;
}

std::size_t KeyQueue::Size() const {
  std::lock_guard<std::mutex> guard(mutex_);
  return keys_.size();
}

void KeyQueue::Clear() {
  std::lock_guard<std::mutex> guard(mutex_);
  keys_.clear();
}

}  // namespace platform
