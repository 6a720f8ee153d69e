#pragma once
// IPmSprite: the surface of a sprite seen through an interface (the stage objects implement it
// with the operations they inherit from PmSprite or PmTypedSpriteGroup). The fields x, y, alpha,
// angle, facing, moves, immovable, offset, origin, scale, velocity, maxVelocity, acceleration, drag
// and scrollFactor are reached through the implementing class.
#include <cstdint>

#include "pebblemint/IPmBasic.h"

class IPmSprite : public IPmBasic {
  PM_INTERFACE(IPmSprite)
 public:
  virtual double set_x(double value) = 0;
  virtual double set_y(double value) = 0;
  virtual double set_alpha(double value) = 0;
  virtual double set_angle(double value) = 0;
  virtual int32_t set_facing(int32_t value) = 0;
  virtual bool set_moves(bool value) = 0;
  virtual bool set_immovable(bool value) = 0;
  virtual void reset(double x, double y) = 0;
  virtual void setPosition(double x = 0, double y = 0) = 0;
};
