#pragma once
// GravityMotion: a falling prop; velocity and drop are each held within ±10000.
// reverse() negates the velocity; reset() puts it back at rest at its start.
#include "game/glurbLevel/GlurbMotion.h"

class GravityMotion : public pm::Object, public GlurbMotion {
  PM_CLASS(GravityMotion)
 public:
  static constexpr double LIMIT = 10000;
  double _yPos = 0;
  double _velocity = 0;
  double _gravity = 0;
  bool _active = true;

  void construct(double gravity = 0);
  void start() override { _active = true; }
  void stop() override { _active = false; }
  platform::Matrix& update(platform::Matrix& transform, double elapsed) override;
  void reverse() override { _velocity = -_velocity; }
  void destroy() override {}
  void reset() override;
};
