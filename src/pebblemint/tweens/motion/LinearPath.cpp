/*
 * Moves along a chain of points by finding the segment that holds the base tween's scale and
 * interpolating inside it. addPoint builds up the running lengths in _pointD, and updatePath
 * divides them by the total to get the fractions in _pointT, which `update` searches. setMotion
 * measures the path before it starts the tween, because the duration or the speed depends on the
 * total length.
 */
#include "pebblemint/tweens/motion/LinearPath.h"

#include <cmath>

#include "core/Error.h"
#include "core/Property.h"
#include "pebblemint/math/PmPoint.h"

PM_CLASS_DEF(LinearPath, Motion, "pebblemint.tweens.motion.LinearPath", PM_FIELD(distance), PM_FIELD(_speed),
             PM_FIELD(_index))

LinearPath* LinearPath::addPoint(double px, double py) {
  if (!points) return this;
  size_t index = points->size();
  if (_last) {
    double dx = _last->x - px;
    double dy = _last->y - py;
    distance += std::sqrt(dx * dx + dy * dy);
    if (_pointD.size() <= index) _pointD.resize(index + 1, 0);
    // Points (0, 0), (3, 4) and (3, 19) give the entries 0, 5 and 20; entry 0 is there from the
    // start.
    _pointD[index] = distance;
  }
  _last = PmPoint::get(px, py);
  points->push_back(_last);
  return this;
}

PmPoint* LinearPath::getPoint(int32_t index) {
  if (!points || points->empty()) throw pm::Error("No points have been added to the path yet.");
  // With 3 points, index 7 gives point 1, while -1 keeps its sign in the remainder and gives null.
  int32_t i = index % static_cast<int32_t>(points->size());
  return i < 0 ? nullptr : (*points)[static_cast<size_t>(i)];
}

void LinearPath::updatePath() {
  size_t n = points ? points->size() : 0;
  if (n < 2) throw pm::Error("A LinearPath must have at least 2 points to operate.");
  // addPoint grows only _pointD, so equal sizes mean that no point has been added since the last
  // measure.
  if (_pointD.size() == _pointT.size()) return;
  _pointT.resize(n, 0);
  for (size_t k = 0; k < n; ++k) {
    // A path of length 0 has every point at the start of its course.
    _pointT[k] = distance == 0 ? 0 : _pointD[k] / distance;
  }
}

LinearPath* LinearPath::setMotion(double durationOrSpeed, bool useDuration) {
  updatePath();
  if (useDuration) {
    duration = durationOrSpeed;
    _speed = distance / durationOrSpeed;
  } else {
    _speed = durationOrSpeed;
    duration = distance / durationOrSpeed;
  }
  start();
  return this;
}

PmTween* LinearPath::start() {
  // `update` moves _index in one direction only, so a new run has to put it back at its own end of
  // the path.
  _index = backward && points ? static_cast<int32_t>(points->size()) - 1 : 0;
  return PmTween::start();
}

void LinearPath::update(double elapsed) {
  auto guard = pm::self(this);
  Motion::update(elapsed);
  if (!points) return;
  // Points added after the path was measured wait for the next measure.
  int32_t count = static_cast<int32_t>(std::min(points->size(), _pointT.size()));
  if (count < 2) return;
  const std::vector<double>& T = _pointT;
  auto P = [&](int32_t k) { return (*points)[static_cast<size_t>(k)]; };
  double t;
  if (!backward) {
    // Keeps both _index and _index + 1 inside the measured points.
    if (_index > count - 2) _index = count - 2;
    if (_index < 0) _index = 0;
    if (_index < count - 1) {
      while (scale > T[_index + 1]) {
        ++_index;
        // A scale above the last fraction stays on the last segment, so t goes past 1 and the
        // object runs beyond the end point.
        if (_index == count - 1) {
          --_index;
          break;
        }
      }
    }
    double span = T[_index + 1] - T[_index];
    // With fractions 0, 0.25 and 1, a scale of 0.4 lies on the second segment at t = 0.15 / 0.75 =
    // 0.2.
    t = span == 0 ? 0 : (scale - T[_index]) / span;
    _prevPoint = P(_index);
    _nextPoint = P(_index + 1);
  } else {
    // `start` counts all points, including unmeasured ones, so the index may lie past the measured
    // range.
    if (_index > count - 1) _index = count - 1;
    if (_index < 1) _index = 1;
    if (_index > 0) {
      while (scale < T[_index - 1]) {
        --_index;
        if (_index == 0) {
          ++_index;
          break;
        }
      }
    }
    double span = T[_index - 1] - T[_index];
    // Both differences are negative here: scale 0.4 between fractions 1 and 0.25 gives t = -0.6 /
    // -0.75 = 0.8, the same place as in a forward run.
    t = span == 0 ? 0 : (scale - T[_index]) / span;
    _prevPoint = P(_index);
    _nextPoint = P(_index - 1);
  }
  x = _prevPoint->x + (_nextPoint->x - _prevPoint->x) * t;
  y = _prevPoint->y + (_nextPoint->y - _prevPoint->y) * t;
  // Motion::update has already placed the object at the old x and y; this call brings it to the
  // new point within the same update.
  postUpdate();
}

void LinearPath::destroy() {
  Motion::destroy();
  if (points) {
    for (PmPoint* point : *points) point->put();
    points = nullptr;
  }
  // The same points as above: each goes back only once.
  for (PmPoint** point : {&_last, &_prevPoint, &_nextPoint}) {
    if (*point) (*point)->put();
    *point = nullptr;
  }
}
