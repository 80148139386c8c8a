#include "app/startup_font.h"

#include <algorithm>
#include <cstring>

#include "platform/file_system.h"

namespace app {

void LoadStartupFont(const std::string& path, platform::GlyphTable& table) {
  constexpr std::size_t kHeader = 5;
  // Nothing beyond a full table can be used, so nothing more is read, however large the file.
  const auto file = platform::ReadFileStart(path, kHeader + table.size());
  if (!file || file->empty() || (*file)[0] != 254) return;
  if (file->size() < kHeader) return;
  const std::uint32_t length = (*file)[1] | (*file)[2] << 8 | (*file)[3] << 16 |
                               static_cast<std::uint32_t>((*file)[4]) << 24;
  if (length == 0) return;
  const std::size_t present = file->size() - kHeader;
  const std::size_t count = std::min<std::size_t>({length, present, table.size()});
  std::memcpy(table.data(), file->data() + kHeader, count);
}

}  // namespace app
