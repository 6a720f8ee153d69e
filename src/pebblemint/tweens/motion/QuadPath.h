#pragma once
// QuadPath: moves an object along a chain of quadratic curves through a list of points in which
// points 0, 2, 4 ... lie on the path and points 1, 3, 5 ... are control points (curve i runs from
// point 2i through point 2i + 1 to point 2i + 2). The tween's time is shared among the curves in
// proportion to their lengths; within a curve the curve parameter follows the time. The path
// keeps its own pooled copies of the points; `destroy` returns them to the pool.
//
// A curve whose control point lies on the straight line through its ends counts, for its length,
// as that straight segment; a curve of length 0 holds its start point for its instant of the
// course.
#include <memory>
#include <vector>

#include "pebblemint/tweens/motion/Motion.h"

class PmPoint;

class QuadPath : public Motion {
  PM_CLASS(QuadPath)
 public:
  // The path's points in order; null once destroyed.
  std::shared_ptr<std::vector<PmPoint*>> _points = std::make_shared<std::vector<PmPoint*>>();
  double _distance = 0;
  double _speed = 0;
  // The current curve.
  int32_t _index = 0;
  int32_t _numSegs = 0;
  // Points were added since the curves were last measured.
  bool _updateCurve = true;
  // Entry i: the fraction of the course at which curve i begins (the last entry is 1).
  std::vector<double> _curveT;
  // Entry i: the length of curve i.
  std::vector<double> _curveD;
  PmPoint* _a = nullptr;
  PmPoint* _b = nullptr;
  PmPoint* _c = nullptr;

  void construct(const PmTweenOptions& options = {}, PmTweenManager* manager = nullptr) {
    Motion::construct(options, manager);
  }

  QuadPath* addPoint(double x = 0, double y = 0);
  PmPoint* getPoint(int32_t index = 0);
  // Measures the curves; an error unless the number of points is odd and at least 3.
  void updatePath();
  QuadPath* setMotion(double durationOrSpeed, bool useDuration = true);
  PmTween* start() override;
  void update(double elapsed) override;
  void destroy() override;
  // The length of the curve from `start` through `control` to `end` (see QuadMotion::curveLength).
  double getCurveLength(PmPoint* start, PmPoint* control, PmPoint* end);
};
