#pragma once
// LevelAmbientParticles: a stage group of small drifting sprites (fireflies) in a rectangle: each
// wanders with random accelerations, is steered back when it leaves the bounds, and with `flicker`
// fades in and out with dark pauses. A particle keeps its flicker phase in its `health` (1 dark,
// 2 fading in, 3 fading out) and the seconds left in the phase in its `mass`.
#include "game/glurbLevel/LevelObjectGroup.h"
#include "platform/xml/XmlNode.h"

class GlurbLevel;
class PmRect;

class LevelAmbientParticles : public LevelObjectGroup {
  PM_CLASS(LevelAmbientParticles)
 public:
  static constexpr double FLICKERPAUSE = 6;
  static constexpr double FLICKERLENGTH = 0.5;
  // More particles than this in one element are not made (a stage file cannot exhaust memory).
  static constexpr int32_t MAX_COUNT = 4096;

  PmRect* _bounds = nullptr;
  double _accel = 25;
  double _maxVel = 25;
  bool _fireflyFlicker = true;

  void construct(LevelObjectGroup* parent = nullptr);
  void destroy() override;
  // Makes the particles of the element, their picture read from the stage's folder.
  void parse(const platform::XmlNode& element, GlurbLevel& stage);
  void update(double elapsed) override;
};
