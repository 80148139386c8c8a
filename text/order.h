#pragma once

// The order people expect of names in a list: letters with case aside, runs of digits by their
// value (f2 before f10, Lat2 beside lat2).

#include <string_view>

namespace text {

// Whether a comes before b: the names are compared as runs of digits and single other bytes;
// two runs of digits by their value, leading zeros aside; other bytes with the case of ASCII
// letters aside, by their value (so UTF-8 in the order of its code points); a run of digits
// against another byte as its first digit. Names equal so (Lat2 and lat2, f01 and f1) are
// ordered byte by byte, so that the order is total and the same on every run.
bool NaturalLess(std::string_view a, std::string_view b);

}  // namespace text
