#pragma once
// GlurbOblongSelectMode: how a label bar (GlurbOblong) shows that it is selected: not at all, with a
// small arrow beside it, or by taking a colour (ARGB; the alpha byte becomes its opacity).
#include <cstdint>

struct GlurbOblongSelectMode {
  enum class Kind { None, Arrow, Color };
  Kind kind = Kind::None;
  uint32_t color = 0;

  static GlurbOblongSelectMode None() { return {Kind::None, 0}; }
  static GlurbOblongSelectMode Arrow() { return {Kind::Arrow, 0}; }
  static GlurbOblongSelectMode Color(uint32_t c) { return {Kind::Color, c}; }
  bool operator==(const GlurbOblongSelectMode& o) const { return kind == o.kind && color == o.color; }
};
