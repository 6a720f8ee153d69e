#pragma once
// An axis-aligned rectangle value: top-left corner (x, y) and size; y points down.
#include <algorithm>

#include "platform/geom/Point.h"

namespace platform {

struct Rectangle {
  double x = 0;
  double y = 0;
  double width = 0;
  double height = 0;

  Rectangle() = default;
  Rectangle(double rx, double ry, double w, double h) : x(rx), y(ry), width(w), height(h) {}

  double left() const { return x; }
  double top() const { return y; }
  double right() const { return x + width; }
  double bottom() const { return y + height; }
  // True when the rectangle covers no area (a zero or negative side, or NaN).
  bool isEmpty() const { return !(width > 0 && height > 0); }
  bool contains(double px, double py) const { return px >= x && px < right() && py >= y && py < bottom(); }
  // The overlap of two rectangles; an empty rectangle (0, 0, 0, 0) when they do not overlap.
  Rectangle intersection(const Rectangle& o) const {
    double l = std::max(x, o.x), t = std::max(y, o.y);
    double r = std::min(right(), o.right()), b = std::min(bottom(), o.bottom());
    if (!(r > l && b > t)) return Rectangle();
    return Rectangle(l, t, r - l, b - t);
  }
  bool operator==(const Rectangle& o) const = default;
};

}  // namespace platform
