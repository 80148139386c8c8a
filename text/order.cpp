#include "text/order.h"

#include <cstddef>

namespace text {
namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

unsigned char Folded(char c) {
  const auto u = static_cast<unsigned char>(c);
  return u >= 'A' && u <= 'Z' ? static_cast<unsigned char>(u - 'A' + 'a') : u;
}

// The run of digits of s from at, its leading zeros skipped; at moves past the run.
std::string_view DigitRun(std::string_view s, std::size_t& at) {
  while (at < s.size() && s[at] == '0' && at + 1 < s.size() && IsDigit(s[at + 1])) ++at;
  const std::size_t first = at;
  while (at < s.size() && IsDigit(s[at])) ++at;
  return s.substr(first, at - first);
}

// <0, 0 or >0 as a comes before, beside or after b, case and leading zeros aside.
int Compare(std::string_view a, std::string_view b) {
  std::size_t i = 0, j = 0;
  while (i < a.size() && j < b.size()) {
    if (IsDigit(a[i]) && IsDigit(b[j])) {
      const std::string_view x = DigitRun(a, i), y = DigitRun(b, j);
      if (x.size() != y.size()) return x.size() < y.size() ? -1 : 1;
      if (const int c = x.compare(y); c != 0) return c;
      continue;
    }
    const unsigned char x = Folded(a[i++]), y = Folded(b[j++]);
    if (x != y) return x < y ? -1 : 1;
  }
  return (i < a.size()) - (j < b.size());
}

}  // namespace

bool NaturalLess(std::string_view a, std::string_view b) {
  const int c = Compare(a, b);
  return c != 0 ? c < 0 : a < b;
}

}  // namespace text
