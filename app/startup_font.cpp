#include "app/startup_font.h"

#include <algorithm>
#include <cstring>

#include "fontfile/font_file.h"
#include "platform/file_system.h"

namespace app {

void LoadStartupFont(const std::string& path, platform::GlyphTable& table) {
  using fontfile::kHeaderSize;
  // Nothing beyond a full table can be used, so nothing more is read, however large the file.
  const auto file = platform::ReadFileStart(path, kHeaderSize + table.size());
  if (!file || file->empty() || (*file)[0] != fontfile::kTag) return;
  if (file->size() < kHeaderSize) return;
  const std::uint32_t length = fontfile::DataLength(file->data());
  if (length == 0) return;
  const std::size_t present = file->size() - kHeaderSize;
  const std::size_t count = std::min<std::size_t>({length, present, table.size()});
  std::memcpy(table.data(), file->data() + kHeaderSize, count);
}

}  // namespace app
