#pragma once
// Number rules of the engine and the game.
//
// - toInt32: a double to a 32-bit integer, truncated toward zero; outside the 32-bit range the
//   low 32 bits of the truncation are kept; NaN and infinities give -2147483648. Never use a
//   bare cast on a double that may be out of range (it is undefined behaviour).
// - roundInt: floor(v + 0.5) through toInt32 (2.5 gives 3, -2.5 gives -2).
// - formatFloat: "%.15g" with NaN, Infinity and -Infinity spelt out.
// - add32/sub32/mul32/neg32/shl32: 32-bit integer arithmetic that wraps.
// - parseInt / parseFloat: lenient text parses (leading white space, sign, 0x hex for ints,
//   stop at the first character that does not fit).
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace pm {

int32_t toInt32(double v) noexcept;
inline uint32_t toUInt32(double v) noexcept { return static_cast<uint32_t>(toInt32(v)); }
int32_t roundInt(double v) noexcept;
int32_t floorInt(double v) noexcept;
int32_t ceilInt(double v) noexcept;

std::string formatFloat(double v);
// "%.15g" of an integer-valued double, or the int's decimal text.
inline std::string formatInt(int32_t v) { return std::to_string(v); }

inline int32_t add32(int32_t a, int32_t b) noexcept {
  return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b));
}
inline int32_t sub32(int32_t a, int32_t b) noexcept {
  return static_cast<int32_t>(static_cast<uint32_t>(a) - static_cast<uint32_t>(b));
}
inline int32_t mul32(int32_t a, int32_t b) noexcept {
  return static_cast<int32_t>(static_cast<uint32_t>(a) * static_cast<uint32_t>(b));
}
inline int32_t neg32(int32_t a) noexcept { return static_cast<int32_t>(0u - static_cast<uint32_t>(a)); }
inline int32_t shl32(int32_t a, int n) noexcept {
  return static_cast<int32_t>(static_cast<uint32_t>(a) << (n & 31));
}
// Integer division and remainder that do not trap on INT32_MIN / -1 or a zero divisor
// (a zero divisor gives 0).
int32_t div32(int32_t a, int32_t b) noexcept;
int32_t mod32(int32_t a, int32_t b) noexcept;

// Lenient parses; nullopt when the text has no digits at all.
std::optional<int32_t> parseInt(std::string_view s);
// NaN when the text does not start with a number.
double parseFloat(std::string_view s);

}  // namespace pm
