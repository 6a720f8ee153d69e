/*
 * Steps a list of tweens through time, then ends the runs that are over in a second walk. The
 * walks go by index and hold a counted reference to the manager and to the tween in hand, since
 * tween callbacks may change the list or drop objects midway. A removal fills its gap with the
 * last entry, so code here must not rely on list order. The rest builds tweens: a member factory
 * passes its manager to a static maker, which constructs the tween, sets up its target and values,
 * then lists and starts it through one shared helper.
 */
#include "pebblemint/tweens/PmTweenManager.h"

#include "pebblemint/PmG.h"
#include "pebblemint/math/PmPoint.h"
#include "pebblemint/system/frontEnds/SignalFrontEnd.h"
#include "pebblemint/tweens/motion/CircularMotion.h"
#include "pebblemint/tweens/motion/CubicMotion.h"
#include "pebblemint/tweens/motion/LinearMotion.h"
#include "pebblemint/tweens/motion/LinearPath.h"
#include "pebblemint/tweens/motion/QuadMotion.h"
#include "pebblemint/tweens/motion/QuadPath.h"

PM_CLASS_DEF(PmTweenManager, PmBasic, "pebblemint.tweens.PmTweenManager")

void PmTweenManager::construct() {
  PmBasic::construct();
  visible = false;
  // The signal holds this callback until destroy() takes it off, so a state switch in between
  // empties the list.
  PmG::signals->stateSwitched->add(pm::bind(this, &PmTweenManager::clear));
}

// Removal works by building the same callback again, so object and method must match those given
// in construct(). Once it is off, state switches no longer empty the list; tweens still in it stay
// until clear() is called or the manager is freed.
void PmTweenManager::destroy() {
  auto guard = pm::self(this);
  PmBasic::destroy();
  PmG::signals->stateSwitched->remove(pm::bind(this, &PmTweenManager::clear));
}

void PmTweenManager::update(double elapsed) {
  // A callback may drop the last outside reference to this manager; without the guard, _tweens
  // would be freed while the loop still reads it.
  auto guard = pm::self(this);
  // Made only when a tween finishes in this pass.
  std::unique_ptr<std::vector<pm::Ref<PmTween>>> finished;
  // The length is read again after every tween: tweens appended during the pass are reached.
  for (size_t i = 0; i < _tweens.size(); ++i) {
    // A copy, not a reference into the vector: an add during update() may reallocate the storage,
    // and a removal may overwrite the slot or release the tween.
    pm::Ref<PmTween> tween = _tweens[i];
    // The flag is read just before the tween's turn, so a tween stopped by an earlier one in this
    // pass is not advanced, and one started by it is, if its slot is still ahead.
    if (!tween || !tween->active) continue;
    tween->update(elapsed);
    // Tested on the tween just updated, even if it left the list meanwhile.
    if (tween->finished) {
      // Ending a run is put off because it can take the tween out of _tweens (ONESHOT does), which
      // would shift entries under this loop.
      if (!finished) finished = std::make_unique<std::vector<pm::Ref<PmTween>>>();
      finished->push_back(tween);
    }
  }
  if (!finished) return;
  // Callbacks can't reach this local list, and its references keep a tween alive even if an
  // earlier finish() removed it from the manager. Tweens added from here on wait for the next
  // pass.
  for (size_t i = 0; i < finished->size(); ++i) {
    pm::Ref<PmTween> tween = (*finished)[i];
    tween->finish();
  }
}

// Returns the pointer it was given, or null for null. The pointer owns nothing: if the list held
// the last reference, the tween is gone once this returns, so a caller that goes on using it must
// hold its own. With destroy false, the callbacks, easing and chain are left in place, so the
// tween can be added again.
PmTween* PmTweenManager::remove(PmTween* tween, bool destroy) {
  if (!tween) return nullptr;
  // Keeps the tween alive to the end of the method, as pop_back() or the overwritten slot may
  // release the list's reference.
  auto guard = pm::self(tween);
  tween->set_active(false);
  if (destroy) tween->destroy();
  for (size_t i = 0; i < _tweens.size(); ++i) {
    if (_tweens[i].get() == tween) {
      // Fills the gap without shifting the tail: removing B from A, B, C, D leaves A, D, C. For
      // the last entry this is a self-assignment, and pop_back() alone does the work.
      _tweens[i] = _tweens.back();
      _tweens.pop_back();
      // Stops at the first match, so a tween listed twice keeps its second entry.
      break;
    }
  }
  return tween;
}

// When called from a tween callback during update(), it leaves that walk no old entries to visit;
// tweens already noted there as finished are still held by its local list.
void PmTweenManager::clear() {
  auto guard = pm::self(this);
  for (size_t i = 0; i < _tweens.size(); ++i) {
    pm::Ref<PmTween> tween = _tweens[i];
    if (!tween) continue;
    // Must be done here, because destroy() clears the tween's links and callbacks but does not
    // stop it.
    tween->set_active(false);
    tween->destroy();
  }
  _tweens.clear();
}

void PmTweenManager::completeAll() {
  auto guard = pm::self(this);
  for (size_t i = 0; i < _tweens.size(); ++i) {
    pm::Ref<PmTween> tween = _tweens[i];
    if (!tween) continue;
    // The mask is 2 | 4 = 6. ONESHOT with BACKWARD is 24, and 24 & 6 is 0, so it is completed;
    // LOOPING with BACKWARD is 18, and 18 & 6 is 2, so it is passed over, as such a tween would
    // just begin another run. The step is close to the largest double, so it outlasts any ordinary
    // delay plus duration, yet leaves room to add normal seconds without reaching infinity.
    if ((tween->type & (PmTween::LOOPING | PmTween::PINGPONG)) == 0 && tween->active) tween->update(1.79e+308);
  }
}

// The size is read on each turn, so tweens the function adds are visited too. Entries are not
// tested for null here; add() keeps null tweens out of the list.
void PmTweenManager::forEach(const std::function<void(PmTween*)>& function) {
  auto guard = pm::self(this);
  for (size_t i = 0; i < _tweens.size(); ++i) {
    pm::Ref<PmTween> tween = _tweens[i];
    function(tween.get());
  }
}

// Factories. Every one: make the tween on this manager, set it up, add and start it.

namespace {

// Runs last in the makers, so an error thrown during set-up leaves the list untouched. T keeps the
// concrete tween type for the caller, though the list stores plain PmTween references.
template <class T>
pm::Ref<T> added(PmTweenManager* m, const pm::Ref<T>& tween) {
  if (m) m->add(tween, true);
  return tween;
}

// A path tween gets the caller's points by value, then its object, then its motion; when the
// motion cannot be set (too few points) the error leaves the factory and nothing is added.
template <class T>
pm::Ref<T> madePath(PmTweenManager* m, PmObject* object, const std::vector<PmPoint*>& points, double durationOrSpeed,
                    bool useDuration, const PmTweenOptions& options) {
  auto tween = pm::make<T>(options, m);
  // Null points are skipped and don't count: A, null, B gives a path of two points.
  for (PmPoint* point : points)
    if (point) tween->addPoint(point->x, point->y);
  tween->setObject(object);
  tween->setMotion(durationOrSpeed, useDuration);
  return added(m, tween);
}

}  // namespace

pm::Ref<VarTween> PmTweenManager::makeTween(PmTweenManager* m, pm::Object* object, const pm::Dynamic& values,
                                            double duration, const PmTweenOptions& options) {
  // Passing m here gives the tween its manager link but does not list it; that is left to added().
  auto tween = pm::make<VarTween>(options, m);
  tween->tween(object, values, duration);
  return added(m, tween);
}

pm::Ref<NumTween> PmTweenManager::makeNum(PmTweenManager* m, double start, double end, double duration,
                                          const PmTweenOptions& options, const pm::Callback<void(double)>& callback) {
  auto tween = pm::make<NumTween>(options, m);
  tween->tween(start, end, duration, callback);
  return added(m, tween);
}

pm::Ref<AngleTween> PmTweenManager::makeAngle(PmTweenManager* m, PmSprite* sprite, double start, double end,
                                              double duration, const PmTweenOptions& options) {
  auto tween = pm::make<AngleTween>(options, m);
  tween->tween(start, end, duration, sprite);
  return added(m, tween);
}

pm::Ref<ColorTween> PmTweenManager::makeColor(PmTweenManager* m, PmSprite* sprite, double duration, PmColor start,
                                              PmColor end, const PmTweenOptions& options) {
  auto tween = pm::make<ColorTween>(options, m);
  // The duration comes before the colors here and in the public factory, while the number and
  // angle tweens take it after the end value.
  tween->tween(duration, start, end, sprite);
  return added(m, tween);
}

pm::Ref<LinearMotion> PmTweenManager::makeLinearMotion(PmTweenManager* m, PmObject* object, double fromX,
                                                       double fromY, double toX, double toY, double durationOrSpeed,
                                                       bool useDuration, const PmTweenOptions& options) {
  auto tween = pm::make<LinearMotion>(options, m);
  // The object goes in before the motion, because setting the motion already starts the tween. The
  // motion makers below keep the same order.
  tween->setObject(object);
  tween->setMotion(fromX, fromY, toX, toY, durationOrSpeed, useDuration);
  return added(m, tween);
}

pm::Ref<QuadMotion> PmTweenManager::makeQuadMotion(PmTweenManager* m, PmObject* object, double fromX, double fromY,
                                                   double controlX, double controlY, double toX, double toY,
                                                   double durationOrSpeed, bool useDuration,
                                                   const PmTweenOptions& options) {
  auto tween = pm::make<QuadMotion>(options, m);
  tween->setObject(object);
  tween->setMotion(fromX, fromY, controlX, controlY, toX, toY, durationOrSpeed, useDuration);
  return added(m, tween);
}

pm::Ref<CubicMotion> PmTweenManager::makeCubicMotion(PmTweenManager* m, PmObject* object, double fromX, double fromY,
                                                     double aX, double aY, double bX, double bY, double toX, double toY,
                                                     double duration, const PmTweenOptions& options) {
  auto tween = pm::make<CubicMotion>(options, m);
  tween->setObject(object);
  // Takes a plain duration; unlike the other motions, there is no flag to read the number as a
  // speed.
  tween->setMotion(fromX, fromY, aX, aY, bX, bY, toX, toY, duration);
  return added(m, tween);
}

pm::Ref<CircularMotion> PmTweenManager::makeCircularMotion(PmTweenManager* m, PmObject* object, double centerX,
                                                           double centerY, double radius, double angle,
                                                           bool clockwise, double durationOrSpeed, bool useDuration,
                                                           const PmTweenOptions& options) {
  auto tween = pm::make<CircularMotion>(options, m);
  tween->setObject(object);
  tween->setMotion(centerX, centerY, radius, angle, clockwise, durationOrSpeed, useDuration);
  return added(m, tween);
}

pm::Ref<LinearPath> PmTweenManager::makeLinearPath(PmTweenManager* m, PmObject* object,
                                                   const std::vector<PmPoint*>& points, double durationOrSpeed,
                                                   bool useDuration, const PmTweenOptions& options) {
  return madePath<LinearPath>(m, object, points, durationOrSpeed, useDuration, options);
}

pm::Ref<QuadPath> PmTweenManager::makeQuadPath(PmTweenManager* m, PmObject* object, const std::vector<PmPoint*>& points,
                                               double durationOrSpeed, bool useDuration,
                                               const PmTweenOptions& options) {
  return madePath<QuadPath>(m, object, points, durationOrSpeed, useDuration, options);
}

// The members from here on add nothing but `this` as the manager. The makers are static because
// they must also work with a null manager, which a member call could not.
pm::Ref<VarTween> PmTweenManager::tween(pm::Object* object, const pm::Dynamic& values, double duration,
                                        const PmTweenOptions& options) {
  return makeTween(this, object, values, duration, options);
}

// Returns the NumTween itself, where PmTween::num gives it as a PmTween.
pm::Ref<NumTween> PmTweenManager::num(double start, double end, double duration, const PmTweenOptions& options,
                                      const pm::Callback<void(double)>& callback) {
  return makeNum(this, start, end, duration, options, callback);
}

pm::Ref<AngleTween> PmTweenManager::angle(PmSprite* sprite, double start, double end, double duration,
                                          const PmTweenOptions& options) {
  return makeAngle(this, sprite, start, end, duration, options);
}

pm::Ref<ColorTween> PmTweenManager::color(PmSprite* sprite, double duration, PmColor start, PmColor end,
                                          const PmTweenOptions& options) {
  return makeColor(this, sprite, duration, start, end, options);
}

pm::Ref<LinearMotion> PmTweenManager::linearMotion(PmObject* object, double fromX, double fromY, double toX,
                                                   double toY, double durationOrSpeed, bool useDuration,
                                                   const PmTweenOptions& options) {
  return makeLinearMotion(this, object, fromX, fromY, toX, toY, durationOrSpeed, useDuration, options);
}

pm::Ref<QuadMotion> PmTweenManager::quadMotion(PmObject* object, double fromX, double fromY, double controlX,
                                               double controlY, double toX, double toY, double durationOrSpeed,
                                               bool useDuration, const PmTweenOptions& options) {
  return makeQuadMotion(this, object, fromX, fromY, controlX, controlY, toX, toY, durationOrSpeed, useDuration,
                        options);
}

pm::Ref<CubicMotion> PmTweenManager::cubicMotion(PmObject* object, double fromX, double fromY, double aX, double aY,
                                                 double bX, double bY, double toX, double toY, double duration,
                                                 const PmTweenOptions& options) {
  return makeCubicMotion(this, object, fromX, fromY, aX, aY, bX, bY, toX, toY, duration, options);
}

pm::Ref<CircularMotion> PmTweenManager::circularMotion(PmObject* object, double centerX, double centerY,
                                                       double radius, double angle, bool clockwise,
                                                       double durationOrSpeed, bool useDuration,
                                                       const PmTweenOptions& options) {
  return makeCircularMotion(this, object, centerX, centerY, radius, angle, clockwise, durationOrSpeed, useDuration,
                            options);
}

pm::Ref<LinearPath> PmTweenManager::linearPath(PmObject* object, const std::vector<PmPoint*>& points,
                                               double durationOrSpeed, bool useDuration,
                                               const PmTweenOptions& options) {
  return makeLinearPath(this, object, points, durationOrSpeed, useDuration, options);
}

pm::Ref<QuadPath> PmTweenManager::quadPath(PmObject* object, const std::vector<PmPoint*>& points,
                                           double durationOrSpeed, bool useDuration, const PmTweenOptions& options) {
  return makeQuadPath(this, object, points, durationOrSpeed, useDuration, options);
}
