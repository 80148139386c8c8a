// The browser beside the program's own preview of its own files: a 700-font folder to its first
// listing, each preview while Down is held (frames from the key to the chart, in real time on a
// 10 ms frame clock like the window's), and the decode of a PSF.gz, a BDF and a PCF beside the
// read and draw of an 8x16 font file of the program's own. bench/run.sh prints them.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <thread>
#include <vector>

#include "app/program.h"
#include "controls/controls.h"
#include "dialog/browse_dialog.h"
#include "dialog/file_dialog.h"
#include "fontfile/font_preview.h"
#include "platform/headless.h"
#include "preview/chart.h"
#include "preview/loader.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

const fs::path kConsoleFonts = "/usr/share/consolefonts";
const fs::path kX11Fonts = "/usr/share/fonts/X11/misc";

// A scratch folder, removed at exit: 700 fonts (Debian's console fonts, and the bundled fonts to
// make up the number), the program's own 8x16 file, and a BDF made from an X11 PCF.
class Fixture {
 public:
  Fixture() {
    root_ = fs::temp_directory_path() / ("fontpeek-browser-bench-" + std::to_string(::getpid()));
    fs::create_directories(root_ / "seven-hundred");
    fs::create_directories(root_ / "work/fonts");
    int n = 0;
    std::vector<fs::path> sources;
    if (fs::is_directory(kConsoleFonts)) {
      for (const auto& e : fs::directory_iterator(kConsoleFonts)) sources.push_back(e.path());
    }
    for (const auto& e : fs::directory_iterator(fs::path(FONTPEEK_SOURCE_DIR) / "fonts")) {
      sources.push_back(e.path());
    }
    std::sort(sources.begin(), sources.end());
    for (int round = 0; n < 700; ++round) {
      for (const auto& source : sources) {
        if (n == 700) break;
        const std::string name =
            (round ? std::to_string(round) + "-" : "") + source.filename().string();
        fs::copy_file(source, root_ / "seven-hundred" / name);
        // The program's own listing of as many of its own files, for comparison.
        fs::copy_file(fs::path(FONTPEEK_SOURCE_DIR) / "fonts/cp866-8x16.fnt",
                      root_ / "work/fonts" / (std::to_string(n) + ".fnt"));
        ++n;
      }
    }
    const std::string pcf = (kX11Fonts / "6x13.pcf.gz").string();
    bdf_ = (root_ / "6x13.bdf").string();
    const std::string command = "pcf2bdf -o '" + bdf_ + "' '" + pcf + "' 2>/dev/null";
    if (std::system(command.c_str()) != 0) bdf_.clear();
    saved_ = fs::current_path();
  }
  ~Fixture() {
    fs::current_path(saved_);
    std::error_code ignored;
    fs::remove_all(root_, ignored);
  }
  std::string SevenHundred() const { return (root_ / "seven-hundred").string() + "/"; }
  std::string Work() const { return (root_ / "work").string(); }
  const std::string& Bdf() const { return bdf_; }

 private:
  fs::path root_, saved_;
  std::string bdf_;
};

Fixture& TheFixture() {
  static Fixture fixture;
  return fixture;
}

// From the dialog's call to its first frame drawn: the folder listed, sorted and shown.
void FirstListing(benchmark::State& state, bool browser) {
  Fixture& fixture = TheFixture();
  fs::current_path(fixture.Work());
  platform::HeadlessServices services;
  platform::ServicesScope scope(services);
  services.SetNoPointer();
  Clock::time_point start;
  double total = 0;
  bool listed = true;
  services.OnSleep([&](platform::HeadlessServices& s) {
    total += std::chrono::duration<double>(Clock::now() - start).count();
    // The list's first row shows a name.
    bool row = false;
    for (int x = 32; x < 120 && !row; ++x) {
      for (int y = 92; y < 108 && !row; ++y) row = s.GetScreen().At(x, y) != 0;
    }
    listed = listed && row;
    s.PressKey(platform::kEscapeKey);
  });
  preview::PreviewLoader loader(services);
  for (auto _ : state) {
    dialog::BrowsePlace place;
    start = Clock::now();
    if (browser) {
      dialog::BrowseDialog(app::kOpenCaption, app::kOpenCaption, fixture.SevenHundred(), loader,
                           place);
    } else {
      dialog::FileDialog(app::kOpenCaption, app::kOpenCaption);
    }
  }
  state.counters["first_frame_ms"] = 1000 * total / static_cast<double>(state.iterations());
  if (!listed) state.SkipWithError("the first frame listed nothing");
}
BENCHMARK_CAPTURE(FirstListing, browser, true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(FirstListing, own_files, false)->Unit(benchmark::kMillisecond);

// The decode of one file for the preview, as the loader's worker does it.
void Decode(benchmark::State& state, std::string path) {
  if (path.empty()) {
    state.SkipWithError("no such font here");
    return;
  }
  for (auto _ : state) {
    const preview::Preview p = preview::ReadPreview(path);
    if (!p.Shows()) state.SkipWithError(("not shown: " + p.reason).c_str());
    benchmark::DoNotOptimize(p.glyphs.data());
  }
}
void DecodePsfGz(benchmark::State& state) {
  Decode(state, (kConsoleFonts / "Lat2-Terminus16.psf.gz").string());
}
void DecodeUnicodePsfGz(benchmark::State& state) {
  Decode(state, (kConsoleFonts / "Uni2-VGA16.psf.gz").string());
}
void DecodeBdf(benchmark::State& state) { Decode(state, TheFixture().Bdf()); }
void DecodePcf(benchmark::State& state) { Decode(state, (kX11Fonts / "6x13.pcf.gz").string()); }
BENCHMARK(DecodePsfGz)->Unit(benchmark::kMicrosecond);
BENCHMARK(DecodeUnicodePsfGz)->Unit(benchmark::kMicrosecond);
BENCHMARK(DecodeBdf)->Unit(benchmark::kMicrosecond);
BENCHMARK(DecodePcf)->Unit(benchmark::kMicrosecond);

// Every file of Debian's two font folders through the preview, once each: how long the slowest
// take (beyond the frame's 10 ms of patience a preview comes one frame after its name).
void DecodeEveryDebianFont(benchmark::State& state) {
  std::vector<fs::path> files;
  for (const auto& folder : {kConsoleFonts, kX11Fonts}) {
    if (!fs::is_directory(folder)) continue;
    for (const auto& e : fs::directory_iterator(folder)) {
      if (e.is_regular_file()) files.push_back(e.path());
    }
  }
  if (files.empty()) {
    state.SkipWithError("no Debian font folders here");
    return;
  }
  std::vector<double> micros;
  int shown = 0;
  for (auto _ : state) {
    for (const auto& file : files) {
      const auto start = Clock::now();
      const preview::Preview p = preview::ReadPreview(file.string());
      micros.push_back(std::chrono::duration<double, std::micro>(Clock::now() - start).count());
      shown += p.Shows() ? 1 : 0;
    }
  }
  std::sort(micros.begin(), micros.end());
  state.counters["files"] = static_cast<double>(files.size());
  state.counters["shown"] = shown / static_cast<double>(state.iterations());
  state.counters["median_us"] = micros[micros.size() / 2];
  state.counters["p95_us"] = micros[micros.size() * 95 / 100];
  state.counters["max_us"] = micros.back();
  state.counters["over_10ms"] = static_cast<double>(
      std::count_if(micros.begin(), micros.end(), [](double us) { return us > 10000; }));
}
BENCHMARK(DecodeEveryDebianFont)->Iterations(1)->Unit(benchmark::kMillisecond);

// The program's own preview of its own file: read, checked and drawn in the frame.
void OwnFilePreview(benchmark::State& state) {
  platform::HeadlessServices services;
  platform::ServicesScope scope(services);
  auto target = platform::CreateImage(600, 400);
  const std::string fonts = std::string(FONTPEEK_SOURCE_DIR) + "/fonts/";
  for (auto _ : state) {
    fontfile::FontPreview(*target, 320, 30, 270, 300, 20, 60, fonts, "cp866-8x16.fnt");
    benchmark::ClobberMemory();
  }
}
BENCHMARK(OwnFilePreview)->Unit(benchmark::kMicrosecond);

// Services in real time with the window's frame clock: a frame's sleep ends on the next 10 ms
// tick; a frame may wait for a worker as the window's do (the base class's patience).
class TickServices final : public platform::GraphicsServices {
 public:
  using Hook = std::function<void(TickServices&)>;
  platform::MouseState PollMouse() override { return platform::kNoPointer; }
  double Seconds() override {
    return std::chrono::duration<double>(Clock::now().time_since_epoch()).count();
  }
  void Press(const platform::KeyCode& key) { Keys().Push(key); }
  void OnFrame(Hook hook) { hook_ = std::move(hook); }
  double LongestFrame() const { return longest_; }

 protected:
  bool ShowWindow() override { return true; }
  void Wait(int, bool, double) override {
    const auto now = Clock::now();
    longest_ = std::max(longest_, std::chrono::duration<double>(now - frameStart_).count());
    if (hook_) hook_(*this);
    const auto tick = std::chrono::milliseconds(10);
    std::this_thread::sleep_until(origin_ + ((Clock::now() - origin_) / tick + 1) * tick);
    frameStart_ = Clock::now();
  }

 private:
  Hook hook_;
  Clock::time_point origin_ = Clock::now();
  Clock::time_point frameStart_ = Clock::now();
  double longest_ = 0;
};

double Percentile(std::vector<int> values, double share) {
  if (values.empty()) return -1;
  std::sort(values.begin(), values.end());
  return values[static_cast<std::size_t>(share * static_cast<double>(values.size() - 1))];
}

// Down held (25 keys a second, as a keyboard repeats) through a folder: for each key, the frames
// from the one that shows its name to the one that shows its chart (0: the same frame).
void DownHeld(benchmark::State& state, std::string folder, int keys) {
  if (!fs::is_directory(folder)) {
    state.SkipWithError("no such folder here");
    return;
  }
  std::vector<int> lags;
  double longest = 0;
  for (auto _ : state) {
    TickServices services;
    platform::ServicesScope scope(services);
    services.OpenScreen(platform::kScreenWidth, platform::kScreenHeight, 8);
    preview::PreviewLoader loader(services);
    controls::TextFieldState() = {};
    long frame = 0, namedAt = 0;
    int pressed = 0;
    std::string name;
    bool charted = true;
    services.OnFrame([&](TickServices& s) {
      ++frame;
      const std::string shown = controls::TextFieldState().rememberedText;
      if (shown != name) {
        if (!charted) lags.push_back(-1);  // replaced before its chart came
        name = shown;
        namedAt = frame;
        charted = false;
      }
      if (!charted && !name.empty()) {
        const auto ready = loader.Ready();
        auto want = platform::CreateImage(270, 300);
        preview::DrawPanel(*want, 0, 0, 270, 300, ready.get());
        bool same = ready != nullptr;
        for (int y = 0; y < 300 && same; ++y) {
          for (int x = 0; x < 270 && same; ++x)
            same = want->At(x, y) == s.GetScreen().At(340 + x, 90 + y);
        }
        if (same) {
          lags.push_back(static_cast<int>(frame - namedAt));
          charted = true;
        }
      }
      if (frame % 4 == 0) {
        s.Press(pressed < keys ? platform::kDownKey : platform::kEscapeKey);
        ++pressed;
      }
    });
    dialog::BrowsePlace place;
    dialog::BrowseDialog(app::kOpenCaption, app::kOpenCaption, folder + "/", loader, place);
    longest = std::max(longest, services.LongestFrame());
  }
  std::vector<int> seen;
  int replaced = 0;
  for (int lag : lags) (lag < 0 ? ++replaced : (seen.push_back(lag), 0));
  state.counters["median_frames"] = Percentile(seen, 0.5);
  state.counters["p95_frames"] = Percentile(seen, 0.95);
  state.counters["max_frames"] = Percentile(seen, 1.0);
  state.counters["names"] = static_cast<double>(lags.size());
  state.counters["unshown"] = replaced;
  state.counters["longest_frame_ms"] = 1000 * longest;
}
BENCHMARK_CAPTURE(DownHeld, consolefonts, kConsoleFonts.string(), 700)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(DownHeld, x11_misc, kX11Fonts.string(), 420)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
