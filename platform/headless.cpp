#include "platform/headless.h"

namespace platform {

MouseState HeadlessServices::PollMouse() {
  ++mousePolls_;
  return mouse_;
}

void HeadlessServices::Wait(int ms) {
  if (ms > 0) clock_ += ms / 1000.0;
  ++sleeps_;
  if (hook_) hook_(*this);
}

void HeadlessServices::SetMouse(int x, int y, int buttons) {
  mouse_ = MouseState{x, y, 0, buttons, 0};
}

}  // namespace platform
