#pragma once
// FidgetMotion: shakes its object by at most one pixel per axis at a time, within ±shakeX, ±shakeY.
// No shake comes sooner than shakeChance seconds after the previous one; after that a step shakes
// with probability 1 − shakeChance / (seconds since the last shake).
#include <cstdint>

#include "game/glurbLevel/GlurbMotion.h"

class FidgetMotion : public pm::Object, public GlurbMotion {
  PM_CLASS(FidgetMotion)
 public:
  bool active = true;
  double _xPos = 0;
  double _yPos = 0;
  int32_t _xShake = 0;
  int32_t _yShake = 0;
  double _shakeChance = 0;
  double _counter = 0;

  void construct(int32_t shakeX = 0, int32_t shakeY = 0, double shakeChance = 0);
  void start() override { active = true; }
  void stop() override { active = false; }
  platform::Matrix& update(platform::Matrix& transform, double elapsed) override;
  void reverse() override {}
  void destroy() override {}
  void reset() override;
};
