#pragma once
// GlurbEffect: changes how a stage object looks each step without moving it. The object calls
// update() on each of its effects every step after placing itself; start()/stop() switch it.
#include "core/Object.h"

class PmSprite;

class GlurbEffect : public pm::Interface {
  PM_INTERFACE(GlurbEffect)
 public:
  virtual void start() = 0;
  virtual void stop() = 0;
  virtual void update(PmSprite* sprite, double elapsed) = 0;
  virtual void reverse() = 0;
  virtual void destroy() = 0;
};
