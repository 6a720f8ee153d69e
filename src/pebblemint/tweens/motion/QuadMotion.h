#pragma once
// QuadMotion: moves an object along a quadratic curve from a start point through a control
// point to an end point, by duration or by speed (the duration is then the curve's length over
// the speed).
#include "pebblemint/tweens/motion/Motion.h"

class PmPoint;

class QuadMotion : public Motion {
  PM_CLASS(QuadMotion)
 public:
  // The length, cached; -1 until computed.
  double _distance = -1;
  double _fromX = 0;
  double _fromY = 0;
  double _toX = 0;
  double _toY = 0;
  double _controlX = 0;
  double _controlY = 0;

  void construct(const PmTweenOptions& options = {}, PmTweenManager* manager = nullptr) {
    Motion::construct(options, manager);
  }

  // Sets the curve and the duration (or speed) and starts the tween.
  QuadMotion* setMotion(double fromX, double fromY, double controlX, double controlY, double toX, double toY,
                        double durationOrSpeed, bool useDuration = true);
  void update(double elapsed) override;
  // The length of the curve from the current position (`x`, `y`) through the control point to
  // the end point.
  double get_distance();

  // The exact length of the quadratic curve from (x0, y0) through (x1, y1) to (x2, y2), in closed
  // form. Where the closed form is undefined (the control point on the straight line through the
  // ends, among them the midpoint, an end point, or three equal points) the curve counts as the
  // straight segment between its ends and its length is that of the chord.
  static double curveLength(double x0, double y0, double x1, double y1, double x2, double y2);
};
