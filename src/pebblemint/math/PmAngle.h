#pragma once
// PmAngle: angle conversions, wrapping, angles between sprites and points, facing angles and
// polar coordinates. 0 points along +x and positive angles turn toward +y (down the screen).
// Results are radians unless asDegrees is set.
#include <cstdint>

class PmSprite;
class PmPoint;
class PmObject;
class PmTouch;

class PmAngle {
 public:
  PmAngle() = delete;

  static double get_TO_DEG();
  static double get_TO_RAD();

  static double wrapAngle(double angle);
  static double asDegrees(double radians);
  static double asRadians(double degrees);
  static double angleBetween(PmSprite* spriteA, PmSprite* spriteB, bool asDegrees = false);
  static double angleBetweenPoint(PmSprite* sprite, PmPoint* target, bool asDegrees = false);
  // From the object's screen position (default camera) to the pointer's screen position; 0 for a
  // null object.
  static double angleBetweenMouse(PmObject* object, bool asDegrees = false);
  static double angleBetweenTouch(PmObject* object, PmTouch* touch, bool asDegrees = false);
  static double angleFromFacing(int32_t facing, bool asDegrees = false);
  static PmPoint* getCartesianCoords(double radius, double angle, PmPoint* point = nullptr);
  static PmPoint* getPolarCoords(double x, double y, PmPoint* point = nullptr);
};
