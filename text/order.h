#pragma once

#include <string_view>

namespace text {

// The order people sort file names in: ASCII letters with case aside, and runs of digits by
// their value ("f2" before "f10", "Lat2" beside "lat2"); names that tie so (by case, or by
// leading zeros) in byte order, so that the order is total and the same on every run.
bool NaturalLess(std::string_view a, std::string_view b);

}  // namespace text
