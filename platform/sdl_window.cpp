// The real window. SDL wants its window, events and drawing on the process's main thread, so
// that thread runs the display loop here and the program runs on a thread of its own; the two
// meet only in the screen (behind its mutex), the key queue and the pointer state below.

#include <SDL.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/graphics_services.h"
#include "platform/palette.h"
#include "platform/sdl_keys.h"

namespace platform {
namespace {

constexpr auto kRefreshPeriod = std::chrono::milliseconds(10);

struct WindowDeleter {
  void operator()(SDL_Window* window) const { SDL_DestroyWindow(window); }
};

// Where the 640×480 picture sits in a window of any size: whole-number scale, centred.
struct Layout {
  int scale = 1;
  int left = 0;
  int top = 0;

  static Layout For(int windowWidth, int windowHeight) {
    Layout layout;
    layout.scale = std::max(1, std::min(windowWidth / kScreenWidth, windowHeight / kScreenHeight));
    layout.left = (windowWidth - kScreenWidth * layout.scale) / 2;
    layout.top = (windowHeight - kScreenHeight * layout.scale) / 2;
    return layout;
  }
};

class SdlServices final : public GraphicsServices {
 public:
  explicit SdlServices(std::string title) : title_(std::move(title)) {}

  MouseState PollMouse() override {
    std::lock_guard<std::mutex> guard(pointerMutex_);
    const int buttons = heldButtons_ | tappedButtons_;
    seenTaps_ |= tappedButtons_;
    if (!focused_ || !inside_ || !onPicture_) return kNoPointer;
    return MouseState{pointerX_, pointerY_, 0, buttons, 0};
  }

  void Sleep(int ms) override {
    {
      // A frame polls the mouse several times (each control polls for itself) and sleeps once,
      // so a tap stays down until the frame that saw it is over.
      std::lock_guard<std::mutex> guard(pointerMutex_);
      tappedButtons_ &= ~seenTaps_;
      seenTaps_ = 0;
    }
    // sleep_for may wake early on some systems; wait out the remaining time.
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (std::chrono::steady_clock::now() < until) {
      std::this_thread::sleep_until(until);
    }
  }

  double Seconds() override {
    using Clock = std::chrono::steady_clock;
    return std::chrono::duration<double>(Clock::now().time_since_epoch()).count();
  }

  // Runs on the main thread until program returns.
  int Run(const std::function<int()>& program);

 protected:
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
  void HandleEvent(const SDL_Event& event);
  void SetPointer(int windowX, int windowY);
  void Relayout();
  void Refresh();
  template <int kBytes>
  void ConvertRow(int y, const std::uint8_t* row);

  std::string title_;
  Uint32 wakeEvent_ = 0;
  std::atomic<bool> programDone_{false};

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
  int heldButtons_ = 0;
  int tappedButtons_ = 0;  // pressed since the last frame, perhaps released already
  int seenTaps_ = 0;       // taps some poll of this frame has reported

  // Display loop only.
  std::unique_ptr<SDL_Window, WindowDeleter> window_;
  SDL_Surface* surface_ = nullptr;
  Layout layout_;
  int windowX_ = -1;
  int windowY_ = -1;
  std::array<Uint32, 256> mapped_{};
  std::vector<std::uint8_t> shown_;  // the screen as last presented
  bool repaintAll_ = true;
  std::vector<SDL_Rect> rects_;
};

void SdlServices::OpenWindow() {
  SDL_Window* window =
      SDL_CreateWindow(title_.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, kScreenWidth,
                       kScreenHeight, SDL_WINDOW_RESIZABLE);
  bool ok = window != nullptr;
  if (ok) {
    window_.reset(window);
    Relayout();
    ok = surface_ != nullptr;
  }
  if (!ok) std::fprintf(stderr, "fontpeek: cannot open the window: %s\n", SDL_GetError());
  {
    std::lock_guard<std::mutex> guard(openMutex_);
    openDone_ = true;
    openOk_ = ok;
  }
  openAnswered_.notify_all();
  if (ok) Refresh();
}

void SdlServices::Relayout() {
  surface_ = SDL_GetWindowSurface(window_.get());
  if (surface_ == nullptr) return;
  layout_ = Layout::For(surface_->w, surface_->h);
  const auto& palette = DefaultPalette();
  for (int i = 0; i < 256; ++i) {
    mapped_[i] = SDL_MapRGB(surface_->format, palette[i].r, palette[i].g, palette[i].b);
  }
  SDL_FillRect(surface_, nullptr, mapped_[0]);
  repaintAll_ = true;
  GetScreen().MarkAllChanged();
  std::lock_guard<std::mutex> guard(pointerMutex_);
  SetPointer(windowX_, windowY_);
}

// Caller holds pointerMutex_.
void SdlServices::SetPointer(int windowX, int windowY) {
  windowX_ = windowX;
  windowY_ = windowY;
  const int dx = windowX - layout_.left;
  const int dy = windowY - layout_.top;
  // Floor division keeps the pixels just left of or above the picture outside it.
  const int x = dx >= 0 ? dx / layout_.scale : -1;
  const int y = dy >= 0 ? dy / layout_.scale : -1;
  onPicture_ = x >= 0 && y >= 0 && x < kScreenWidth && y < kScreenHeight;
  pointerX_ = x;
  pointerY_ = y;
}

void SdlServices::HandleEvent(const SDL_Event& event) {
  switch (event.type) {
    case SDL_QUIT: Keys().Push(kCloseKey); break;
    case SDL_WINDOWEVENT: {
      std::unique_lock<std::mutex> guard(pointerMutex_);
      switch (event.window.event) {
        case SDL_WINDOWEVENT_ENTER: inside_ = true; break;
        case SDL_WINDOWEVENT_LEAVE: inside_ = false; break;
        case SDL_WINDOWEVENT_FOCUS_GAINED: focused_ = true; break;
        case SDL_WINDOWEVENT_FOCUS_LOST:
          focused_ = false;
          heldButtons_ = 0;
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
          repaintAll_ = true;
          GetScreen().MarkAllChanged();
          break;
        default: break;
      }
      break;
    }
    case SDL_MOUSEMOTION: {
      std::lock_guard<std::mutex> guard(pointerMutex_);
      inside_ = true;
      SetPointer(event.motion.x, event.motion.y);
      break;
    }
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      int bit = 0;
      if (event.button.button == SDL_BUTTON_LEFT) bit = 1;
      if (event.button.button == SDL_BUTTON_RIGHT) bit = 2;
      if (event.button.button == SDL_BUTTON_MIDDLE) bit = 4;
      std::lock_guard<std::mutex> guard(pointerMutex_);
      SetPointer(event.button.x, event.button.y);
      if (event.type == SDL_MOUSEBUTTONDOWN) {
        heldButtons_ |= bit;
        // A tap shorter than a frame still shows in the polls of the next frame.
        tappedButtons_ |= bit;
      } else {
        heldButtons_ &= ~bit;
      }
      break;
    }
    case SDL_KEYDOWN: Keys().Push(KeyDownToCode(event.key.keysym.sym, event.key.keysym.mod)); break;
    case SDL_TEXTINPUT:
      for (auto& code : TextToCodes(event.text.text)) Keys().Push(std::move(code));
      break;
    default:
      if (event.type == wakeEvent_) {
        bool open = false;
        {
          std::lock_guard<std::mutex> guard(openMutex_);
          open = openRequested_ && !openDone_;
        }
        if (open) OpenWindow();
      }
      break;
  }
}

template <int kBytes>
void SdlServices::ConvertRow(int y, const std::uint8_t* row) {
  const int scale = layout_.scale;
  const int surfaceW = surface_->w;
  const int surfaceH = surface_->h;
  const int x0 = std::max(0, -layout_.left / scale);
  const int x1 = std::min(kScreenWidth, (surfaceW - layout_.left + scale - 1) / scale);
  if (x0 >= x1) return;
  for (int sy = 0; sy < scale; ++sy) {
    const int outY = layout_.top + y * scale + sy;
    if (outY < 0 || outY >= surfaceH) continue;
    auto* out = static_cast<std::uint8_t*>(surface_->pixels) + outY * surface_->pitch;
    if (sy > 0 && layout_.top + y * scale >= 0) {
      // Later copies of a scaled row are the first one again.
      const auto* first = static_cast<std::uint8_t*>(surface_->pixels) +
                          (layout_.top + y * scale) * surface_->pitch;
      std::memcpy(out, first, static_cast<std::size_t>(surface_->pitch));
      continue;
    }
    for (int x = x0; x < x1; ++x) {
      const Uint32 colour = mapped_[row[x]];
      for (int sx = 0; sx < scale; ++sx) {
        const int outX = layout_.left + x * scale + sx;
        if (outX < 0 || outX >= surfaceW) continue;
        if constexpr (kBytes == 4) {
          reinterpret_cast<Uint32*>(out)[outX] = colour;
        } else {
          std::memcpy(out + outX * kBytes, &colour, kBytes);
        }
      }
    }
  }
}

void SdlServices::Refresh() {
  if (!window_ || surface_ == nullptr) return;
  if (shown_.empty()) shown_.assign(static_cast<std::size_t>(kScreenWidth) * kScreenHeight, 0);
  const bool mustLock = SDL_MUSTLOCK(surface_);
  if (mustLock && SDL_LockSurface(surface_) != 0) return;
  rects_.clear();
  const int bytes = surface_->format->BytesPerPixel;
  const bool all = repaintAll_;
  GetScreen().TakeChangedRows([&](int y, const std::uint8_t* row) {
    std::uint8_t* shown = shown_.data() + static_cast<std::size_t>(y) * kScreenWidth;
    // Rows are marked changed far more often than they change (every unlock marks them all).
    if (!all && std::memcmp(shown, row, kScreenWidth) == 0) return;
    std::memcpy(shown, row, kScreenWidth);
    switch (bytes) {
      case 4: ConvertRow<4>(y, row); break;
      case 3: ConvertRow<3>(y, row); break;
      case 2: ConvertRow<2>(y, row); break;
      default: ConvertRow<1>(y, row); break;
    }
    const int top = layout_.top + y * layout_.scale;
    if (!rects_.empty() && rects_.back().y + rects_.back().h == top) {
      rects_.back().h += layout_.scale;
    } else {
      rects_.push_back(SDL_Rect{layout_.left, top, kScreenWidth * layout_.scale, layout_.scale});
    }
  });
  if (mustLock) SDL_UnlockSurface(surface_);
  if (all && GetScreen().LockDepth() == 0) repaintAll_ = false;
  if (all) {
    SDL_UpdateWindowSurface(window_.get());
    return;
  }
  // Clip the rectangles to the surface; a window smaller than the picture crops it.
  std::vector<SDL_Rect> clipped;
  const SDL_Rect whole{0, 0, surface_->w, surface_->h};
  for (const auto& rect : rects_) {
    SDL_Rect part;
    if (SDL_IntersectRect(&rect, &whole, &part)) clipped.push_back(part);
  }
  if (!clipped.empty()) {
    SDL_UpdateWindowSurfaceRects(window_.get(), clipped.data(), static_cast<int>(clipped.size()));
  }
}

int SdlServices::Run(const std::function<int()>& program) {
  wakeEvent_ = SDL_RegisterEvents(1);
  int status = 0;
  std::thread worker([&] {
    ServicesScope scope(*this);
    status = program();
    programDone_ = true;
    SDL_Event wake{};
    wake.type = wakeEvent_;
    SDL_PushEvent(&wake);
  });
  auto nextRefresh = std::chrono::steady_clock::now() + kRefreshPeriod;
  while (!programDone_) {
    const auto now = std::chrono::steady_clock::now();
    const auto wait = std::chrono::duration_cast<std::chrono::milliseconds>(nextRefresh - now);
    SDL_Event event;
    if (SDL_WaitEventTimeout(&event, static_cast<int>(std::max<long long>(1, wait.count())))) {
      HandleEvent(event);
      while (SDL_PollEvent(&event)) HandleEvent(event);
    }
    if (std::chrono::steady_clock::now() >= nextRefresh) {
      Refresh();
      nextRefresh += kRefreshPeriod;
      if (nextRefresh < std::chrono::steady_clock::now()) {
        nextRefresh = std::chrono::steady_clock::now() + kRefreshPeriod;
      }
    }
  }
  worker.join();
  window_.reset();
  return status;
}

}  // namespace

int RunInWindow(const std::string& title, const std::function<int()>& program) {
  // Ctrl+C in the console should end the program as usual, not turn into a close request.
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  // Without this SDL backs the window surface with a renderer: ten times the memory and CPU.
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
  if (SDL_Init(SDL_INIT_VIDEO) != 0) {
    std::fprintf(stderr, "fontpeek: cannot open the screen: %s\n", SDL_GetError());
    return 1;
  }
  int status;
  {
    SdlServices services(title);
    status = services.Run(program);
  }
  SDL_Quit();
  return status;
}

}  // namespace platform
