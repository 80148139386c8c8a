#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "text/order.h"

namespace {

using text::NaturalLess;

TEST(NaturalOrder, IsATotalOrderThatSortCanRelyOn) {
  // Random names of few letters, digits and cases, so that ties and near-ties are common.
  std::mt19937 random(32);
  const std::string alphabet = "aAbB019_.";
  std::vector<std::string> names(300);
  for (auto& name : names) {
    const auto length = random() % 6;
    for (std::size_t i = 0; i < length; ++i) name += alphabet[random() % alphabet.size()];
  }
  for (const auto& a : names) {
    for (const auto& b : names) {
      // Exactly one of a < b, b < a, a == b.
      EXPECT_EQ(NaturalLess(a, b) + NaturalLess(b, a) + (a == b), 1) << a << " " << b;
    }
  }
  std::sort(names.begin(), names.end(), NaturalLess);
  for (std::size_t i = 0; i + 2 < names.size(); ++i) {
    // Transitive along the sorted list, and across it.
    EXPECT_FALSE(NaturalLess(names[i + 1], names[i])) << names[i] << " " << names[i + 1];
    if (NaturalLess(names[i], names[i + 1]) && NaturalLess(names[i + 1], names[i + 2])) {
      EXPECT_TRUE(NaturalLess(names[i], names[i + 2]));
    }
  }
  for (std::size_t i = 0; i < names.size(); i += 7) {
    for (std::size_t j = i + 1; j < names.size(); j += 5) {
      EXPECT_FALSE(NaturalLess(names[j], names[i])) << names[i] << " " << names[j];
    }
  }
}

}  // namespace
