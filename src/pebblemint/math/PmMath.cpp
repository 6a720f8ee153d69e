/*
 * Holds plain numeric helpers, then tests and distances for sprites, points, rectangles and
 * pointers built on them. Squared distances come from two shared helpers; the threshold tests
 * compare them in within without a square root, and the distance functions take the root and
 * return a 32-bit integer. Functions given a PmPoint release it with putWeak once its coordinates
 * are read.
 */
#include "pebblemint/math/PmMath.h"

#include <cmath>
#include <string>

#include "core/Numbers.h"
#include "pebblemint/PmG.h"
#include "pebblemint/PmSprite.h"
#include "pebblemint/input/mouse/PmMouse.h"
#include "pebblemint/input/touch/PmTouch.h"
#include "pebblemint/math/PmPoint.h"
#include "pebblemint/math/PmRect.h"

// Scales by a power of ten, rounds and scales back: 3.14159 at precision 2 becomes 314.159, then
// 314, then 3.14. Halves go upward, so -2.5 at precision 0 gives -2. The scaled value passes
// through a 32-bit integer, which limits the range that can be rounded.
double PmMath::roundDecimal(double value, int precision) {
  double mult = 1.0;
  for (int i = 0; i < precision; ++i) mult *= 10;
  return static_cast<double>(pm::toInt32(std::floor(value * mult + 0.5))) / mult;
}

double PmMath::bound(double value, std::optional<double> min, std::optional<double> max) {
  double lower = (min && *min > value) ? *min : value;
  // The upper limit is applied last and wins if the limits cross: bound(5, 10, 3) is 3. An absent
  // limit leaves its side open.
  return (max && lower > *max) ? *max : lower;
}

bool PmMath::inBounds(double value, std::optional<double> min, std::optional<double> max) {
  return (!min || value >= *min) && (!max || value <= *max);
}

double PmMath::lerp(double a, double b, double ratio) { return a + ratio * (b - a); }

// Values outside the first range extrapolate: 15 from 0..10 onto 0..100 gives 150. start1 and
// stop1 must differ, as their difference is the divisor.
double PmMath::remapToRange(double value, double start1, double stop1, double start2, double stop2) {
  return start2 + (value - start1) * ((stop2 - start2) / (stop1 - start1));
}

int32_t PmMath::maxAdd(int32_t value, int32_t amount, int32_t max, int32_t min) {
  int32_t s = pm::add32(value, amount);
  if (s > max) return max;
  if (s <= min) return min;
  return s;
}

int32_t PmMath::wrap(int32_t value, int32_t min, int32_t max) {
  // Both ends belong to the range, hence the 1: 0..4 holds 5 values.
  int32_t range = pm::add32(pm::sub32(max, min), 1);
  if (value < min) {
    // Lifts a low value by enough whole ranges that the remainder below is taken of a non-negative
    // number. For -3 in 0..4, k is trunc(3 / 5 + 1) = 1, the value becomes 2 and the result is 2.
    double k = std::trunc(static_cast<double>(pm::sub32(min, value)) / range + 1);
    value = pm::add32(value, pm::mul32(pm::toInt32(k), range));
  }
  return pm::add32(min, pm::mod32(pm::sub32(value, min), range));
}

bool PmMath::isOdd(double n) { return (pm::toInt32(n) & 1) != 0; }
bool PmMath::isEven(double n) { return (pm::toInt32(n) & 1) == 0; }

int32_t PmMath::absInt(int32_t n) { return n < 0 ? pm::neg32(n) : n; }

int32_t PmMath::numericComparison(double a, double b) {
  if (a < b) return -1;
  if (a > b) return 1;
  return 0;
}

bool PmMath::equal(double a, double b, double diff) { return std::fabs(a - b) <= diff; }

int32_t PmMath::getDecimals(double n) {
  // Digits are counted in the formatted text, so the answer depends on how formatFloat writes n;
  // the text 0.25 gives 2.
  std::string s = pm::formatFloat(n);
  auto dot = s.find('.');
  if (dot == std::string::npos) return 0;
  // Only the piece between the first and any second "." counts (there is never a second one).
  auto next = s.find('.', dot + 1);
  return static_cast<int32_t>((next == std::string::npos ? s.size() : next) - dot - 1);
}

bool PmMath::pointInCoordinates(double pointX, double pointY, double rectX, double rectY,
                                double rectWidth, double rectHeight) {
  return pointX >= rectX && pointX <= rectX + rectWidth && pointY >= rectY &&
         pointY <= rectY + rectHeight;
}

double PmMath::vectorLength(double dx, double dy) { return std::sqrt(dx * dx + dy * dy); }

// Approximates the sine of n * pi. The polynomials hold only for -1..1, so an even number of half
// turns is removed first: 1.5 has ceiling 2 and becomes -0.5, while 2.5 has ceiling 3, cut to 2,
// and becomes 0.5.
double PmMath::fastSinOfN(double n) {
  if (n > 1) {
    n -= static_cast<double>(pm::ceilInt(n) & ~1);
  } else if (n < -1) {
    n += static_cast<double>(pm::ceilInt(-n) & ~1);
  }
  // At n = 0.5 this gives 1, and at 1 it gives 0. The line below is its mirror image, so that -n
  // yields the negated result.
  if (n > 0) return (((3.6 * n - 7.2) * n + 0.5) * n + 3.1) * n;
  return (3.1 - ((3.6 * n + 7.2) * n + 0.5) * n) * n;
}

double PmMath::fastSin(double angle) { return fastSinOfN(0.3183098862 * angle); }

// Adding a quarter turn turns the cosine into a sine.
double PmMath::fastCos(double angle) { return fastSinOfN((1.570796327 + angle) * 0.3183098862); }

double PmMath::sinh(double x) { return 0.5 * (std::exp(x) - std::exp(-x)); }

bool PmMath::pointInPmRect(double pointX, double pointY, PmRect* rect) {
  return pointInCoordinates(pointX, pointY, rect->x, rect->y, rect->width, rect->height);
}

namespace {
double originX(PmSprite* s) { return s->x + s->origin->x; }
double originY(PmSprite* s) { return s->y + s->origin->y; }
double squaredDistance(PmSprite* a, PmSprite* b) {
  double dx = originX(a) - originX(b);
  double dy = originY(a) - originY(b);
  return dx * dx + dy * dy;
}
double squaredDistanceTo(PmSprite* s, double x, double y) {
  double dx = originX(s) - x;
  double dy = originY(s) - y;
  return dx * dx + dy * dy;
}
// Squaring drops the sign, so a distance of -5 acts like 5. Offsets of 3 and 4 give d2 = 25, which
// passes a distance of 5 only with includeEqual.
bool within(double d2, double distance, bool includeEqual) {
  double l2 = distance * distance;
  return includeEqual ? d2 <= l2 : d2 < l2;
}
}  // namespace

int32_t PmMath::distanceBetween(PmSprite* spriteA, PmSprite* spriteB) {
  return pm::toInt32(std::sqrt(squaredDistance(spriteA, spriteB)));
}

bool PmMath::isDistanceWithin(PmSprite* spriteA, PmSprite* spriteB, double distance, bool includeEqual) {
  return within(squaredDistance(spriteA, spriteB), distance, includeEqual);
}

int32_t PmMath::distanceToPoint(PmSprite* sprite, PmPoint* target) {
  double d2 = squaredDistanceTo(sprite, target->x, target->y);
  target->putWeak();
  return pm::toInt32(std::sqrt(d2));
}

bool PmMath::isDistanceToPointWithin(PmSprite* sprite, PmPoint* target, double distance,
                                     bool includeEqual) {
  double d2 = squaredDistanceTo(sprite, target->x, target->y);
  // Only d2 is needed after this; a weak target must not be used again by the caller either.
  target->putWeak();
  return within(d2, distance, includeEqual);
}

bool PmMath::mouseInPmRect(bool useWorldCoords, PmRect* rect) {
  // Tested before the mouse, so a null rectangle gives true even when there is no mouse.
  if (!rect) return true;
  PmMouse* m = PmG::mouse.get();
  if (!m) return false;
  return useWorldCoords ? pointInPmRect(m->x, m->y, rect) : pointInPmRect(m->screenX, m->screenY, rect);
}

int32_t PmMath::distanceToMouse(PmSprite* sprite) {
  PmMouse* m = PmG::mouse.get();
  // With no mouse, the distance is measured to (0, 0).
  return pm::toInt32(std::sqrt(squaredDistanceTo(sprite, m ? m->screenX : 0, m ? m->screenY : 0)));
}

bool PmMath::isDistanceToMouseWithin(PmSprite* sprite, double distance, bool includeEqual) {
  PmMouse* m = PmG::mouse.get();
  return within(squaredDistanceTo(sprite, m ? m->screenX : 0, m ? m->screenY : 0), distance, includeEqual);
}

int32_t PmMath::distanceToTouch(PmSprite* sprite, PmTouch* touch) {
  return pm::toInt32(std::sqrt(squaredDistanceTo(sprite, touch->screenX, touch->screenY)));
}

bool PmMath::isDistanceToTouchWithin(PmSprite* sprite, PmTouch* touch, double distance, bool includeEqual) {
  return within(squaredDistanceTo(sprite, touch->screenX, touch->screenY), distance, includeEqual);
}
