#pragma once
// CircularMotion: moves an object once around a circle. Angles are given in degrees counted
// counter-clockwise as seen on screen (90 is straight above the centre); clockwise turns
// clockwise on screen. The centre and the radius are read on every update, so a change made while
// the motion runs (a property tween on `_radius`) takes effect at once.
#include "pebblemint/tweens/motion/Motion.h"

class CircularMotion : public Motion {
  PM_CLASS(CircularMotion)
 public:
  // The current angle on the circle, in radians.
  double angle = 0;
  double _centerX = 0;
  double _centerY = 0;
  double _radius = 0;
  double _angleStart = 0;
  // The signed sweep of the whole motion: 2 pi or -2 pi.
  double _angleFinish = 0;

  void construct(const PmTweenOptions& options = {}, PmTweenManager* manager = nullptr) {
    Motion::construct(options, manager);
  }

  // Sets the circle, the start angle, the direction and the duration (or speed) and starts the
  // tween.
  CircularMotion* setMotion(double centerX, double centerY, double radius, double angle, bool clockwise,
                            double durationOrSpeed, bool useDuration = true);
  void update(double elapsed) override;
  double get_circumference() const;
};
