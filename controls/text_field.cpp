#include "controls/controls.h"

namespace controls {
namespace {

// The first k characters of text: none when k <= 0, all when k >= its length.
std::string First(const std::string& text, std::int64_t k) {
  if (k <= 0) return {};
  return text.substr(0, static_cast<std::size_t>(std::min<std::int64_t>(k, text.size())));
}

// The last k characters of text, likewise.
std::string Last(const std::string& text, std::int64_t k) {
  if (k <= 0) return {};
  const auto n = static_cast<std::int64_t>(text.size());
  if (k >= n) return text;
  return text.substr(static_cast<std::size_t>(n - k));
}

// The keys that leave text and caret alone: they mean something to the dialog, or nothing here.
bool DoesNothing(const platform::KeyCode& key) {
  using namespace platform;
  return key.empty() || key == kEscapeKey || key == kTabKey || key == kEnterKey || key == kUpKey ||
         key == kDownKey || key == kPageUpKey || key == kPageDownKey || key == kInsertKey ||
         key == kKeypad5Key;
}

constexpr double kBlinkSeconds = 0.2;

// Flips the caret's phase when more than 0.2 s have passed since the last flip; true while it
// is shown. Tells the services when the next flip is due, so that a frame is run for it.
bool CaretBlink() {
  TextFieldMemory& memory = TextFieldState();
  platform::GraphicsServices& services = platform::Services();
  const double now = services.Seconds();
  if (memory.lastToggleTime == 0.0) memory.lastToggleTime = now;
  if (now - memory.lastToggleTime > kBlinkSeconds) {
    memory.lastToggleTime = now;
    memory.visible = !memory.visible;
  }
  services.ChangeDueAt(memory.lastToggleTime + kBlinkSeconds);
  return memory.visible;
}

}  // namespace

TextFieldMemory& TextFieldState() {
  static TextFieldMemory memory;
  return memory;
}

void ApplyKey(std::string& text, std::int32_t& caret, const platform::KeyCode& key) {
  const std::int64_t p = caret;
  const auto n = static_cast<std::int64_t>(text.size());
  if (DoesNothing(key)) return;
  if (key == platform::kHomeKey) {
    caret = 0;
  } else if (key == platform::kEndKey) {
    caret = static_cast<std::int32_t>(n);
  } else if (key == platform::kLeftKey) {
    caret = caret > INT32_MIN ? caret - 1 : caret;
  } else if (key == platform::kRightKey) {
    caret = caret < INT32_MAX ? caret + 1 : caret;
  } else if (key == platform::kBackspaceKey) {
    text = First(text, p - 1) + Last(text, n - p);
    caret = caret > INT32_MIN ? caret - 1 : caret;
  } else if (key == platform::kDeleteKey) {
    text = First(text, p) + Last(text, n - p - 1);
  } else {
    text = First(text, p) + key + Last(text, n - p);
    caret = caret < INT32_MAX ? caret + 1 : caret;
  }
}

std::string TextField(platform::Target& target, int x, int y, int w, int h, int originX,
                      int originY, const std::string& text, const platform::KeyCode& key) {
  (void)originX;
  (void)originY;
  TextFieldMemory& memory = TextFieldState();
  auto image = platform::CreateImage(w, h);
  if (text != memory.rememberedText) {
    memory.rememberedText = text;
    memory.caretPosition = static_cast<std::int32_t>(std::min<std::size_t>(text.size(), INT32_MAX));
  }
  if (image) platform::DrawBox(*image, {0, 0}, {w - 1, h - 1}, platform::kLightGrey);
  std::string edited = text;
  ApplyKey(edited, memory.caretPosition, key);
  if (memory.caretPosition < 0) memory.caretPosition = 0;
  if (memory.caretPosition > static_cast<std::int64_t>(edited.size())) {
    memory.caretPosition = static_cast<std::int32_t>(edited.size());
  }
  memory.rememberedText = edited;
  if (image) {
    platform::DrawText(*image, 2, 2, edited);
    const std::int64_t caretX = 2 + 8 * std::int64_t{memory.caretPosition};
    Caret(*image, static_cast<int>(std::min<std::int64_t>(caretX, INT32_MAX - 2)), 2);
    platform::Blit(target, x, y, *image);
  } else {
    CaretBlink();  // the blink keeps time with or without a picture of it
  }
  return edited;
}

void Caret(platform::Target& image, int x, int y) {
  if (CaretBlink()) platform::DrawBox(image, {x, y}, {x + 1, y + 15}, platform::kLightGreen);
}

}  // namespace controls
