#include "preview/loader.h"

#include <chrono>
#include <exception>

namespace preview {

PreviewLoader::PreviewLoader(platform::GraphicsServices& services, Reader read)
    : services_(services), read_(std::move(read)) {}

PreviewLoader::~PreviewLoader() {
  {
    std::lock_guard<std::mutex> guard(mutex_);
    stop_ = true;
    queued_.reset();
  }
  asked_.notify_all();
  if (worker_.joinable()) worker_.join();
  // Work dropped before it began still owes the loop its wake.
  if (owed_) services_.Wake();
}

Preview PreviewLoader::ReadGuarded(const std::string& path) const {
  // A file that wants more memory than there is must not end the program from this thread.
  try {
    return read_(path);
  } catch (const std::exception& e) {
    Preview refused;
    refused.refusal = fontlib::Refusal::kUnreadable;
    refused.reason = std::string("cannot be read: ") + e.what();
    return refused;
  }
}

std::shared_ptr<const Preview> PreviewLoader::FoundLocked(const std::string& path) const {
  for (const auto& [donePath, preview] : done_) {
    if (donePath == path) return preview;
  }
  return nullptr;
}

void PreviewLoader::Ask(const std::string& path) {
  {
    std::lock_guard<std::mutex> guard(mutex_);
    wanted_ = path;
    if (reading_ == path || FoundLocked(path)) {
      queued_.reset();  // what is under way, or read already, is what is wanted now
      return;
    }
    if (queued_ == path) return;
    queued_ = path;
    if (!owed_) {
      owed_ = true;
      services_.ExpectWake();
    }
    if (!worker_.joinable()) worker_ = std::thread([this] { Work(); });
  }
  asked_.notify_one();
}

std::shared_ptr<const Preview> PreviewLoader::Ready(double patienceSeconds) {
  std::unique_lock<std::mutex> lock(mutex_);
  if (patienceSeconds > 0.0) {
    readDone_.wait_for(lock, std::chrono::duration<double>(patienceSeconds), [this] {
      return (!queued_ && reading_.empty()) || FoundLocked(wanted_) != nullptr;
    });
  }
  return FoundLocked(wanted_);
}

void PreviewLoader::Forget() {
  std::lock_guard<std::mutex> guard(mutex_);
  done_.clear();
  wanted_.clear();
}

void PreviewLoader::Work() {
  std::unique_lock<std::mutex> lock(mutex_);
  for (;;) {
    asked_.wait(lock, [this] { return stop_ || queued_; });
    if (stop_) return;
    const std::string path = std::move(*queued_);
    queued_.reset();
    reading_ = path;
    lock.unlock();
    auto preview = std::make_shared<const Preview>(ReadGuarded(path));
    lock.lock();
    done_.emplace_front(path, std::move(preview));
    reading_.clear();
    if (done_.size() > kKept) done_.pop_back();
    readDone_.notify_all();
    if (queued_ || stop_) continue;
    // All that was asked is read: the loop may show it now.
    owed_ = false;
    lock.unlock();
    services_.Wake();
    lock.lock();
  }
}

}  // namespace preview
