#pragma once
// LinearMotion: moves an object along a straight line, by duration or by speed (world units per
// second; the duration is then the length over the speed).
#include "pebblemint/tweens/motion/Motion.h"

class LinearMotion : public Motion {
  PM_CLASS(LinearMotion)
 public:
  double _fromX = 0;
  double _fromY = 0;
  double _moveX = 0;
  double _moveY = 0;
  // The length, cached; -1 until computed.
  double _distance = -1;

  void construct(const PmTweenOptions& options = {}, PmTweenManager* manager = nullptr) {
    Motion::construct(options, manager);
  }

  // Sets the line and the duration (or speed) and starts the tween.
  LinearMotion* setMotion(double fromX, double fromY, double toX, double toY, double durationOrSpeed,
                          bool useDuration = true);
  void update(double elapsed) override;
  double get_distance();
};
