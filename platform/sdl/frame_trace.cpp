/*
 * Stamps each record with the steady clock and keeps it in memory; the text is made only when
 * Print runs. Event, Present and Mark all go through Add, which does nothing until Enable has been
 * called.
 */
#include "platform/sdl/frame_trace.h"

#include <chrono>
#include <vector>

namespace platform {
namespace {

struct Record {
  long long micros;
  char kind;
  int a, b, c;
};

// Enough for minutes of busy input; later records are dropped rather than grown into.
constexpr std::size_t kCapacity = 1 << 18;
std::vector<Record> gRecords;
bool gEnabled = false;

}  // namespace

bool FrameTrace::Enabled() { return gEnabled; }

void FrameTrace::Enable() {
  // Add stops at this same capacity, so its push_back never has to reallocate and copy the records
  // in the middle of a measurement.
  gRecords.reserve(kCapacity);
  gEnabled = true;
}

void FrameTrace::Add(char kind, int a, int b, int c) {
  if (!gEnabled || gRecords.size() == kCapacity) return;
  const auto now = std::chrono::steady_clock::now().time_since_epoch();
  gRecords.push_back(
      Record{std::chrono::duration_cast<std::chrono::microseconds>(now).count(), kind, a, b, c});
}

void FrameTrace::Event(char kind, int x, int y) { Add(kind, x, y, 0); }

void FrameTrace::Present(int rows, int firstRow, int lastRow) { Add('p', rows, firstRow, lastRow); }

void FrameTrace::Mark(char kind) { Add(kind, 0, 0, 0); }

void FrameTrace::Print(std::FILE* out) {
  if (!gEnabled) return;
  for (const Record& r : gRecords) {
    std::fprintf(out, "fontpeek-trace %c %lld %d %d %d\n", r.kind, r.micros, r.a, r.b, r.c);
  }
  std::fflush(out);
}

}  // namespace platform
