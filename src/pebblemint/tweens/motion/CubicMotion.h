#pragma once
// CubicMotion: moves an object along a cubic Bezier curve through two control points, by
// duration only.
#include "pebblemint/tweens/motion/Motion.h"

class CubicMotion : public Motion {
  PM_CLASS(CubicMotion)
 public:
  double _fromX = 0;
  double _fromY = 0;
  double _toX = 0;
  double _toY = 0;
  double _aX = 0;
  double _aY = 0;
  double _bX = 0;
  double _bY = 0;

  void construct(const PmTweenOptions& options = {}, PmTweenManager* manager = nullptr) {
    Motion::construct(options, manager);
  }

  // Sets the curve and the duration and starts the tween.
  CubicMotion* setMotion(double fromX, double fromY, double aX, double aY, double bX, double bY, double toX,
                         double toY, double duration);
  void update(double elapsed) override;
};
