#pragma once
// CircleMotion: carries its object round a circle about its start position. start is in degrees
// (0 straight above the centre, 90 to its right), speed in turns per second (positive turns
// clockwise on screen). reverse() turns the direction round; reset() goes back to the start angle.
#include "game/glurbLevel/GlurbMotion.h"

class CircleMotion : public pm::Object, public GlurbMotion {
  PM_CLASS(CircleMotion)
 public:
  double radius = 0;
  double speed = 0;  // radians per second
  double currentRot = 0;
  double startRot = 0;
  bool active = true;
  double direction = 1;

  void construct(double radius = 0, double turnsPerSecond = 0, double startDegrees = 0);
  void start() override { active = true; }
  void stop() override { active = false; }
  platform::Matrix& update(platform::Matrix& transform, double elapsed) override;
  void reverse() override { direction = -direction; }
  void destroy() override {}
  void reset() override;
};
