#pragma once
// A 2D point (or vector) value; y points down.
#include <cmath>

namespace platform {

struct Point {
  double x = 0;
  double y = 0;

  Point() = default;
  Point(double px, double py) : x(px), y(py) {}

  double length() const { return std::sqrt(x * x + y * y); }
  bool operator==(const Point& o) const = default;
};

}  // namespace platform
