/*
 * Converts between doubles, 32-bit integers and text, with a defined result where plain C++
 * arithmetic would overflow or trap. The rounding functions pass their result through toInt32 and
 * so share its wrapping. The parsers skip white space, read a sign and stop at the first character
 * that does not fit; without digits parseInt gives nullopt and parseFloat NaN.
 */
#include "core/Numbers.h"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>

namespace pm {

int32_t toInt32(double v) noexcept {
  // Must come first: NaN fails the range test below and would reach the final cast, which is
  // undefined for it.
  if (!std::isfinite(v)) return std::numeric_limits<int32_t>::min();
  double t = std::trunc(v);
  if (t >= -2147483648.0 && t <= 2147483647.0) return static_cast<int32_t>(t);
  // Keep the low 32 bits of the truncated value.
  double m = std::fmod(t, 4294967296.0);  // exact, same sign as t
  // Moves a negative remainder into the unsigned range: -2147483649 ends as 2147483647.
  if (m < 0) m += 4294967296.0;
  return static_cast<int32_t>(static_cast<uint32_t>(m));
}

int32_t roundInt(double v) noexcept { return toInt32(std::floor(v + 0.5)); }
int32_t floorInt(double v) noexcept { return toInt32(std::floor(v)); }
int32_t ceilInt(double v) noexcept { return toInt32(std::ceil(v)); }

std::string formatFloat(double v) {
  if (std::isnan(v)) return "NaN";
  if (std::isinf(v)) return v > 0 ? "Infinity" : "-Infinity";
  char buf[40];
  std::snprintf(buf, sizeof buf, "%.15g", v);
  return buf;
}

int32_t div32(int32_t a, int32_t b) noexcept {
  if (b == 0) return 0;
  // The true quotient, 2147483648, does not fit; the wrapped one equals a.
  if (a == std::numeric_limits<int32_t>::min() && b == -1) return a;
  return a / b;
}

int32_t mod32(int32_t a, int32_t b) noexcept {
  if (b == 0) return 0;
  // The remainder is 0 for any a, but INT32_MIN % -1 is undefined in C++.
  if (b == -1) return 0;
  return a % b;
}

std::optional<int32_t> parseInt(std::string_view s) {
  size_t i = 0;
  while (i < s.size() && std::isspace(static_cast<unsigned char>(s[i]))) ++i;
  bool neg = false;
  if (i < s.size() && (s[i] == '-' || s[i] == '+')) {
    neg = s[i] == '-';
    ++i;
  }
  bool hex = false;
  // The prefix's zero does not count as a digit: "0x" alone gives nullopt.
  if (i + 1 < s.size() && s[i] == '0' && (s[i + 1] == 'x' || s[i + 1] == 'X')) {
    hex = true;
    i += 2;
  }
  uint32_t value = 0;
  bool any = false;
  for (; i < s.size(); ++i) {
    int d;
    char c = s[i];
    if (c >= '0' && c <= '9') d = c - '0';
    else if (hex && c >= 'a' && c <= 'f') d = c - 'a' + 10;
    else if (hex && c >= 'A' && c <= 'F') d = c - 'A' + 10;
    else break;
    // Unsigned, so overflow wraps: "4294967295" gives -1.
    value = value * (hex ? 16u : 10u) + static_cast<uint32_t>(d);
    any = true;
  }
  if (!any) return std::nullopt;
  return static_cast<int32_t>(neg ? 0u - value : value);
}

double parseFloat(std::string_view s) {
  std::string tmp(s);
  const char* begin = tmp.c_str();
  while (*begin && std::isspace(static_cast<unsigned char>(*begin))) ++begin;
  // Only decimal numbers (no hex floats, no "inf"/"nan" words).
  const char* p = begin;
  if (*p == '+' || *p == '-') ++p;
  if (!(std::isdigit(static_cast<unsigned char>(*p)) || (*p == '.' && std::isdigit(static_cast<unsigned char>(p[1])))))
    return std::numeric_limits<double>::quiet_NaN();
  // strtod would read "0x1F" as 31; here only the leading zero counts.
  if (p[0] == '0' && (p[1] == 'x' || p[1] == 'X')) return 0.0;
  char* end = nullptr;
  double v = std::strtod(begin, &end);
  if (end == begin) return std::numeric_limits<double>::quiet_NaN();
  return v;
}

}  // namespace pm
