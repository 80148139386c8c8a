// The preview loader hands files to a worker thread and back; these tests hold the worker back
// and let it go so that ThreadSanitizer watches both sides of every hand-over, and count the
// wakes it owes the frame loop.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <new>
#include <thread>
#include <vector>

#include "preview/loader.h"
#include "test_support.h"

namespace {

using preview::Preview;
using preview::PreviewLoader;

// Services that only count what the loader tells them.
class CountingServices final : public platform::GraphicsServices {
 public:
  platform::MouseState PollMouse() override { return {}; }
  double Seconds() override { return 0.0; }
  std::atomic<int> expected{0};
  std::atomic<int> woken{0};

 protected:
  bool ShowWindow() override { return true; }
  void Wait(int, bool, double) override {}
  void OnExpectWake() override { ++expected; }
  void OnWake() override { ++woken; }
};

// A reader that reads nothing until let go, and says what it was given.
class HeldReader {
 public:
  PreviewLoader::Reader Reader() {
    return [this](const std::string& path) {
      std::unique_lock<std::mutex> lock(mutex_);
      started_.push_back(path);
      changed_.notify_all();
      changed_.wait(lock, [this] { return open_; });
      Preview preview;
      preview.reason = path;  // what the frame loop gets back names what was read
      return preview;
    };
  }
  void LetGo() {
    std::lock_guard<std::mutex> guard(mutex_);
    open_ = true;
    changed_.notify_all();
  }
  // Waits until count reads have begun; what they were given.
  std::vector<std::string> Started(std::size_t count) {
    std::unique_lock<std::mutex> lock(mutex_);
    changed_.wait(lock, [&] { return started_.size() >= count; });
    return started_;
  }

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  std::vector<std::string> started_;
  bool open_ = false;
};

// While the worker is held back the frame loop goes on: asking, looking, asking again. What is
// asked before the worker is free replaces what was asked before it and not begun, so of a, b
// and c only a (under way) and c are read, and the loop is woken once, when c is there.
TEST(Threads, TheLoopAsksWhileTheWorkerReadsAndOnlyTheNewestAskIsRead) {
  CountingServices services;
  HeldReader held;
  std::vector<std::string> read;
  {
    PreviewLoader loader(services, held.Reader());
    loader.Ask("a");
    EXPECT_EQ(held.Started(1), std::vector<std::string>{"a"});
    EXPECT_EQ(loader.Ready(), nullptr);
    loader.Ask("b");
    loader.Ask("c");
    EXPECT_EQ(loader.Ready(), nullptr);
    EXPECT_EQ(services.expected.load(), 1);
    held.LetGo();
    read = held.Started(2);
    const auto shown = loader.Ready(30.0);
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->reason, "c");
    for (int i = 0; i < 3000 && services.woken.load() == 0; ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_EQ(services.woken.load(), 1);
  }
  EXPECT_EQ(read, (std::vector<std::string>{"a", "c"}));
}

// A path read lately is shown again without a read, going back and forth between two names;
// Forget makes the next ask read afresh. Every wake owed is given.
TEST(Threads, APathReadLatelyIsNotReadAgainUntilForgotten) {
  CountingServices services;
  std::atomic<int> reads{0};
  {
    PreviewLoader loader(services, [&](const std::string& path) {
      ++reads;
      Preview preview;
      preview.reason = path;
      return preview;
    });
    for (const char* path : {"x", "y", "x", "y", "x"}) {
      loader.Ask(path);
      const auto shown = loader.Ready(30.0);
      ASSERT_NE(shown, nullptr) << path;
      EXPECT_EQ(shown->reason, path);
    }
    EXPECT_EQ(reads.load(), 2);
    loader.Forget();
    loader.Ask("x");
    EXPECT_NE(loader.Ready(30.0), nullptr);
    EXPECT_EQ(reads.load(), 3);
  }
  EXPECT_EQ(services.expected.load(), services.woken.load());
}

// Ended with a read under way and another asked: the read ends, the other is never begun, and
// the wake owed is still given.
TEST(Threads, TheLoaderEndsOnlyAfterItsReadAndOwesNoWake) {
  CountingServices services;
  HeldReader held;
  std::thread release;
  {
    PreviewLoader loader(services, held.Reader());
    loader.Ask("a");
    held.Started(1);
    loader.Ask("b");
    release = std::thread([&] {
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
      held.LetGo();
    });
  }
  release.join();
  EXPECT_EQ(held.Started(1), std::vector<std::string>{"a"});
  EXPECT_EQ(services.expected.load(), 1);
  EXPECT_EQ(services.woken.load(), 1);
}

// A read that runs out of memory is a file that cannot be read, not the end of the program.
TEST(Threads, AReaderThatThrowsIsAFileThatCannotBeRead) {
  CountingServices services;
  PreviewLoader loader(services, [](const std::string&) -> Preview { throw std::bad_alloc(); });
  loader.Ask("huge");
  const auto shown = loader.Ready(30.0);
  ASSERT_NE(shown, nullptr);
  ASSERT_TRUE(shown->refusal.has_value());
  EXPECT_EQ(*shown->refusal, fontlib::Refusal::kUnreadable);
}

// The real reader, on a real file, through the worker.
TEST(Threads, TheWorkerReadsAFontFile) {
  testing_support::TempDir dir;
  dir.Write("cp866-8x14.fnt", testing_support::CornerFont(14));
  CountingServices services;
  PreviewLoader loader(services);
  loader.Ask(dir / "cp866-8x14.fnt");
  const auto shown = loader.Ready(30.0);
  ASSERT_NE(shown, nullptr);
  EXPECT_TRUE(shown->Shows());
  EXPECT_EQ(shown->height, 14);
  EXPECT_EQ(shown->pageName, "866");
}

}  // namespace
