#pragma once
// GravityVelocityMotion: a thrown prop. Its velocity is drawn at construction and at every reset
// (base velocity ± randomness, the y draw first); gravity pulls it down without limit.
// reverse() negates both velocities; gravity keeps its sign.
#include "game/glurbLevel/GlurbMotion.h"

class GravityVelocityMotion : public pm::Object, public GlurbMotion {
  PM_CLASS(GravityVelocityMotion)
 public:
  double _xStart = 0;
  double _yStart = 0;
  double _xRandomness = 0;
  double _yRandomness = 0;
  double _yPos = 0;
  double _xPos = 0;
  double _yVelocity = 0;
  double _xVelocity = 0;
  double _gravity = 0;
  bool _active = true;

  void construct(double gravity = 0, double xStart = 0, double yStart = 0, double xRandomness = 0,
                 double yRandomness = 0);
  void start() override { _active = true; }
  void stop() override { _active = false; }
  platform::Matrix& update(platform::Matrix& transform, double elapsed) override;
  void reverse() override;
  void destroy() override {}
  void reset() override;
};
