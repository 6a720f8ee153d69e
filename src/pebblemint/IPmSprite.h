/*
 * Lets code read, move and reset a sprite without knowing its class. Plain values go through
 * getter and setter pairs, while vector values are changed through the point that their getter
 * returns.
 */
#pragma once
// IPmSprite: the surface of a sprite seen through an interface (position, look and motion
// members, placing operations), extending IPmBasic.
#include <cstdint>

#include "pebblemint/IPmBasic.h"

// Pointers are all that is passed here, so a forward declaration is enough.
class PmPoint;

class IPmSprite : public IPmBasic {
  PM_INTERFACE(IPmSprite)
 public:
  virtual double get_x() const = 0;
  virtual double get_y() const = 0;
  virtual double get_alpha() const = 0;
  virtual double get_angle() const = 0;
  virtual int32_t get_facing() const = 0;
  virtual bool get_moves() const = 0;
  virtual bool get_immovable() const = 0;
  virtual PmPoint* get_offset() = 0;
  virtual PmPoint* get_origin() = 0;
  virtual PmPoint* get_scale() = 0;
  virtual PmPoint* get_velocity() = 0;
  virtual PmPoint* get_maxVelocity() = 0;
  virtual PmPoint* get_acceleration() = 0;
  virtual PmPoint* get_drag() = 0;
  virtual PmPoint* get_scrollFactor() = 0;
  virtual double set_x(double value) = 0;
  virtual double set_y(double value) = 0;
  virtual double set_alpha(double value) = 0;
  virtual double set_angle(double value) = 0;
  virtual int32_t set_facing(int32_t direction) = 0;
  virtual bool set_moves(bool value) = 0;
  virtual bool set_immovable(bool value) = 0;
  virtual void reset(double x, double y) = 0;
  // The defaults come from the static type of the caller's pointer, not from the override that
  // runs.
  virtual void setPosition(double x = 0, double y = 0) = 0;
};
