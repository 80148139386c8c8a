// Any sequence of key codes into the text field: byte 255 with the byte after it is one
// extended code, any other byte a code of its own; 254 stands for the dialog replacing the text
// (a clicked row). The caret must stay within the text.
#include <cstdlib>

#include "controls/controls.h"
#include "platform/headless.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static platform::HeadlessServices services;
  static platform::ServicesScope scope(services);
  static auto target = platform::CreateImage(600, 400);
  controls::TextFieldState() = controls::TextFieldMemory{};
  std::string text;
  for (std::size_t i = 0; i < size; ++i) {
    platform::KeyCode key;
    if (data[i] == 255 && i + 1 < size) {
      key = {static_cast<char>(255), static_cast<char>(data[++i])};
    } else if (data[i] == 254) {
      text = "row-name";
      continue;
    } else {
      key = std::string(1, static_cast<char>(data[i]));
    }
    services.AdvanceClock(0.05);
    const std::string before = text;
    text = controls::TextField(*target, 10, 350, 400, 20, 20, 60, text, key);
    const auto caret = controls::TextFieldState().caretPosition;
    if (caret < 0 || static_cast<std::size_t>(caret) > text.size()) std::abort();
    // One key changes the length by at most the key's own length.
    if (text.size() > before.size() + key.size() || text.size() + 1 < before.size()) std::abort();
  }
  return 0;
}
