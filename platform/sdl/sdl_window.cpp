// The real window. SDL wants its window, events and drawing on the process's main thread, so
// that thread runs the display loop here and the program runs on a thread of its own; the two
// meet only in the screen (behind its mutex), the key queue and the pointer state below.

#include "platform/sdl/sdl_window.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <wayland-client.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/frame_pacer.h"
#include "platform/graphics_services.h"
#include "platform/palette.h"
#include "platform/presenter.h"
#include "platform/sdl/frame_trace.h"
#include "platform/sdl/sdl_icon.h"
#include "platform/sdl/sdl_keys.h"
#include "platform/sdl/sdl_output.h"
#include "platform/sdl/x11_errors.h"
#include "platform/sdl/x11_wait.h"

namespace platform {
namespace {

constexpr auto kRefreshPeriod = std::chrono::milliseconds(10);

struct WindowDeleter {
  void operator()(SDL_Window* window) const { SDL_DestroyWindow(window); }
};

class SdlServices final : public GraphicsServices {
 public:
  SdlServices(std::string title, bool useRenderer)
      : title_(std::move(title)), useRenderer_(useRenderer) {}

  MouseState PollMouse() override {
    std::lock_guard<std::mutex> guard(pointerMutex_);
    const int buttons = PollButtons();
    const int wheel = PollWheel();
    if (!focused_ || !inside_ || !onPicture_) return kNoPointer;
    return MouseState{pointerX_, pointerY_, wheel, buttons, 0};
  }

  void Wait(int ms, bool changed, double dueAt) override {
    using Clock = FramePacer::Clock;
    auto due = Clock::time_point::max();
    if (dueAt < kNoChangeDue) {
      // On the clock of Seconds, rounded up so that the frame starts at or after dueAt.
      due = Clock::time_point(
          std::chrono::ceil<Clock::duration>(std::chrono::duration<double>(dueAt)));
    }
    // A key still queued is input the next frame should see at once.
    pacer_.Sleep(ms, Keys().Size() > 0, !changed, due);
  }

  double Seconds() override {
    using Clock = std::chrono::steady_clock;
    return std::chrono::duration<double>(Clock::now().time_since_epoch()).count();
  }

  // Runs on the main thread until program returns.
  int Run(const std::function<int()>& program);

 protected:
  // A worker's result is ready: the program's next frame runs as after input.
  void OnWake() override { pacer_.Input(); }

  // Program thread: asks the display loop to show the window and waits for the answer.
  bool ShowWindow() override {
    std::unique_lock<std::mutex> lock(openMutex_);
    openRequested_ = true;
    SDL_Event wake{};
    wake.type = wakeEvent_;
    SDL_PushEvent(&wake);
    openAnswered_.wait(lock, [this] { return openDone_; });
    return openOk_;
  }

 private:
  void OpenWindow();
  bool ConnectionLost();
  void HandleEvent(const SDL_Event& event);
  void HandleWindowEvent(const SDL_WindowEvent& event);
  void HandleButton(const SDL_MouseButtonEvent& event);
  void HandleWake();
  void TraceEvent(const SDL_Event& event) const;
  void SetPointer(int windowX, int windowY);
  bool Relayout();
  bool Refresh();
  void DisplayLoop();

  std::string title_;
  bool useRenderer_;
  Uint32 wakeEvent_ = 0;
  X11Wait x11Wait_;
  std::atomic<bool> programDone_{false};
  FramePacer pacer_{kRefreshPeriod};

  std::mutex openMutex_;
  std::condition_variable openAnswered_;
  bool openRequested_ = false;
  bool openDone_ = false;
  bool openOk_ = false;

  // Pointer state, written by the display loop and read by the mouse poll.
  std::mutex pointerMutex_;
  bool focused_ = false;
  bool inside_ = false;
  bool onPicture_ = false;
  int pointerX_ = -1;
  int pointerY_ = -1;

  // Display loop only.
  std::unique_ptr<SDL_Window, WindowDeleter> window_;
  std::unique_ptr<WindowOutput> output_;  // goes before the window
  Layout layout_;  // a copy for the pointer, which is mapped under pointerMutex_
  int windowX_ = -1;
  int windowY_ = -1;
};

void SdlServices::OpenWindow() {
  SDL_Window* window =
      SDL_CreateWindow(title_.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, kScreenWidth,
                       kScreenHeight, SDL_WINDOW_RESIZABLE);
  bool ok = window != nullptr;
  if (ok) {
    window_.reset(window);
    ApplyWindowIcon(window);
    output_ = useRenderer_ ? MakeRendererOutput(window) : MakeSurfaceOutput(window);
    ok = Relayout();
    if (!ok && !useRenderer_) {
      // A driver without a plain surface of its own.
      output_ = MakeRendererOutput(window);
      ok = Relayout();
    }
  }
  if (!ok) std::fprintf(stderr, "fontpeek: cannot open the window: %s\n", SDL_GetError());
  {
    std::lock_guard<std::mutex> guard(openMutex_);
    openDone_ = true;
    openOk_ = ok;
  }
  openAnswered_.notify_all();
  if (ok) {
    x11Wait_.Attach(window_.get());
    Refresh();
  }
}

bool SdlServices::Relayout() {
  if (!output_->Relayout()) return false;
  std::lock_guard<std::mutex> guard(pointerMutex_);
  layout_ = output_->GetLayout();
  SetPointer(windowX_, windowY_);
  return true;
}

// SDL tells of a Wayland compositor that went away only by a quit request; the connection's own
// error tells the two apart.
bool SdlServices::ConnectionLost() {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!window_ || !SDL_GetWindowWMInfo(window_.get(), &info)) return false;
  return info.subsystem == SDL_SYSWM_WAYLAND && wl_display_get_error(info.info.wl.display) != 0;
}

// Caller holds pointerMutex_.
void SdlServices::SetPointer(int windowX, int windowY) {
  windowX_ = windowX;
  windowY_ = windowY;
  int x = -1, y = -1;
  onPicture_ = layout_.ToScreen(windowX, windowY, x, y);
  pointerX_ = x;
  pointerY_ = y;
}

void SdlServices::HandleEvent(const SDL_Event& event) {
  if (FrameTrace::Enabled()) TraceEvent(event);
  // Whatever the window reports may change what the next frame polls or shows.
  if (event.type != wakeEvent_) pacer_.Input();
  switch (event.type) {
    case SDL_QUIT:
      if (ConnectionLost()) EndOnLostDisplay();
      Keys().Push(kCloseKey);
      break;
    case SDL_WINDOWEVENT: HandleWindowEvent(event.window); break;
    case SDL_MOUSEMOTION: {
      std::lock_guard<std::mutex> guard(pointerMutex_);
      inside_ = true;
      SetPointer(event.motion.x, event.motion.y);
      break;
    }
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: HandleButton(event.button); break;
    case SDL_MOUSEWHEEL: TurnWheel(WheelNotches(event.wheel)); break;
    case SDL_KEYDOWN: Keys().Push(KeyDownToCode(event.key.keysym.sym, event.key.keysym.mod)); break;
    case SDL_TEXTINPUT:
      for (auto& code : TextToCodes(event.text.text)) Keys().Push(std::move(code));
      break;
    default:
      if (event.type == wakeEvent_) HandleWake();
      break;
  }
}

void SdlServices::HandleWindowEvent(const SDL_WindowEvent& event) {
  std::unique_lock<std::mutex> guard(pointerMutex_);
  switch (event.event) {
    case SDL_WINDOWEVENT_ENTER: inside_ = true; break;
    case SDL_WINDOWEVENT_LEAVE: inside_ = false; break;
    case SDL_WINDOWEVENT_FOCUS_GAINED: focused_ = true; break;
    case SDL_WINDOWEVENT_FOCUS_LOST:
      focused_ = false;
      ReleaseAllButtons();
      break;
    case SDL_WINDOWEVENT_CLOSE:
      guard.unlock();
      Keys().Push(kCloseKey);
      break;
    case SDL_WINDOWEVENT_SIZE_CHANGED:
    case SDL_WINDOWEVENT_RESIZED:
      guard.unlock();
      Relayout();
      break;
    case SDL_WINDOWEVENT_EXPOSED:
      if (output_) output_->RepaintAll();
      break;
    default: break;
  }
}

void SdlServices::HandleButton(const SDL_MouseButtonEvent& event) {
  int bit = 0;
  if (event.button == SDL_BUTTON_LEFT) bit = 1;
  if (event.button == SDL_BUTTON_RIGHT) bit = 2;
  if (event.button == SDL_BUTTON_MIDDLE) bit = 4;
  std::lock_guard<std::mutex> guard(pointerMutex_);
  SetPointer(event.x, event.y);
  if (event.type == SDL_MOUSEBUTTONDOWN) {
    PressButtons(bit);
  } else {
    ReleaseButtons(bit);
  }
}

// The program's thread has asked for something: the window, on its first wake.
void SdlServices::HandleWake() {
  bool open = false;
  {
    std::lock_guard<std::mutex> guard(openMutex_);
    open = openRequested_ && !openDone_;
  }
  if (open) OpenWindow();
}

void SdlServices::TraceEvent(const SDL_Event& event) const {
  switch (event.type) {
    case SDL_KEYDOWN: FrameTrace::Event('k'); break;
    case SDL_MOUSEMOTION: FrameTrace::Event('m', event.motion.x, event.motion.y); break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: FrameTrace::Event('b', event.button.x, event.button.y); break;
    case SDL_MOUSEWHEEL: FrameTrace::Event('s', event.wheel.y); break;
    case SDL_WINDOWEVENT: FrameTrace::Event('w', event.window.event); break;
    default: break;
  }
}

// False when the screen was locked mid-frame, so that nothing could be taken.
bool SdlServices::Refresh() {
  if (!output_) return true;
  const bool taken = output_->Present(GetScreen());
  if (taken && FrameTrace::Enabled()) {
    const Presenter& shown = output_->LastPresent();
    const auto& changed = shown.ChangedRects();
    if (!changed.empty()) {
      FrameTrace::Present(shown.ConvertedRows(), changed.front().y,
                          changed.back().y + changed.back().h - 1);
    }
  }
  return taken;
}

// The display thread sleeps until there is something to do: an event, or the screen's word
// that a row changed; a change is shown at the next tick of the pacer's timetable. An idle
// screen costs it nothing, however often the frame loops redraw it unchanged.
void SdlServices::DisplayLoop() {
  using Clock = std::chrono::steady_clock;
  Screen& screen = GetScreen();
  auto notBefore = Clock::now();  // one refresh a tick, and a pause after a locked screen
  while (!programDone_) {
    int timeout = -1;
    auto due = Clock::time_point::max();
    if ((output_ && output_->RepaintPending()) || screen.WatchChanges(true)) {
      due = pacer_.RefreshTick(Clock::now(), notBefore);
      // Rounded up: a wait cut short of the refresh time would only wake the loop twice.
      const auto wait = std::chrono::ceil<std::chrono::milliseconds>(due - Clock::now());
      timeout = static_cast<int>(std::max<long long>(0, wait.count()));
    }
    SDL_Event event;
    bool got = false;
    if (x11Wait_.Attached()) {
      x11Wait_.Wait(timeout);
    } else {
      got = (timeout < 0 ? SDL_WaitEvent(&event) : SDL_WaitEventTimeout(&event, timeout)) != 0;
    }
    if (got) HandleEvent(event);
    // What the wait read from the display is queued already; a poll would read the display
    // again, which the next wait does anyway before it sleeps.
    while (SDL_PeepEvents(&event, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) > 0) {
      HandleEvent(event);
    }
    const auto now = Clock::now();
    if (now < due) continue;
    if (!Refresh()) {
      // Caught mid-frame: the frame is only microseconds from its unlock.
      notBefore = now + std::chrono::milliseconds(1);
      continue;
    }
    pacer_.Tick();
    notBefore = due + kRefreshPeriod;
  }
}

int SdlServices::Run(const std::function<int()>& program) {
  wakeEvent_ = SDL_RegisterEvents(1);
  auto wake = [this] {
    if (x11Wait_.Wake()) return;
    SDL_Event event{};
    event.type = wakeEvent_;
    SDL_PushEvent(&event);
  };
  GetScreen().SetWakeHandler(wake);
  int status = 0;
  std::thread worker([&] {
    ServicesScope scope(*this);
    status = program();
    programDone_ = true;
    wake();
  });
  DisplayLoop();
  FrameTrace::Mark('r');
  worker.join();
  GetScreen().SetWakeHandler(nullptr);
  output_.reset();
  window_.reset();
  FrameTrace::Mark('d');
  return status;
}

// When none of the displays named to SDL accepts a connection, SDL says only "x11,wayland, not
// available"; the line names the displays instead. Any other failure is SDL's to explain.
std::string OpenFailure(const std::string& drivers) {
  const std::string error = SDL_GetError();
  if (drivers.empty() || error != drivers + " not available") return error;
  const bool x11 = drivers.find("x11,") != std::string::npos;
  const bool wayland = drivers.find("wayland,") != std::string::npos;
  std::string line = "no connection to ";
  if (x11) line += std::string("the X display \"") + std::getenv("DISPLAY") + "\"";
  if (x11 && wayland) line += " or to ";
  if (wayland)
    line += std::string("the Wayland display \"") + std::getenv("WAYLAND_DISPLAY") + "\"";
  return line;
}

}  // namespace

int RunInWindow(const std::string& title, const std::function<int()>& program) {
  // Ctrl+C in the console should end the program as usual, not turn into a close request.
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  // Without this SDL backs the window surface with a renderer: ten times the memory and CPU.
  // (Where a driver has no surface of its own, a renderer of ours does better: see sdl_output.)
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
  // A font viewer has no business keeping the screen saver away (SDL's default is to).
  SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
  // Only drivers that show a window to somebody: without a display SDL would fall back to its
  // offscreen driver and the program would run unseen. Wayland is asked only where a compositor
  // is announced, so that its library has nothing to complain about on the console. A driver
  // the user names in SDL's own variable is the user's choice, checked below like any other.
  auto isSet = [](const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr && *value != '\0';
  };
  std::string drivers;  // ours, when the user names none
  if (!isSet("SDL_VIDEODRIVER")) {
    if (isSet("DISPLAY")) drivers += "x11,";
    if (isSet("WAYLAND_DISPLAY")) drivers += "wayland,";
    if (drivers.empty()) {
      std::fprintf(stderr,
                   "fontpeek: cannot open the screen: no display (neither DISPLAY nor "
                   "WAYLAND_DISPLAY is set)\n");
      return 1;
    }
    SDL_SetHint(SDL_HINT_VIDEODRIVER, drivers.c_str());
  }
  // Before SDL opens the display: a server that dies during start-up must meet these handlers,
  // not Xlib's own. SDL keeps them (both use the one libX11); they are idle unless X is used.
  if (isSet("DISPLAY")) InstallX11ErrorHandlers();
  // For measurement only (bench/real_program.sh); see FrameTrace.
  const char* trace = std::getenv("FONTPEEK_TRACE");
  if (trace != nullptr && std::strcmp(trace, "1") == 0) FrameTrace::Enable();
  if (SDL_Init(SDL_INIT_VIDEO) != 0) {
    std::fprintf(stderr, "fontpeek: cannot open the screen: %s\n", OpenFailure(drivers).c_str());
    return 1;
  }
  const char* driver = SDL_GetCurrentVideoDriver();
  if (driver == nullptr || std::strcmp(driver, "offscreen") == 0 ||
      std::strcmp(driver, "dummy") == 0) {
    std::fprintf(stderr, "fontpeek: cannot open the screen: no display (only SDL's %s driver)\n",
                 driver != nullptr ? driver : "no");
    SDL_Quit();
    return 1;
  }
  int status;
  {
    // Wayland's window surface would be a renderer behind SDL's back; ours scales on the GPU.
    SdlServices services(title, std::strcmp(driver, "wayland") == 0);
    status = services.Run(program);
  }
  SDL_Quit();
  FrameTrace::Mark('q');
  FrameTrace::Print(stderr);
  return status;
}

}  // namespace platform
