#pragma once
// LinearPath: moves an object along straight segments through a list of points, sharing the
// tween's time among the segments in proportion to their lengths (an even overall pace). The path
// keeps its own pooled copies of the points; `destroy` returns them to the pool.
//
// A segment of length 0 holds its start point for its instant of the course, and a path whose
// points all coincide holds that point.
#include <memory>
#include <vector>

#include "pebblemint/tweens/motion/Motion.h"

class PmPoint;

class LinearPath : public Motion {
  PM_CLASS(LinearPath)
 public:
  // The total length, summed as points are added.
  double distance = 0;
  // The path's points in order; null once destroyed.
  std::shared_ptr<std::vector<PmPoint*>> points = std::make_shared<std::vector<PmPoint*>>();
  // Entry k: the length of the path from point 0 to point k.
  std::vector<double> _pointD{0};
  // Entry k: the fraction of the course at which the object passes point k.
  std::vector<double> _pointT{0};
  double _speed = 0;
  // The current segment.
  int32_t _index = 0;
  PmPoint* _last = nullptr;
  PmPoint* _prevPoint = nullptr;
  PmPoint* _nextPoint = nullptr;

  void construct(const PmTweenOptions& options = {}, PmTweenManager* manager = nullptr) {
    Motion::construct(options, manager);
  }

  LinearPath* addPoint(double x = 0, double y = 0);
  // The point at index modulo the number of points (null for a negative remainder); an error when
  // the path has no point.
  PmPoint* getPoint(int32_t index = 0);
  // Measures the path; an error with fewer than 2 points.
  void updatePath();
  // Measures the path, sets the duration (or speed) and starts the tween.
  LinearPath* setMotion(double durationOrSpeed, bool useDuration = true);
  // Starts a run from the end it runs from.
  PmTween* start() override;
  void update(double elapsed) override;
  void destroy() override;
};
