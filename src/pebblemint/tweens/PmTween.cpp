/*
 * Runs the clock of a tween: elapsed seconds become a scale from 0 to 1, after a delay, optional
 * easing and optional reversal. start() resets the clock, update() advances it and sets finished
 * at the end, and a separate call to finish() counts the run and then ends, removes or restarts
 * the tween according to its type. Ending a tween, by finish or by cancel, starts the next one in
 * its chain and hands the rest of the chain on. The static factories at the end create tweens on
 * the global manager.
 */
#include "pebblemint/tweens/PmTween.h"

#include <cmath>

#include "core/Numbers.h"
#include "core/Property.h"
#include "pebblemint/tweens/PmTweenManager.h"
#include "pebblemint/tweens/motion/CircularMotion.h"
#include "pebblemint/tweens/motion/CubicMotion.h"
#include "pebblemint/tweens/motion/LinearMotion.h"
#include "pebblemint/tweens/motion/LinearPath.h"
#include "pebblemint/tweens/motion/QuadMotion.h"
#include "pebblemint/tweens/motion/QuadPath.h"

PM_CLASS_DEF(PmTween, pm::Object, "pebblemint.tweens.PmTween", PM_PROP(active, get_active, set_active),
             PM_PROP(type, get_type, set_type), PM_PROP(startDelay, get_startDelay, set_startDelay),
             PM_PROP(loopDelay, get_loopDelay, set_loopDelay), PM_PROP(percent, get_percent, set_percent),
             PM_FIELD(duration), PM_FIELD(finished), PM_FIELD(scale), PM_FIELD(backward), PM_FIELD(executions),
             PM_FIELD(_secondsSinceStart), PM_FIELD(_delayToUse), PM_FIELD(_running), PM_FIELD(_waitingForRestart),
             PM_FIELD(_nextTweenInChain))

pm::Ref<PmTweenManager> PmTween::globalManager;

PmTween::ManagerLink::ManagerLink(PmTweenManager* m) {
  // Keeps the manager's handle rather than a pointer to it. Code that uses the link reads it into
  // a pointer and tests that for null first.
  if (m) _handle = m->_handle;
}

PmTween::ManagerLink::ManagerLink(const pm::Ref<PmTweenManager>& m) : ManagerLink(m.get()) {}

namespace {

// max(value, 0) that lets NaN through, as the clock's formulas expect.
double atLeastZero(double value) { return value < 0 ? 0 : value; }

}  // namespace

void PmTween::construct(const PmTweenOptions& given, PmTweenManager* m) {
  // Works on a copy, so filling in the default type does not change the caller's options.
  PmTweenOptions options = given;
  resolveTweenOptions(options);
  set_type(*options.type);
  onStart = options.onStart;
  onUpdate = options.onUpdate;
  onComplete = options.onComplete;
  ease = options.ease;
  // Goes through the setters, which also set the clock. If duration is 0 here, get_percent divides
  // 0 by 0 and the clock holds NaN until start() zeroes it.
  setDelays(options.startDelay, options.loopDelay);
  manager = m ? ManagerLink(m) : ManagerLink(globalManager);
}

PmTweenOptions& PmTween::resolveTweenOptions(PmTweenOptions& options) {
  if (!options.type) options.type = ONESHOT;
  return options;
}

// Keeps type and backward in step. 0 means ONESHOT, and BACKWARD alone becomes PERSIST with
// BACKWARD, since a direction by itself does not say what happens at the end.
int32_t PmTween::set_type(int32_t value) {
  if (value == 0) {
    type = ONESHOT;
    backward = false;
  } else if (value == BACKWARD) {
    type = PERSIST | BACKWARD;
    backward = true;
  } else {
    type = value;
    backward = (value & BACKWARD) != 0;
  }
  return type;
}

bool PmTween::set_active(bool value) {
  active = value;
  // active must already be true here, because restart() starts only an active tween and would
  // otherwise just set the waiting mark again.
  if (_waitingForRestart && value) restart();
  return value;
}

double PmTween::set_startDelay(double value) {
  double d = std::fabs(value);
  // The start delay governs only the first run, so after that the clock is left alone and just the
  // stored value changes. A negative delay is taken by its size: -2 becomes 2.
  if (executions == 0) {
    // Must precede the assignment of _delayToUse, which get_percent() reads. With duration 2, no
    // old delay and the clock at 1, a new delay of 3 gives 2 * 0.5 + 3 = 4, still 50 percent.
    _secondsSinceStart = duration * get_percent() + atLeastZero(d - startDelay);
    _delayToUse = d;
  }
  startDelay = d;
  return d;
}

double PmTween::set_loopDelay(double value) {
  double d = std::fabs(value);
  // The counterpart for later runs: once a run has been counted, the loop delay is the one in
  // force.
  if (executions > 0) {
    _secondsSinceStart = duration * get_percent() + atLeastZero(d - loopDelay);
    _delayToUse = d;
  }
  loopDelay = d;
  return d;
}

// Time spent in the delay counts as 0 percent. Past the end the result exceeds 1, as there is no
// upper limit.
double PmTween::get_percent() const { return atLeastZero(_secondsSinceStart - _delayToUse) / duration; }

// Places the clock behind the delay: 0.5 with duration 4 and delay 1 sets it to 3. It does not
// start the tween or call anything back.
double PmTween::set_percent(double value) { return _secondsSinceStart = value * duration + _delayToUse; }

PmTween* PmTween::setDelays(std::optional<double> newStartDelay, std::optional<double> newLoopDelay) {
  set_startDelay(newStartDelay.value_or(0));
  set_loopDelay(newLoopDelay.value_or(0));
  return this;
}

PmTween* PmTween::start() {
  _waitingForRestart = false;
  _secondsSinceStart = 0;
  // finish() raises executions before it restarts, so repeated runs take the loop delay.
  _delayToUse = executions > 0 ? loopDelay : startDelay;
  // A zero duration does not run at all: the tween stays inactive and no callback is called from
  // here. This also keeps update() from dividing by zero.
  if (duration == 0) {
    active = false;
    return this;
  }
  active = true;
  _running = false;
  finished = false;
  return this;
}

void PmTween::update(double elapsed) {
  auto guard = pm::self(this);
  _secondsSinceStart += elapsed;
  double delay = executions > 0 ? loopDelay : startDelay;
  // During the delay only the clock advances; scale keeps its earlier value and no callback runs.
  if (delay > _secondsSinceStart) return;
  scale = atLeastZero(_secondsSinceStart - delay) / duration;
  if (ease) {
    PmEaseFunction function = ease;
    scale = function(scale);
  }
  // Reversal comes after easing, so a backward tween retraces the forward curve instead of easing
  // the reversed time.
  if (backward) scale = 1 - scale;
  // Strictly greater: when the clock exactly equals the delay, scale is computed but onStart waits
  // for the next step. _running limits it to one call per run.
  if (_secondsSinceStart > delay && !_running) {
    _running = true;
    if (onStart) {
      // Called through a local copy, so the callback may replace or clear onStart while it runs.
      // The other callbacks and ease are handled the same way.
      PmTweenCallback callback = onStart;
      callback(this);
    }
  }
  if (_secondsSinceStart >= delay + duration) {
    // Set exactly, because some easings miss their end value slightly and the clock usually
    // overshoots. onUpdate is skipped in this step; onComplete follows in finish().
    scale = backward ? 0 : 1;
    finished = true;
  } else if (onUpdate) {
    PmTweenCallback callback = onUpdate;
    callback(this);
  }
}

void PmTween::finish() {
  auto guard = pm::self(this);
  // Counted before onComplete, so the callback sees the finished run included and the restart
  // below picks the loop delay.
  executions = pm::add32(executions, 1);
  if (onComplete) {
    PmTweenCallback callback = onComplete;
    callback(this);
  }
  // The direction bit is masked out, so a backward tween ends like a forward one of the same type.
  switch (type & ~BACKWARD) {
    case PERSIST:
      onEnd();
      // Parks the clock at the end of a full run. The tween is not removed from its manager here,
      // unlike a ONESHOT.
      _secondsSinceStart = duration + startDelay;
      break;
    case ONESHOT:
      onEnd();
      _secondsSinceStart = duration + startDelay;
      if (PmTweenManager* m = manager) m->remove(this, true);
      break;
    case LOOPING:
    case PINGPONG:
      // Keeps the time beyond the end: with duration 2, delay 0.5 and the clock at 2.75,
      // fmod(2.25, 2) = 0.25 gives a clock of 0.75 and a scale of 0.125.
      _secondsSinceStart = std::fmod(_secondsSinceStart - _delayToUse, duration) + _delayToUse;
      scale = atLeastZero(_secondsSinceStart - _delayToUse) / duration;
      // Exact 0 and 1 bypass the easing, which may not return them unchanged.
      if (ease && scale > 0 && scale < 1) {
        PmEaseFunction function = ease;
        scale = function(scale);
      }
      if ((type & ~BACKWARD) == PINGPONG) {
        // The direction flips after easing, so the new run starts where the last one ended.
        backward = !backward;
        if (backward) scale = 1 - scale;
      }
      // For an active tween this zeroes the clock again but leaves scale as computed above. If
      // onComplete switched the tween off, it only marks it as waiting for set_active(true).
      restart();
      break;
    default:
      // A combination the clock does not know: the tween stays active with `finished` set.
      break;
  }
}

void PmTween::setVarsOnEnd() {
  active = false;
  _running = false;
  finished = true;
}

void PmTween::onEnd() {
  // The tween is marked as ended before the chain runs, so starting the next tween already finds
  // this one inactive.
  setVarsOnEnd();
  processTweenChain();
}

void PmTween::cancel() {
  auto guard = pm::self(this);
  // Cancelling does not call onComplete or count a run, but it does start the next chained tween;
  // cancelChain() prevents that.
  onEnd();
  if (PmTweenManager* m = manager) m->remove(this, true);
}

void PmTween::cancelChain() {
  auto guard = pm::self(this);
  if (_nextTweenInChain) {
    pm::Ref<PmTween> next = _nextTweenInChain;
    next->cancelChain();
  }
  // Must happen before cancel(), whose onEnd() would otherwise start the next tween in the list.
  // The tween already started from this chain was cancelled first, through _nextTweenInChain.
  _chainedTweens = nullptr;
  cancel();
}

PmTween* PmTween::addChainedTween(const pm::Ref<PmTween>& tween) {
  // A chained tween has to wait its turn: it is made inactive and taken from its manager, and
  // doNextTween() later starts only inactive tweens.
  tween->setVarsOnEnd();
  if (PmTweenManager* m = tween->manager) m->remove(tween, false);
  if (!_chainedTweens) _chainedTweens = std::make_shared<std::vector<pm::Ref<PmTween>>>();
  _chainedTweens->push_back(tween);
  return this;
}

PmTween* PmTween::then(const pm::Ref<PmTween>& tween) { return addChainedTween(tween); }

// A pause is a number tween from 0 to 0 lasting delay seconds, so it needs no handling of its own
// in the chain.
PmTween* PmTween::wait(double delay) { return addChainedTween(PmTween::num(0, 0, delay)); }

void PmTween::processTweenChain() {
  if (!_chainedTweens || _chainedTweens->empty()) return;
  pm::Ref<PmTween> next = _chainedTweens->front();
  // Removed before the list is handed on, or the next tween would find itself in its own chain.
  // With the chain B, C, the end of this tween starts B, which receives C.
  _chainedTweens->erase(_chainedTweens->begin());
  _nextTweenInChain = next;
  doNextTween(next);
  // Cleared last, because doNextTween() passes on this very list.
  _chainedTweens = nullptr;
}

void PmTween::doNextTween(const pm::Ref<PmTween>& next) {
  // A tween that someone already started keeps running undisturbed, but still takes over the rest
  // of the chain.
  if (!next->active) {
    next->start();
    // It joins this tween's manager, which may differ from the one it was created on.
    if (PmTweenManager* m = manager) m->add(next);
  }
  next->setChain(_chainedTweens);
}

void PmTween::setChain(const std::shared_ptr<std::vector<pm::Ref<PmTween>>>& chain) {
  if (!chain) return;
  if (_chainedTweens) {
    // Joins into a new list, so the one shared with the previous tween is not altered. The tween's
    // own followers come first: D joined with C runs D, then C.
    auto joined = std::make_shared<std::vector<pm::Ref<PmTween>>>(*_chainedTweens);
    joined->insert(joined->end(), chain->begin(), chain->end());
    _chainedTweens = joined;
  } else {
    _chainedTweens = chain;
  }
}

void PmTween::restart() {
  // An inactive tween is not started, only remembered; set_active(true) then carries the restart
  // out.
  if (active) start();
  else _waitingForRestart = true;
}

void PmTween::destroy() {
  // Drops the callbacks, the manager link and the chained tweens, so they are no longer held
  // through this one. It neither calls onComplete nor starts the chain.
  onStart = nullptr;
  onUpdate = nullptr;
  onComplete = nullptr;
  ease = nullptr;
  manager = nullptr;
  _chainedTweens = nullptr;
  _nextTweenInChain = nullptr;
}

// Factories on the global manager.

pm::Ref<VarTween> PmTween::tween(pm::Object* object, const pm::Dynamic& values, double duration,
                                 const PmTweenOptions& options) {
  return PmTweenManager::makeTween(globalManager, object, values, duration, options);
}

pm::Ref<PmTween> PmTween::num(double start, double end, double duration, const PmTweenOptions& options,
                              const pm::Callback<void(double)>& callback) {
  // The result is handed out as a plain PmTween, which is also how wait() uses it.
  return pm::Ref<PmTween>(PmTweenManager::makeNum(globalManager, start, end, duration, options, callback));
}

pm::Ref<AngleTween> PmTween::angle(PmSprite* sprite, double start, double end, double duration,
                                   const PmTweenOptions& options) {
  return PmTweenManager::makeAngle(globalManager, sprite, start, end, duration, options);
}

pm::Ref<ColorTween> PmTween::color(PmSprite* sprite, double duration, PmColor start, PmColor end,
                                   const PmTweenOptions& options) {
  // The duration comes before the two colours here, while angle() takes it after its start and end
  // values.
  return PmTweenManager::makeColor(globalManager, sprite, duration, start, end, options);
}

pm::Ref<LinearMotion> PmTween::linearMotion(PmObject* object, double fromX, double fromY, double toX, double toY,
                                            double durationOrSpeed, bool useDuration, const PmTweenOptions& options) {
  // useDuration decides how durationOrSpeed is read, as seconds or as a speed; both are passed on
  // unchanged.
  return PmTweenManager::makeLinearMotion(globalManager, object, fromX, fromY, toX, toY, durationOrSpeed, useDuration,
                                          options);
}

pm::Ref<QuadMotion> PmTween::quadMotion(PmObject* object, double fromX, double fromY, double controlX,
                                        double controlY, double toX, double toY, double durationOrSpeed,
                                        bool useDuration, const PmTweenOptions& options) {
  return PmTweenManager::makeQuadMotion(globalManager, object, fromX, fromY, controlX, controlY, toX, toY,
                                        durationOrSpeed, useDuration, options);
}

pm::Ref<CubicMotion> PmTween::cubicMotion(PmObject* object, double fromX, double fromY, double aX, double aY,
                                          double bX, double bY, double toX, double toY, double duration,
                                          const PmTweenOptions& options) {
  // Takes a plain duration; unlike the other motions and paths it offers no speed variant.
  return PmTweenManager::makeCubicMotion(globalManager, object, fromX, fromY, aX, aY, bX, bY, toX, toY, duration,
                                         options);
}

pm::Ref<CircularMotion> PmTween::circularMotion(PmObject* object, double centerX, double centerY, double radius,
                                                double angle, bool clockwise, double durationOrSpeed,
                                                bool useDuration, const PmTweenOptions& options) {
  return PmTweenManager::makeCircularMotion(globalManager, object, centerX, centerY, radius, angle, clockwise,
                                            durationOrSpeed, useDuration, options);
}

pm::Ref<LinearPath> PmTween::linearPath(PmObject* object, const std::vector<PmPoint*>& points,
                                        double durationOrSpeed, bool useDuration, const PmTweenOptions& options) {
  return PmTweenManager::makeLinearPath(globalManager, object, points, durationOrSpeed, useDuration, options);
}

pm::Ref<QuadPath> PmTween::quadPath(PmObject* object, const std::vector<PmPoint*>& points, double durationOrSpeed,
                                    bool useDuration, const PmTweenOptions& options) {
  return PmTweenManager::makeQuadPath(globalManager, object, points, durationOrSpeed, useDuration, options);
}
