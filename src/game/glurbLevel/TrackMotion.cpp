#include "game/glurbLevel/TrackMotion.h"

#include "core/Trace.h"
#include "game/glurbLevel/StageTrace.h"
#include "pebblemint/PmObject.h"
#include "pebblemint/math/PmPoint.h"
#include "pebblemint/tweens/PmTween.h"
#include "pebblemint/tweens/PmTweenManager.h"
#include "pebblemint/tweens/motion/LinearPath.h"

PM_CLASS_DEF(TrackMotion, pm::Object, "glurbLevel.TrackMotion")

void TrackMotion::construct(const std::vector<std::pair<double, double>>& points, double runLength,
                            bool isDuration, int32_t type, bool close) {
  pm::Object::construct();
  reversed = false;
  if (points.empty()) {
    pos = pm::make<PmObject>(0, 0);
    return;
  }
  pos = pm::make<PmObject>(points[0].first, points[0].second);
  std::vector<std::pair<double, double>> path = points;
  if (type == PmTween::LOOPING && close) path.push_back({pos->x, pos->y});
  bool samePlace = path.size() >= 2;
  for (const auto& p : path) samePlace = samePlace && p == path[0];
  if (samePlace) {
    // A path without length has no speed to keep: the follower stays at its point.
    _standing = true;
    return;
  }
  PmTweenOptions options;
  options.type = type;
  tweenMan = pm::make<PmTweenManager>();
  std::vector<PmPoint*> pts;
  for (const auto& p : path) pts.push_back(PmPoint::get(p.first, p.second));
  try {
    trackTween = tweenMan->linearPath(pos.get(), pts, runLength, isDuration, options);
  } catch (...) {
    for (PmPoint* p : pts) p->put();
    tweenMan->destroy();
    tweenMan = nullptr;
    throw;
  }
  for (PmPoint* p : pts) p->put();
  startType = trackTween->get_type();
}

TrackMotion::~TrackMotion() { destroy(); }

bool TrackMotion::tweenLive() const { return trackTween && trackTween->manager.get() != nullptr; }

void TrackMotion::start() {
  if (tweenLive()) trackTween->start();
}

void TrackMotion::stop() {
  if (tweenLive()) trackTween->set_active(false);
}

platform::Matrix& TrackMotion::update(platform::Matrix& transform, double elapsed) {
  if (tweenMan) tweenMan->update(elapsed);
  transform.translate(pos->x, pos->y);
  return transform;
}

void TrackMotion::reverse() {
  if (!tweenLive()) return;
  // The new direction is the opposite of the one the tween is running in now (a ping-pong run
  // turns by itself at each end), so the follower turns where it is.
  bool backwardNow = trackTween->backward;
  trackTween->set_type(backwardNow ? startType : startType + PmTween::BACKWARD);
  reversed = !backwardNow;
  double p = trackTween->get_percent();
  trackTween->start();
  trackTween->set_percent(1 - p);
}

void TrackMotion::reset() {
  StageTrace::line("reset track");
  if (trackTween) {
    if (!tweenLive()) return;
    trackTween->set_percent(0);
    trackTween->start();
  } else if (!_standing) {
    StageTrace::line("track gone! oh no!");
  }
}

void TrackMotion::destroy() {
  // The manager's own destroy keeps its tweens (and the path's pooled points): they are destroyed
  // first, then the manager stops listening for state switches.
  if (tweenMan) {
    tweenMan->clear();
    tweenMan->destroy();
  }
  if (trackTween) trackTween->destroy();
  // The follower's own pooled points (it stays readable where it stopped).
  if (pos) pos->destroy();
}
