/*
 * Creates zero-filled images that own their pixels, with a countdown that can make creation fail
 * on purpose.
 */
#include "platform/image.h"

#include <cstring>
#include <new>

namespace platform {

namespace {
long gImageBudget = -1;
}  // namespace

void SetImageBudgetForTesting(long count) { gImageBudget = count; }

std::unique_ptr<Image> CreateImage(int width, int height) {
  if (width <= 0 || height <= 0) return nullptr;
  if (gImageBudget == 0) return nullptr;
  // Spent before the allocation, so a failed one counts too.
  if (gImageBudget > 0) --gImageBudget;
  // Widened before multiplying, so that large sides do not overflow int.
  const auto count = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
  std::unique_ptr<std::uint8_t[]> storage(new (std::nothrow) std::uint8_t[count]);
  if (!storage) return nullptr;
  std::memset(storage.get(), 0, count);
  return std::unique_ptr<Image>(new (std::nothrow) Image(width, height, std::move(storage)));
}

}  // namespace platform
