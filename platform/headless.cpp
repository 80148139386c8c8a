#include "platform/headless.h"

namespace platform {

MouseState HeadlessServices::PollMouse() {
  ++mousePolls_;
  MouseState state = mouse_;
  const int tapped = PollButtons();
  if (state.buttons >= 0) state.buttons |= tapped;
  return state;
}

void HeadlessServices::Wait(int ms) {
  if (ms > 0) clock_ += ms / 1000.0;
  ++sleeps_;
  if (hook_) hook_(*this);
}

void HeadlessServices::SetMouse(int x, int y, int buttons) {
  mouse_ = MouseState{x, y, 0, buttons, 0};
}

void HeadlessServices::Tap(int x, int y, int buttons) {
  SetMouse(x, y);
  PressButtons(buttons);
  ReleaseButtons(buttons);
}

}  // namespace platform
