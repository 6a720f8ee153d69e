#pragma once
// GlurbButtonFillMode: how a fancy button's face image narrower than the button is widened:
// repeated from the left, stretched, its columns from `a` on repeated (RepeatEnd), or its columns
// [a, b) kept in the middle with the parts beside them repeated outwards (RepeatEdges).
#include <cstdint>

struct GlurbButtonFillMode {
  enum class Kind { Repeat, Stretch, RepeatEnd, RepeatEdges };
  Kind kind = Kind::Repeat;
  int32_t a = 0;
  int32_t b = 0;

  static GlurbButtonFillMode Repeat() { return {Kind::Repeat, 0, 0}; }
  static GlurbButtonFillMode Stretch() { return {Kind::Stretch, 0, 0}; }
  static GlurbButtonFillMode RepeatEnd(int32_t n) { return {Kind::RepeatEnd, n, 0}; }
  static GlurbButtonFillMode RepeatEdges(int32_t a, int32_t b) { return {Kind::RepeatEdges, a, b}; }
};
