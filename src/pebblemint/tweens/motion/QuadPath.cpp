/*
 * Moves an object along joined quadratic curves by mapping the tween's scale first to a curve and
 * then to a parameter within it. Adding points marks the measurements as stale, setMotion measures
 * again if needed and derives duration or speed, and start picks the first curve for the
 * direction. Each update steps the curve index on from where it stood, then computes the position
 * and places the object.
 */
#include "pebblemint/tweens/motion/QuadPath.h"

#include <algorithm>

#include "core/Error.h"
#include "core/Numbers.h"
#include "core/Property.h"
#include "pebblemint/math/PmPoint.h"
#include "pebblemint/tweens/motion/QuadMotion.h"

PM_CLASS_DEF(QuadPath, Motion, "pebblemint.tweens.motion.QuadPath", PM_FIELD(_distance), PM_FIELD(_speed),
             PM_FIELD(_index), PM_FIELD(_numSegs), PM_FIELD(_updateCurve))

QuadPath* QuadPath::addPoint(double px, double py) {
  if (!_points) return this;
  _updateCurve = true;
  _points->push_back(PmPoint::get(px, py));
  return this;
}

PmPoint* QuadPath::getPoint(int32_t index) {
  if (!_points || _points->empty()) throw pm::Error("No points have been added to the path yet.");
  // An index past the end wraps: with 5 points, index 7 gives point 2. A negative index gives
  // null, unless it is a multiple of the size, which gives point 0.
  int32_t i = index % static_cast<int32_t>(_points->size());
  return i < 0 ? nullptr : (*_points)[static_cast<size_t>(i)];
}

double QuadPath::getCurveLength(PmPoint* start, PmPoint* control, PmPoint* end) {
  return QuadMotion::curveLength(start->x, start->y, control->x, control->y, end->x, end->y);
}

void QuadPath::updatePath() {
  size_t n = _points ? _points->size() : 0;
  if (n % 2 == 0 || n < 3)
    throw pm::Error("A QuadPath must have at least 3 points to operate and number of points must be a odd.");
  if (!_updateCurve) return;
  _updateCurve = false;
  _distance = 0;
  // Neighbouring curves share an end point, so 5 points make 2 curves: 0-1-2 and 2-3-4.
  _numSegs = pm::toInt32(static_cast<double>(n - 1) * 0.5);
  auto P = [&](int32_t k) { return (*_points)[static_cast<size_t>(k)]; };
  _curveD.assign(static_cast<size_t>(_numSegs), 0);
  for (int32_t i = 0; i < _numSegs; ++i) {
    _curveD[static_cast<size_t>(i)] = getCurveLength(P(2 * i), P(2 * i + 1), P(2 * i + 2));
    _distance += _curveD[static_cast<size_t>(i)];
  }
  // Running sums of the lengths become fractions of the whole: lengths 30 and 10 give 0.75 and 1,
  // and with the 0 put in front the table reads 0, 0.75, 1.
  _curveT.assign(static_cast<size_t>(_numSegs), 0);
  double d = 0;
  for (int32_t i = 0; i < _numSegs; ++i) {
    d += _curveD[static_cast<size_t>(i)];
    // A path of length 0 has every curve at the start of its course but the last.
    _curveT[static_cast<size_t>(i)] = _distance == 0 ? 0 : d / _distance;
  }
  // Set outright, so that rounding in the sums cannot end the last curve short of scale 1.
  _curveT[static_cast<size_t>(_numSegs - 1)] = 1;
  _curveT.insert(_curveT.begin(), 0);
}

QuadPath* QuadPath::setMotion(double durationOrSpeed, bool useDuration) {
  // Has to run first: the lines below need `_distance`, and start needs `_numSegs`.
  updatePath();
  if (useDuration) {
    duration = durationOrSpeed;
    _speed = _distance / durationOrSpeed;
  } else {
    _speed = durationOrSpeed;
    duration = _distance / durationOrSpeed;
  }
  start();
  return this;
}

PmTween* QuadPath::start() {
  // Going backward the scale falls from 1 to 0, so the course begins on the last curve.
  _index = backward ? _numSegs - 1 : 0;
  return PmTween::start();
}

void QuadPath::update(double elapsed) {
  auto guard = pm::self(this);
  Motion::update(elapsed);
  if (!_points) {
    postUpdate();
    return;
  }
  // Curves of points added after the last measure wait for the next one.
  int32_t segs = std::min(_numSegs, static_cast<int32_t>(_curveT.size()) - 1);
  if (segs < 1 || static_cast<int32_t>(_points->size()) < 2 * segs + 1) {
    postUpdate();
    return;
  }
  const std::vector<double>& C = _curveT;
  auto P = [&](int32_t k) { return (*_points)[static_cast<size_t>(k)]; };
  // Keeps the table reads below in range, whatever the index held before.
  _index = std::clamp(_index, 0, segs - 1);
  double t;
  if (!backward) {
    if (_index < segs - 1) {
      // A loop, since one long update may pass several short curves. The index stops at the last
      // curve even if the scale exceeds 1.
      while (scale > C[_index + 1]) {
        ++_index;
        if (_index == segs - 1) break;
      }
    }
    // With the table 0, 0.75, 1 and scale 0.9 on curve 1, `t` is 0.15 / 0.25 = 0.6.
    double span = C[_index + 1] - C[_index];
    t = span == 0 ? 0 : (scale - C[_index]) / span;
    _a = P(2 * _index);
    _b = P(2 * _index + 1);
    _c = P(2 * _index + 2);
  } else {
    if (_index > 0) {
      while (scale < C[_index]) {
        --_index;
        if (_index == 0) break;
      }
    }
    // Span and numerator are both negative here, so `t` grows from 0 to 1 as the scale falls:
    // scale 0.9 between 1 and 0.75 gives 0.4. The curve's end points are swapped below to match.
    double span = C[_index] - C[_index + 1];
    t = span == 0 ? 0 : (scale - C[_index + 1]) / span;
    _a = P(2 * _index + 2);
    _b = P(2 * _index + 1);
    _c = P(2 * _index);
  }
  double u = 1 - t;
  x = _a->x * u * u + 2 * _b->x * u * t + _c->x * t * t;
  y = _a->y * u * u + 2 * _b->y * u * t + _c->y * t * t;
  postUpdate();
}

void QuadPath::destroy() {
  Motion::destroy();
  if (_points) {
    for (PmPoint* point : *_points) point->put();
    _points = nullptr;
  }
  // The same points as above: each goes back only once.
  for (PmPoint** point : {&_a, &_b, &_c}) {
    if (*point) (*point)->put();
    *point = nullptr;
  }
}
