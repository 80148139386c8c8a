// Each figure beside the floor it is compared with: the least work the same result needs,
// done with memset, memcpy or a plain read. bench/run.sh prints them side by side.

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <thread>
#include <vector>

#include "app/menu_bar.h"
#include "app/program.h"
#include "controls/controls.h"
#include "dialog/file_dialog.h"
#include "fontfile/font_file.h"
#include "fontfile/font_preview.h"
#include "platform/headless.h"
#include "platform/presenter.h"

namespace {

namespace fs = std::filesystem;

// A working directory with fonts/ full of names (more than the list shows), each a copy of a
// bundled 8×16 font, removed at exit.
class Fixture {
 public:
  Fixture() {
    root_ = fs::temp_directory_path() / ("fontpeek-bench-" + std::to_string(::getpid()));
    fs::create_directories(root_ / "fonts");
    const fs::path font = fs::path(FONTPEEK_SOURCE_DIR) / "fonts" / "cp866-8x16.fnt";
    for (int i = 0; i < 100; ++i) {
      fs::copy_file(font, root_ / "fonts" / ("font" + std::to_string(i) + ".fnt"));
    }
    saved_ = fs::current_path();
    fs::current_path(root_);
  }
  ~Fixture() {
    fs::current_path(saved_);
    std::error_code ignored;
    fs::remove_all(root_, ignored);
  }

 private:
  fs::path root_;
  fs::path saved_;
};

Fixture& TheFixture() {
  static Fixture fixture;
  return fixture;
}

void MainFrame(benchmark::State& state) {
  platform::HeadlessServices services;
  platform::ServicesScope scope(services);
  services.SetMouse(30, 10, 0);
  app::MenuBar bar;
  app::MenuBarInit(bar, app::kOpenCaption, 0, 16);
  app::MenuBarAppend(bar, app::kSaveCaption);
  platform::Screen& screen = services.GetScreen();
  for (auto _ : state) {
    platform::DrawFilledBox(screen, {0, 20}, {639, 479}, 0);
    const platform::MouseState mouse = services.PollMouse();
    benchmark::DoNotOptimize(app::MenuBarUpdate(bar, mouse.x, mouse.y, mouse.buttons));
    benchmark::DoNotOptimize(services.PollKey());
  }
  app::MenuBarFree(bar);
}
BENCHMARK(MainFrame);

void MainFrameFloor(benchmark::State& state) {
  std::vector<std::uint8_t> screen(640 * 480);
  for (auto _ : state) {
    std::memset(screen.data(), 0, screen.size());
    benchmark::ClobberMemory();
  }
}
BENCHMARK(MainFrameFloor);

// One FileDialog call of kFrames frames: a name typed in the first, the rest leave the preview
// as it is. Reported per frame.
constexpr int kFrames = 1000;

// Touched between frames in the cold variants, to push the frame's bytes out of the caches as
// other programs do between the idle frames of the real window.
std::vector<std::uint8_t>& Evictor() {
  static std::vector<std::uint8_t> bytes(64 << 20);
  return bytes;
}
void Evict() {
  auto& bytes = Evictor();
  for (std::size_t i = 0; i < bytes.size(); i += 64) bytes[i]++;
  benchmark::ClobberMemory();
}

// With typed true a name is typed in the first frame, so the preview is left as it is; without,
// the text stays empty, as when the dialog has just opened, and the empty preview is redrawn in
// every frame. With cold the caches are emptied between frames.
void DialogFrames(benchmark::State& state, bool typed, bool cold = false) {
  TheFixture();
  platform::HeadlessServices services;
  platform::ServicesScope scope(services);
  services.SetNoPointer();
  long start = 0;
  services.OnSleep([&](platform::HeadlessServices& s) {
    const long frame = s.SleepCount() - start;
    if (frame == 1 && typed) s.PressKey("a");
    if (frame == kFrames) s.PressKey(platform::kEscapeKey);
    if (cold) {
      state.PauseTiming();
      Evict();
      state.ResumeTiming();
    }
  });
  for (auto _ : state) {
    start = services.SleepCount();
    benchmark::DoNotOptimize(dialog::FileDialog(app::kOpenCaption, app::kOpenCaption));
  }
  state.SetIterationTime(0);
  state.counters["frame_ns"] = benchmark::Counter(
      static_cast<double>(kFrames),
      benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
void DialogFrame(benchmark::State& state) { DialogFrames(state, true); }
BENCHMARK(DialogFrame)->Unit(benchmark::kMillisecond);
void DialogFrameNothingTyped(benchmark::State& state) { DialogFrames(state, false); }
BENCHMARK(DialogFrameNothingTyped)->Unit(benchmark::kMillisecond);
void DialogFrameNothingTypedCold(benchmark::State& state) { DialogFrames(state, false, true); }
// Two rounds of 1000 frames: emptying the caches takes far longer than the frames.
BENCHMARK(DialogFrameNothingTypedCold)->Unit(benchmark::kMillisecond)->Iterations(2);

// The bytes a dialog frame must touch: each control's private image cleared and copied out
// (the bar into the list, the list, text field and two buttons into the dialog image), then the
// dialog image copied to the screen. Reported per frame like DialogFrame.
void DialogFrameFloor(benchmark::State& state) {
  struct Part {
    int w, h;
  };
  const Part parts[] = {{20, 300}, {300, 300}, {400, 20}, {80, 16}, {80, 16}};
  std::vector<std::vector<std::uint8_t>> images;
  for (const auto& p : parts) images.emplace_back(static_cast<std::size_t>(p.w) * p.h);
  std::vector<std::uint8_t> listImage(300 * 300), dialogImage(600 * 400), screen(640 * 480);
  for (auto _ : state) {
    for (int frame = 0; frame < kFrames; ++frame) {
      for (std::size_t i = 0; i < images.size(); ++i) {
        std::memset(images[i].data(), 0, images[i].size());
        std::uint8_t* into = i == 0 ? listImage.data() : dialogImage.data();
        const int pitch = i == 0 ? 300 : 600;
        for (int y = 0; y < parts[i].h; ++y) {
          std::memcpy(into + y * pitch, images[i].data() + y * parts[i].w,
                      static_cast<std::size_t>(parts[i].w));
        }
      }
      for (int y = 0; y < 400; ++y) {
        std::memcpy(screen.data() + (60 + y) * 640 + 20, dialogImage.data() + y * 600, 600);
      }
      benchmark::ClobberMemory();
    }
  }
  state.counters["frame_ns"] = benchmark::Counter(
      static_cast<double>(kFrames),
      benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(DialogFrameFloor)->Unit(benchmark::kMillisecond);

void PreviewRedraw(benchmark::State& state) {
  TheFixture();
  platform::HeadlessServices services;
  platform::ServicesScope scope(services);
  auto target = platform::CreateImage(600, 400);
  for (auto _ : state) {
    fontfile::FontPreview(*target, 320, 30, 270, 300, 20, 60, "fonts/", "font7.fnt");
    benchmark::ClobberMemory();
  }
  int lit = 0;
  for (int y = 30; y < 330; ++y) {
    for (int x = 321; x < 589; ++x) lit += target->At(x, y) == 15;
  }
  if (lit < 1000) state.SkipWithError("the preview drew no chart");
}
BENCHMARK(PreviewRedraw);

void PreviewRedrawFloor(benchmark::State& state) {
  TheFixture();
  std::vector<std::uint8_t> buffer(fontfile::FontFileLength(16));
  for (auto _ : state) {
    const int fd = ::open("fonts/font7.fnt", O_RDONLY);
    benchmark::DoNotOptimize(::read(fd, buffer.data(), buffer.size()));
    ::close(fd);
  }
}
BENCHMARK(PreviewRedrawFloor);

struct Surface {
  std::vector<std::uint32_t> pixels = std::vector<std::uint32_t>(640 * 480);
  std::array<std::uint32_t, 256> colours{};
  Surface() {
    for (int i = 0; i < 256; ++i) colours[i] = 0xFF000000u | static_cast<std::uint32_t>(i * 65793);
  }
  platform::WindowPixels View() { return {pixels.data(), 640, 480, 640 * 4, 4}; }
};

void RefreshChanged(benchmark::State& state) {
  platform::Screen screen;
  Surface surface;
  platform::Presenter presenter;
  presenter.Reset(surface.View(), surface.colours);
  presenter.Present(screen);
  std::uint8_t value = 0;
  for (auto _ : state) {
    // Every row differs from the last refresh.
    ++value;
    for (int y = 0; y < 480; ++y) screen.Row(y)[y] = value;
    screen.MarkAllChanged();
    presenter.Present(screen);
    benchmark::ClobberMemory();
  }
  state.counters["rows"] = presenter.ConvertedRows();
}
BENCHMARK(RefreshChanged);

void RefreshChangedFloor(benchmark::State& state) {
  std::vector<std::uint8_t> screen(640 * 480, 3);
  Surface surface;
  for (auto _ : state) {
    for (std::size_t i = 0; i < screen.size(); ++i) surface.pixels[i] = surface.colours[screen[i]];
    benchmark::ClobberMemory();
  }
}
BENCHMARK(RefreshChangedFloor);

void RefreshUnchanged(benchmark::State& state) {
  platform::Screen screen;
  Surface surface;
  platform::Presenter presenter;
  presenter.Reset(surface.View(), surface.colours);
  presenter.Present(screen);
  for (auto _ : state) {
    screen.MarkAllChanged();  // as every outermost unlock does
    presenter.Present(screen);
  }
  state.counters["rows"] = presenter.ConvertedRows();
  state.counters["rects"] = static_cast<double>(presenter.ChangedRects().size());
}
BENCHMARK(RefreshUnchanged);

// Frames per second of both loops with the real 1 ms sleep: one second of each.
void LoopRate(benchmark::State& state, bool inDialog) {
  TheFixture();
  double fps = 0;
  for (auto _ : state) {
    platform::HeadlessServices services;
    platform::ServicesScope scope(services);
    services.SetNoPointer();
    const auto start = std::chrono::steady_clock::now();
    long frames = 0;
    services.OnSleep([&](platform::HeadlessServices& s) {
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
      ++frames;
      if (inDialog && s.SleepCount() == 1) s.SetMouse(30, 10, 1);
      if (inDialog && s.SleepCount() == 2) s.SetNoPointer();
      if (std::chrono::steady_clock::now() - start > std::chrono::seconds(1)) {
        s.PressKey(platform::kEscapeKey);
        s.PressKey(platform::kEscapeKey);
      }
    });
    app::FontpeekMain();
    fps = static_cast<double>(frames) /
          std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  }
  state.counters["fps"] = fps;
}
BENCHMARK_CAPTURE(LoopRate, main, false)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(LoopRate, dialog, true)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
