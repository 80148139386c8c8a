#pragma once

// Reads previews off the frame loop, so that no file holds a frame: the frame loop asks for a
// path and looks, frame by frame, whether its preview is there; one worker thread reads and
// decodes (ReadPreview, nothing else: no drawing, no services), and wakes the loop through the
// services when it has read what was asked last.
//
// A frame may also wait a little for what it asked (Ready's patience), so that a file read at
// once is shown in the frame that named it; what takes longer comes with the wake.
//
// frame  loop                      worker                result of Ready(0)
// N      Ask(a)                    reads a               null
// N+1    (woken)                   done, wakes the loop  a's preview
// N+2    Ask(b), then Ask(c)       b replaced by c       null
// N+3    (woken)                   done with c           c's preview
// N+4    Ask(d), Ready(patience)   reads d at once       d's preview, in the same frame

#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <utility>

#include "platform/graphics_services.h"
#include "preview/preview.h"

namespace preview {

class PreviewLoader {
 public:
  using Reader = std::function<Preview(const std::string& path)>;

  // Wakes the loops of services; read is what the worker does with a path. The thread starts
  // with the first ask.
  explicit PreviewLoader(platform::GraphicsServices& services, Reader read = ReadPreview);
  // Waits for a read under way to end.
  ~PreviewLoader();
  PreviewLoader(const PreviewLoader&) = delete;
  PreviewLoader& operator=(const PreviewLoader&) = delete;

  // Asks for the preview of path. One not begun yet is dropped: only the newest ask counts. A
  // path read lately is not read again (until Forget).
  void Ask(const std::string& path);
  // The preview of the path asked last, once it is read; null before. Waits for it up to
  // patienceSeconds while it is being read.
  std::shared_ptr<const Preview> Ready(double patienceSeconds = 0.0);
  // Forgets what was read, so that files are read anew (a dialog opened again).
  void Forget();

 private:
  void Work();
  Preview ReadGuarded(const std::string& path) const;
  std::shared_ptr<const Preview> FoundLocked(const std::string& path) const;

  // The previews read lately, newest first: what the worker hands over.
  static constexpr std::size_t kKept = 4;

  platform::GraphicsServices& services_;
  Reader read_;
  std::mutex mutex_;
  std::condition_variable asked_;
  std::condition_variable readDone_;
  std::string wanted_;                 // asked last
  std::optional<std::string> queued_;  // not begun yet
  std::string reading_;                // under way; "" when none
  std::deque<std::pair<std::string, std::shared_ptr<const Preview>>> done_;
  bool owed_ = false;  // a wake is owed to the loop for the work since the last wake
  bool stop_ = false;
  std::thread worker_;
};

}  // namespace preview
