#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "text/order.h"

namespace {

using text::NaturalLess;

TEST(NaturalOrder, ListsNamesAsPeopleReadThem) {
  // Each list is in order; every name before a later one, none before itself.
  const std::vector<std::vector<std::string>> lists = {
      {"f1", "f2", "f10", "f11", "f100"},                                     // numbers by value
      {"cp437-8x8", "cp437-8x14", "cp437-8x16", "cp850"},                     // inside a name too
      {"Lat2-Terminus16", "lat2-terminus16", "Lat2-VGA8", "LatArCyrHeb-08"},  // case aside
      {"f01", "f1", "f001a", "f1b"},             // leading zeros aside, then byte by byte
      {"a", "a0", "a1", "aa", "ab"},             // a prefix first; digits before letters
      {"x-1", "x_1", "xa"},                      // other bytes by value
      {"Zeta", "zeta", "\xc3\xa4", "\xd0\x90"},  // UTF-8 after ASCII, by code point
      {"9", "10", "99999999999999999999", "100000000000000000000"},  // no overflow
      {"", "0", "00", "1"},
  };
  for (const auto& list : lists) {
    for (std::size_t i = 0; i < list.size(); ++i) {
      EXPECT_FALSE(NaturalLess(list[i], list[i])) << list[i];
      for (std::size_t j = i + 1; j < list.size(); ++j) {
        EXPECT_TRUE(NaturalLess(list[i], list[j])) << list[i] << " < " << list[j];
        EXPECT_FALSE(NaturalLess(list[j], list[i])) << list[j] << " !< " << list[i];
      }
    }
  }
}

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
