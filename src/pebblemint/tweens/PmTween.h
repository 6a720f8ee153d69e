#pragma once
// PmTween: the clock of every tween. Once started it waits a delay, then runs for `duration`
// seconds and turns the time into the fraction `scale` (0 at the start of a run, 1 at its end),
// shaped by an easing function; subclasses apply `scale` to their targets. At the end of a run
// the type decides: PERSIST stops and stays in its manager, LOOPING runs again, PINGPONG runs
// again the other way, ONESHOT is removed from its manager and destroyed. Tweens chained with
// `then` run one after another.
//
// Tweens live in a PmTweenManager, which advances the active ones every step and finishes those
// whose run ended. The static factories below make, set up, add and start a tween of each kind on
// the global manager (PmTween::globalManager, made by the engine's plugin list); a tween made by
// a factory first advances with the manager's next update pass.
//
// Callbacks run synchronously inside the manager's pass and may start, cancel, chain or make
// tweens of the same manager.
#include <cstdint>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "core/Callback.h"
#include "core/Dynamic.h"
#include "core/Object.h"
#include "pebblemint/tweens/PmEase.h"
#include "pebblemint/util/IPmDestroyable.h"
#include "pebblemint/util/PmColor.h"

class PmTweenManager;
class PmTween;
class PmObject;
class PmSprite;
class PmPoint;
class VarTween;
class NumTween;
class AngleTween;
class ColorTween;
class LinearMotion;
class QuadMotion;
class CubicMotion;
class CircularMotion;
class LinearPath;
class QuadPath;

// A tween callback: receives the tween that calls it.
using PmTweenCallback = pm::Callback<void(PmTween*)>;

// The options of a new tween, read once by its constructor. Absent values: type ONESHOT, no
// easing, no callbacks, no delays. Written positionally (PmTweenOptions{PmEase::quadOut,
// onDone}) or field by field.
struct PmTweenOptions {
  PmTweenOptions(PmEaseFunction ease = nullptr, PmTweenCallback onComplete = nullptr,
                 std::optional<int32_t> type = std::nullopt, PmTweenCallback onStart = nullptr,
                 PmTweenCallback onUpdate = nullptr, std::optional<double> startDelay = std::nullopt,
                 std::optional<double> loopDelay = std::nullopt)
      : ease(std::move(ease)),
        onComplete(std::move(onComplete)),
        type(type),
        onStart(std::move(onStart)),
        onUpdate(std::move(onUpdate)),
        startDelay(startDelay),
        loopDelay(loopDelay) {}

  PmEaseFunction ease;
  PmTweenCallback onComplete;
  std::optional<int32_t> type;
  PmTweenCallback onStart;
  PmTweenCallback onUpdate;
  std::optional<double> startDelay;
  std::optional<double> loopDelay;
};

class PmTween : public pm::Object, public IPmDestroyable {
  PM_CLASS(PmTween)
 public:
  // A tween's link to its manager. It reads like a pointer, does not keep the manager alive (the
  // manager holds its tweens) and reads null once the manager is gone.
  class ManagerLink {
   public:
    ManagerLink() = default;
    ManagerLink(std::nullptr_t) {}
    ManagerLink(PmTweenManager* manager);
    ManagerLink(const pm::Ref<PmTweenManager>& manager);
    PmTweenManager* get() const { return _handle ? *_handle : nullptr; }
    operator PmTweenManager*() const { return get(); }
    PmTweenManager* operator->() const { return get(); }

   private:
    std::shared_ptr<PmTweenManager*> _handle;
  };

  // Type bits: one of the first four, optionally with BACKWARD added.
  static constexpr int32_t PERSIST = 1;
  static constexpr int32_t LOOPING = 2;
  static constexpr int32_t PINGPONG = 4;
  static constexpr int32_t ONESHOT = 8;
  static constexpr int32_t BACKWARD = 16;

  // The manager of tweens made without one, and of the static factories.
  static pm::Ref<PmTweenManager> globalManager;

  ManagerLink manager;
  bool active = false;
  double duration = 0;
  PmEaseFunction ease;
  PmTweenCallback onStart;
  // Called on each update past the delay except the last of a run.
  PmTweenCallback onUpdate;
  // Called when a run ends (read at that moment, so it may be set after the tween was made).
  PmTweenCallback onComplete;
  int32_t type = ONESHOT;
  bool finished = false;
  // The eased fraction of the current run (1 to 0 when running backward).
  double scale = 0;
  bool backward = false;
  int32_t executions = 0;
  double startDelay = 0;
  double loopDelay = 0;
  double _secondsSinceStart = 0;
  double _delayToUse = 0;
  bool _running = false;
  bool _waitingForRestart = false;
  // The tweens to run after this one, in order; shared with the chained tween that inherits them.
  std::shared_ptr<std::vector<pm::Ref<PmTween>>> _chainedTweens;
  pm::Ref<PmTween> _nextTweenInChain;

  // Neither starts the tween nor adds it to a manager. A null manager means the global one.
  void construct(const PmTweenOptions& options = {}, PmTweenManager* manager = nullptr);

  // The options with the default type written in when it is absent.
  static PmTweenOptions& resolveTweenOptions(PmTweenOptions& options);

  // Begins a run (rewinds a running one). A tween of duration 0 does not become active.
  virtual PmTween* start();
  // Advances the clock by `elapsed` seconds.
  virtual void update(double elapsed);
  // Ends a run whose `finished` is set; the manager calls it after its update pass.
  void finish();
  // Stops the tween and moves its chain on.
  virtual void onEnd();
  // Stops the tween at once (its chain moves on) and removes it from its manager, destroyed.
  void cancel();
  // Cancels the tweens this one's chain started, drops the rest of the chain, then this tween.
  void cancelChain();
  // Appends a tween to this one's chain (it leaves its manager until the chain reaches it).
  PmTween* then(const pm::Ref<PmTween>& tween);
  PmTween* addChainedTween(const pm::Ref<PmTween>& tween);
  // Appends a pause of `delay` seconds to this tween's chain.
  PmTween* wait(double delay);
  void setChain(const std::shared_ptr<std::vector<pm::Ref<PmTween>>>& chain);
  void processTweenChain();
  void doNextTween(const pm::Ref<PmTween>& next);
  // Starts a new run now when active, else at the next activation.
  void restart();
  PmTween* setDelays(std::optional<double> startDelay, std::optional<double> loopDelay);
  void setVarsOnEnd();
  // Clears the callbacks, easing, manager and chain; neither stops the tween nor removes it.
  void destroy() override;

  int32_t set_type(int32_t value);
  bool set_active(bool value);
  double set_startDelay(double value);
  double set_loopDelay(double value);
  double get_percent() const;
  double set_percent(double value);
  int32_t get_type() const { return type; }
  bool get_active() const { return active; }
  double get_startDelay() const { return startDelay; }
  double get_loopDelay() const { return loopDelay; }

  // Factories on the global manager: each makes the tween with the options, sets it up, adds it
  // and starts it (see PmTweenManager). Without a global manager the tween is made, set up and
  // started but belongs to no manager.

  // Numeric properties of `object`, by name, to the end values of `values` (an anonymous record
  // of name/number pairs); names are checked here.
  static pm::Ref<VarTween> tween(pm::Object* object, const pm::Dynamic& values, double duration = 1,
                                 const PmTweenOptions& options = {});
  // A number from `start` to `end`, handed to `callback` on every update. The result is a
  // NumTween seen as a PmTween, so that it can be kept in a pm::Ref<PmTween> field (assigning a
  // Ref of a subclass to one is ambiguous); PmTweenManager::num gives the NumTween itself.
  static pm::Ref<PmTween> num(double start, double end, double duration = 1, const PmTweenOptions& options = {},
                               const pm::Callback<void(double)>& callback = nullptr);
  static pm::Ref<AngleTween> angle(PmSprite* sprite, double start, double end, double duration = 1,
                                   const PmTweenOptions& options = {});
  static pm::Ref<ColorTween> color(PmSprite* sprite, double duration, PmColor start, PmColor end,
                                   const PmTweenOptions& options = {});
  static pm::Ref<LinearMotion> linearMotion(PmObject* object, double fromX, double fromY, double toX, double toY,
                                            double durationOrSpeed = 1, bool useDuration = true,
                                            const PmTweenOptions& options = {});
  static pm::Ref<QuadMotion> quadMotion(PmObject* object, double fromX, double fromY, double controlX,
                                        double controlY, double toX, double toY, double durationOrSpeed = 1,
                                        bool useDuration = true, const PmTweenOptions& options = {});
  static pm::Ref<CubicMotion> cubicMotion(PmObject* object, double fromX, double fromY, double aX, double aY,
                                          double bX, double bY, double toX, double toY, double duration = 1,
                                          const PmTweenOptions& options = {});
  static pm::Ref<CircularMotion> circularMotion(PmObject* object, double centerX, double centerY, double radius,
                                                double angle, bool clockwise, double durationOrSpeed = 1,
                                                bool useDuration = true, const PmTweenOptions& options = {});
  static pm::Ref<LinearPath> linearPath(PmObject* object, const std::vector<PmPoint*>& points,
                                        double durationOrSpeed = 1, bool useDuration = true,
                                        const PmTweenOptions& options = {});
  static pm::Ref<QuadPath> quadPath(PmObject* object, const std::vector<PmPoint*>& points,
                                    double durationOrSpeed = 1, bool useDuration = true,
                                    const PmTweenOptions& options = {});
};

// The value tweens, so that the results of the factories can be used (or dropped) with this
// header alone. The motion tweens have their headers under motion/.
#include "pebblemint/tweens/PmTweenManager.h"
#include "pebblemint/tweens/misc/AngleTween.h"
#include "pebblemint/tweens/misc/ColorTween.h"
#include "pebblemint/tweens/misc/NumTween.h"
#include "pebblemint/tweens/misc/VarTween.h"
