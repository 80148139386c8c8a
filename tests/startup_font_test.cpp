/*
 * Checks that loading the startup font overwrites just the table bytes the file really supplies,
 * and that unusable files leave the table as it was. Each test fills the table with 0xEE first, so
 * bytes the loader did not touch can be recognised afterwards.
 */
#include "app/startup_font.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "test_support.h"

namespace {

using testing_support::FontFileBytes;
using testing_support::TempDir;

// Data whose every byte tells where it came from: byte i of the data is (i % 251) + 1.
std::vector<std::uint8_t> Data(std::size_t size) {
  std::vector<std::uint8_t> data(size);
  // A period of 251 does not line up with power-of-two blocks, so data copied from a wrong block
  // offset shows up as a mismatch.
  for (std::size_t i = 0; i < size; ++i) data[i] = static_cast<std::uint8_t>(i % 251 + 1);
  return data;
}

TEST(StartupFont, LoadsWhatTheFileHoldsAndNeverMore) {
  struct Case {
    const char* name;
    bool exists;
    std::vector<std::uint8_t> bytes;
    std::size_t wantCopied;  // table bytes that must come from the file; the rest stay built-in
  };
  // With the right tag, the count is the smallest of the length field, the data present and the
  // table's 4096 bytes: 2000, 100 and 4096 in turn below.
  const Case cases[] = {
      {"missing", false, {}, 0},
      {"empty", true, {}, 0},
      {"tag only", true, {254}, 0},
      {"wrong tag", true, FontFileBytes(253, 4096, Data(4096)), 0},
      {"zero length", true, FontFileBytes(254, 0, Data(4096)), 0},
      {"whole table", true, FontFileBytes(254, 4096, Data(4096)), 4096},
      {"2000 of 4096 bytes", true, FontFileBytes(254, 4096, Data(2000)), 2000},
      {"length 100, more data present", true, FontFileBytes(254, 100, Data(4096)), 100},
      {"more than the table holds", true, FontFileBytes(254, 9000, Data(9000)), 4096},
      {"huge length field", true, FontFileBytes(254, 0xFFFFFFFF, Data(5000)), 4096},
  };
  for (const auto& c : cases) {
    TempDir dir;
    if (c.exists) dir.Write("font16rus", c.bytes);
    platform::GlyphTable table;
    table.fill(0xEE);
    app::LoadStartupFont(dir / "font16rus", table);
    for (std::size_t i = 0; i < table.size(); ++i) {
      const std::uint8_t want = i < c.wantCopied ? static_cast<std::uint8_t>(i % 251 + 1) : 0xEE;
      ASSERT_EQ(table[i], want) << c.name << " at byte " << i;
    }
  }
}

TEST(StartupFont, ADirectoryOrFifoLeavesTheTableAlone) {
  TempDir dir;
  std::filesystem::create_directory(dir / "font16rus");
  // Nobody opens the fifo for writing, so an ordinary blocking open for reading would wait
  // forever.
  ASSERT_EQ(::mkfifo((dir / "fifo").c_str(), 0600), 0);
  platform::GlyphTable table;
  table.fill(0xEE);
  app::LoadStartupFont(dir / "font16rus", table);
  app::LoadStartupFont(dir / "fifo", table);  // must not block
  for (auto b : table) ASSERT_EQ(b, 0xEE);
}

}  // namespace
