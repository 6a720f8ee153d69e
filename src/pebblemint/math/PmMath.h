#pragma once
// PmMath: the engine's numeric constants and pure numeric functions, and the tests and distances
// that take engine objects (points, rectangles, sprites).
#include <cstdint>
#include <optional>

#include "platform/geom/Rectangle.h"

class PmRect;
class PmPoint;
class PmSprite;
class PmTouch;

class PmMath {
 public:
  PmMath() = delete;

  static constexpr double MIN_VALUE_FLOAT = 5e-324;
  static constexpr double MAX_VALUE_FLOAT = 1.79e308;
  static constexpr int32_t MIN_VALUE_INT = -2147483647;
  static constexpr int32_t MAX_VALUE_INT = 2147483647;
  static constexpr double SQUARE_ROOT_OF_TWO = 1.41421356237;
  static constexpr double EPSILON = 0.0000001;

  static double roundDecimal(double value, int precision);
  static double bound(double value, std::optional<double> min = std::nullopt,
                      std::optional<double> max = std::nullopt);
  static bool inBounds(double value, std::optional<double> min, std::optional<double> max);
  static double lerp(double a, double b, double ratio);
  static double remapToRange(double value, double start1, double stop1, double start2, double stop2);
  static int32_t maxAdd(int32_t value, int32_t amount, int32_t max, int32_t min = 0);
  static int32_t wrap(int32_t value, int32_t min, int32_t max);

  static bool isOdd(double n);
  static bool isEven(double n);
  static int32_t maxInt(int32_t a, int32_t b) { return a > b ? a : b; }
  static int32_t minInt(int32_t a, int32_t b) { return a < b ? a : b; }
  static int32_t absInt(int32_t n);
  static int32_t signOf(double n) { return n < 0 ? -1 : 1; }
  static bool sameSign(double a, double b) { return signOf(a) == signOf(b); }
  static int32_t numericComparison(double a, double b);
  static bool equal(double a, double b, double diff = EPSILON);
  static int32_t getDecimals(double n);

  static bool pointInCoordinates(double pointX, double pointY, double rectX, double rectY,
                                 double rectWidth, double rectHeight);
  static bool pointInRectangle(double pointX, double pointY, const platform::Rectangle& rect) {
    return pointX >= rect.x && pointX <= rect.right() && pointY >= rect.y && pointY <= rect.bottom();
  }
  static double dotProduct(double ax, double ay, double bx, double by) { return ax * bx + ay * by; }
  static double vectorLength(double dx, double dy);

  static double fastSin(double angle);
  static double fastCos(double angle);
  static double sinh(double x);

  // Tests and distances with engine objects. Sprite positions are taken at the origin point
  // (x + origin.x, y + origin.y).
  static bool pointInPmRect(double pointX, double pointY, PmRect* rect);
  // True for a null rectangle; otherwise the mouse's world (or screen) position against it.
  static bool mouseInPmRect(bool useWorldCoords, PmRect* rect);
  static int32_t distanceBetween(PmSprite* spriteA, PmSprite* spriteB);
  static bool isDistanceWithin(PmSprite* spriteA, PmSprite* spriteB, double distance,
                               bool includeEqual = false);
  static int32_t distanceToPoint(PmSprite* sprite, PmPoint* target);
  static bool isDistanceToPointWithin(PmSprite* sprite, PmPoint* target, double distance,
                                      bool includeEqual = false);
  // The mouse and touch measures use the pointer's screen position against the sprite's world
  // origin point.
  static int32_t distanceToMouse(PmSprite* sprite);
  static bool isDistanceToMouseWithin(PmSprite* sprite, double distance, bool includeEqual = false);
  static int32_t distanceToTouch(PmSprite* sprite, PmTouch* touch);
  static bool isDistanceToTouchWithin(PmSprite* sprite, PmTouch* touch, double distance, bool includeEqual = false);

 private:
  static double fastSinOfN(double n);
};
