/*
 * Runs what all backends share and holds the pointer to the installed services. Button and wheel
 * calls reach their latches under one mutex; Sleep ends the frame for latches, screen and due
 * time, then leaves the pause to the backend's Wait. Services() aborts unless a ServicesScope has
 * installed something.
 */
#include "platform/graphics_services.h"

#include <cstdio>

namespace platform {
namespace {

GraphicsServices* gInstalled = nullptr;

}  // namespace

bool GraphicsServices::OpenScreen(int width, int height, int bitsPerPixel) {
  if (width != kScreenWidth || height != kScreenHeight || bitsPerPixel != 8) {
    std::fprintf(stderr, "fontpeek: only a 640x480 screen of 8 bits can be opened\n");
    return false;
  }
  ScreenFont() = BuiltinFont();
  screen_.Clear();
  return ShowWindow();
}

void GraphicsServices::Sleep(int ms) {
  {
    // Released before Wait: a HeadlessServices hook runs inside it and may call Tap, which locks
    // this mutex again.
    std::lock_guard<std::mutex> guard(latchMutex_);
    buttons_.EndFrame();
    wheel_.EndFrame();
  }
  const bool changed = screen_.EndFrame();
  // Reset before Wait, so the next frame declares anew: after 5.0 and 3.0, Wait gets 3.0.
  const double dueAt = dueAt_;
  dueAt_ = kNoChangeDue;
  Wait(ms, changed, dueAt);
}

void GraphicsServices::PressButtons(int bits) {
  std::lock_guard<std::mutex> guard(latchMutex_);
  buttons_.Press(bits);
}

void GraphicsServices::ReleaseButtons(int bits) {
  std::lock_guard<std::mutex> guard(latchMutex_);
  buttons_.Release(bits);
}

void GraphicsServices::ReleaseAllButtons() {
  std::lock_guard<std::mutex> guard(latchMutex_);
  buttons_.ReleaseAll();
}

int GraphicsServices::PollButtons() {
  std::lock_guard<std::mutex> guard(latchMutex_);
  return buttons_.Poll();
}

void GraphicsServices::TurnWheel(int notches) {
  std::lock_guard<std::mutex> guard(latchMutex_);
  wheel_.Turn(notches);
}

int GraphicsServices::PollWheel() {
  std::lock_guard<std::mutex> guard(latchMutex_);
  return wheel_.Poll();
}

void GraphicsServices::SetTextGrid(int columns, int rows) {
  (void)columns;
  (void)rows;
  screen_.Clear();
}

GraphicsServices& Services() {
  if (gInstalled == nullptr) {
    std::fprintf(stderr, "fontpeek: no graphics services installed\n");
    std::abort();
  }
  return *gInstalled;
}

// Saves the old pointer before the body replaces it; nested scopes must end in reverse order.
ServicesScope::ServicesScope(GraphicsServices& services) : previous_(gInstalled) {
  gInstalled = &services;
}

ServicesScope::~ServicesScope() { gInstalled = previous_; }

std::string TitleFromExecutable(const std::string& path) {
  const auto slash = path.find_last_of("/\\");
  std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  const auto dot = name.rfind('.');
  // A leading dot starts no extension: ".tool" stays whole, "a.b.exe" gives "a.b".
  if (dot != std::string::npos && dot > 0) name.resize(dot);
  return name;
}

}  // namespace platform
