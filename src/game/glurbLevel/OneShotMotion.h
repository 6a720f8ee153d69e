#pragma once
// OneShotMotion: moves its object at a fixed velocity for `duration` seconds and stays there.
// reverse() runs it back to the start (a second reverse changes nothing); reset() starts over.
#include "game/glurbLevel/GlurbMotion.h"

class OneShotMotion : public pm::Object, public GlurbMotion {
  PM_CLASS(OneShotMotion)
 public:
  double _yPos = 0;
  double _xPos = 0;
  double _xVelocity = 0;
  double _yVelocity = 0;
  double _duration = 0;
  bool _active = true;
  double _timeMoving = 0;
  double _timeDir = 1;

  void construct(double xVelocity = 0, double yVelocity = 0, double duration = 0);
  void start() override { _active = true; }
  void stop() override { _active = false; }
  platform::Matrix& update(platform::Matrix& transform, double elapsed) override;
  void reverse() override { _timeDir = -1; }
  void destroy() override {}
  void reset() override;
};
