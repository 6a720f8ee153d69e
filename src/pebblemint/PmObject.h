#pragma once
// PmObject: an engine object with a position and size, an angle, linear and angular motion with
// acceleration, drag and a speed cap, collision properties, health and an optional path.
//
// Motion: `update` remembers the position in `last`, steps the path, integrates the motion with
// the mean of the old and new speed (`updateMotion`) and moves `touching` into `wasTouching`.
//
// Collision: the member tests `overlaps`, `overlapsAt` and `overlapsPoint` test the object's box
// against another object, every member of a group (nested groups included) or a point. The static
// `separate` pushes two objects that overlap after a step apart, x first, then y, judging each
// axis by how far both moved during the step (their swept boxes), exchanges their velocities by
// mass and elasticity, sets the touching bits on both, and carries an object standing on a moving
// immovable one along with it. Objects already deeper inside each other than both moved plus
// SEPARATE_BIAS pixels are left to pass through. Masses must be positive (the default is 1): a
// mass of 0 in a two-way exchange gives infinite or not-a-number velocities.
#include <cstdint>
#include <optional>

#include "core/Dynamic.h"

#include "pebblemint/PmBasic.h"
#include "pebblemint/util/PmAxes.h"
#include "pebblemint/util/PmPath.h"

class PmPoint;
class PmRect;
class PmCamera;
class PmTypedGroup;

class PmObject : public PmBasic {
  PM_CLASS(PmObject)
 public:
  static bool defaultPixelPerfectPosition;
  static constexpr double SEPARATE_BIAS = 4.0;
  static constexpr int32_t LEFT = 0x0001;
  static constexpr int32_t RIGHT = 0x0010;
  static constexpr int32_t UP = 0x0100;
  static constexpr int32_t DOWN = 0x1000;
  static constexpr int32_t NONE = 0;
  static constexpr int32_t CEILING = UP;
  static constexpr int32_t FLOOR = DOWN;
  static constexpr int32_t WALL = LEFT | RIGHT;
  static constexpr int32_t ANY = LEFT | RIGHT | UP | DOWN;
  // Scratch rectangles of computeOverlapX/computeOverlapY: the swept boxes of the last call.
  static PmRect* _firstSeparatePmRect;
  static PmRect* _secondSeparatePmRect;

  double x = 0;
  double y = 0;
  double width = 0;
  double height = 0;
  // Unset: the camera decides.
  std::optional<bool> pixelPerfectRender;
  bool pixelPerfectPosition = true;
  double angle = 0;
  bool moves = true;
  bool immovable = false;
  // Pooled points owned by the object (taken in initVars, returned by destroy).
  PmPoint* scrollFactor = nullptr;
  PmPoint* velocity = nullptr;
  PmPoint* acceleration = nullptr;
  PmPoint* drag = nullptr;
  PmPoint* maxVelocity = nullptr;
  PmPoint* last = nullptr;
  double mass = 1;
  double elasticity = 0;
  double angularVelocity = 0;
  double angularAcceleration = 0;
  double angularDrag = 0;
  double maxAngular = 10000;
  double health = 1;
  int32_t touching = NONE;
  int32_t wasTouching = NONE;
  int32_t allowCollisions = ANY;
  bool collisonXDrag = true;
  pm::Ref<PmPath> path;
  PmPoint* _point = nullptr;
  PmRect* _rect = nullptr;

  void construct(double x = 0, double y = 0, double width = 0, double height = 0);

  virtual void initVars();
  void initMotionVars();
  void destroy() override;
  void update(double elapsed) override;
  void draw() override {}
  void updateMotion(double elapsed);
  std::string toString() override;

  // Overlap tests. A target is an object or a group (a sprite group counts as its member group);
  // a missing camera means PmG::camera. Edges that only touch do not overlap.
  virtual bool overlaps(PmBasic* target, bool inScreenSpace = false, PmCamera* camera = nullptr);
  virtual bool overlapsAt(double x, double y, PmBasic* target, bool inScreenSpace = false,
                          PmCamera* camera = nullptr);
  virtual bool overlapsPoint(PmPoint* point, bool inScreenSpace = false, PmCamera* camera = nullptr);
  bool overlapsCallback(PmBasic* target, double x, double y, bool inScreenSpace, PmCamera* camera);
  bool overlapsAtCallback(PmBasic* target, double x, double y, bool inScreenSpace, PmCamera* camera);

  // Separation of two objects that overlap after a step (both axes; true when either moved).
  static bool separate(PmObject* object1, PmObject* object2);
  static bool separateX(PmObject* object1, PmObject* object2);
  static bool separateY(PmObject* object1, PmObject* object2);
  // The signed overlap to remove on one axis (0 for none), setting the touching bits.
  static double computeOverlapX(PmObject* object1, PmObject* object2, bool checkMaxOverlap = true);
  static double computeOverlapY(PmObject* object1, PmObject* object2, bool checkMaxOverlap = true);
  // Touching bits for an overlap of any depth, without moving anything.
  static bool updateTouchingFlags(PmObject* object1, PmObject* object2);
  static bool updateTouchingFlagsX(PmObject* object1, PmObject* object2);
  static bool updateTouchingFlagsY(PmObject* object1, PmObject* object2);

  virtual void reset(double x, double y);
  virtual bool isOnScreen(PmCamera* camera = nullptr);
  virtual PmObject* screenCenter(PmAxes axes = PmAxes::XY);
  virtual void setPosition(double x = 0, double y = 0);
  void setSize(double width, double height);
  virtual double set_x(double value);
  virtual double set_y(double value);
  virtual double set_width(double value);
  virtual double set_height(double value);
  virtual double get_width() { return width; }
  virtual double get_height() { return height; }
  virtual bool set_solid(bool value);
  bool get_solid() const { return (allowCollisions & ANY) != NONE; }
  virtual double set_angle(double value);
  virtual bool set_moves(bool value);
  virtual bool set_immovable(bool value);
  virtual bool set_pixelPerfectRender(bool value);
  int32_t set_allowCollisions(int32_t value) { return allowCollisions = value; }
  int32_t get_allowCollisions() const { return allowCollisions; }
  // The optional pixel-perfect choice by name: null while unset.
  pm::Dynamic get_pixelPerfectRender() const;
  pm::Ref<PmPath> get_path() const { return path; }

  double get_x() const { return x; }
  double get_y() const { return y; }
  double get_angle() const { return angle; }
  bool get_moves() const { return moves; }
  bool get_immovable() const { return immovable; }

  PmPoint* getScreenPosition(PmPoint* point = nullptr, PmCamera* camera = nullptr);
  PmPoint* getPosition(PmPoint* point = nullptr);
  PmPoint* getMidpoint(PmPoint* point = nullptr);
  PmRect* getHitbox(PmRect* rect = nullptr);
  // The object's box on the camera's view, in its own `_rect` (overwritten by the next call).
  PmRect* getBoundingBox(PmCamera* camera);
  bool isPixelPerfectRender(PmCamera* camera = nullptr);
  bool inWorldBounds();
  bool isTouching(int32_t direction) const { return (touching & direction) > NONE; }
  bool justTouched(int32_t direction) const {
    return (touching & direction) > NONE && (wasTouching & direction) <= NONE;
  }
  void hurt(double damage);
  pm::Ref<PmPath> set_path(const pm::Ref<PmPath>& p);
};
