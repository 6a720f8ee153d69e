#pragma once
// PmTweenManager: the list of tweens that advances its active tweens and then finishes those whose
// run ended. It is invisible, and clears itself (destroying its tweens) at every state switch:
// its `clear` listens to the state-switched signal from construction to `destroy`. An owner that
// wants its tweens to survive state switches takes the listener off:
//   PmG::signals->stateSwitched->remove(pm::bind(manager, &PmTweenManager::clear));
//
// The update pass is re-entrant: callbacks may add, remove, start or cancel tweens of the same
// manager while it runs. A tween appended during the pass is reached in the same pass.
#include <functional>
#include <memory>
#include <vector>

#include "core/Callback.h"
#include "pebblemint/PmBasic.h"
#include "pebblemint/tweens/PmTween.h"

class PmTweenManager : public PmBasic {
  PM_CLASS(PmTweenManager)
 public:
  // The managed tweens in the order they were added, except where a removal moved the last one
  // into the gap; the same tween may be listed twice.
  std::vector<pm::Ref<PmTween>> _tweens;
  // What the tweens' links to this manager read; emptied when the manager goes.
  std::shared_ptr<PmTweenManager*> _handle = std::make_shared<PmTweenManager*>(this);

  ~PmTweenManager() override { *_handle = nullptr; }

  void construct();
  // Takes `clear` off the state-switched signal; keeps the tweens.
  void destroy() override;
  // One pass: updates every active tween, then finishes, in order, those found finished.
  void update(double elapsed) override;

  // Appends the tween (no test for one already listed) and starts it when asked.
  template <class T>
  pm::Ref<T> add(const pm::Ref<T>& tween, bool start = false) {
    if (!tween) return nullptr;
    _tweens.push_back(pm::Ref<PmTween>(tween.get()));
    if (start) tween->start();
    return tween;
  }
  // Deactivates the tween, destroys it when asked and takes it out of the list (the last entry
  // moves into its place). A tween not in the list is still deactivated (and destroyed).
  PmTween* remove(PmTween* tween, bool destroy = true);
  // Deactivates and destroys every tween and empties the list; no callback runs.
  void clear();
  // Brings every active tween that neither loops nor ping-pongs to the end of its run; they are
  // finished by the next update pass.
  void completeAll();
  void forEach(const std::function<void(PmTween*)>& function);

  // Factories: each makes the tween with the options on this manager, sets it up (which starts
  // it), adds it and starts it. See PmTween for what each kind does.
  pm::Ref<VarTween> tween(pm::Object* object, const pm::Dynamic& values, double duration = 1,
                          const PmTweenOptions& options = {});
  pm::Ref<NumTween> num(double start, double end, double duration = 1, const PmTweenOptions& options = {},
                        const pm::Callback<void(double)>& callback = nullptr);
  pm::Ref<AngleTween> angle(PmSprite* sprite, double start, double end, double duration = 1,
                            const PmTweenOptions& options = {});
  pm::Ref<ColorTween> color(PmSprite* sprite, double duration, PmColor start, PmColor end,
                            const PmTweenOptions& options = {});
  pm::Ref<LinearMotion> linearMotion(PmObject* object, double fromX, double fromY, double toX, double toY,
                                     double durationOrSpeed = 1, bool useDuration = true,
                                     const PmTweenOptions& options = {});
  pm::Ref<QuadMotion> quadMotion(PmObject* object, double fromX, double fromY, double controlX, double controlY,
                                 double toX, double toY, double durationOrSpeed = 1, bool useDuration = true,
                                 const PmTweenOptions& options = {});
  pm::Ref<CubicMotion> cubicMotion(PmObject* object, double fromX, double fromY, double aX, double aY, double bX,
                                   double bY, double toX, double toY, double duration = 1,
                                   const PmTweenOptions& options = {});
  pm::Ref<CircularMotion> circularMotion(PmObject* object, double centerX, double centerY, double radius,
                                         double angle, bool clockwise, double durationOrSpeed = 1,
                                         bool useDuration = true, const PmTweenOptions& options = {});
  pm::Ref<LinearPath> linearPath(PmObject* object, const std::vector<PmPoint*>& points, double durationOrSpeed = 1,
                                 bool useDuration = true, const PmTweenOptions& options = {});
  pm::Ref<QuadPath> quadPath(PmObject* object, const std::vector<PmPoint*>& points, double durationOrSpeed = 1,
                             bool useDuration = true, const PmTweenOptions& options = {});

  // The factories' work on a given manager; a null manager makes and sets up the tween without
  // adding it anywhere (the static factories of PmTween without a global manager).
  static pm::Ref<VarTween> makeTween(PmTweenManager* m, pm::Object* object, const pm::Dynamic& values,
                                     double duration, const PmTweenOptions& options);
  static pm::Ref<NumTween> makeNum(PmTweenManager* m, double start, double end, double duration,
                                   const PmTweenOptions& options, const pm::Callback<void(double)>& callback);
  static pm::Ref<AngleTween> makeAngle(PmTweenManager* m, PmSprite* sprite, double start, double end,
                                       double duration, const PmTweenOptions& options);
  static pm::Ref<ColorTween> makeColor(PmTweenManager* m, PmSprite* sprite, double duration, PmColor start,
                                       PmColor end, const PmTweenOptions& options);
  static pm::Ref<LinearMotion> makeLinearMotion(PmTweenManager* m, PmObject* object, double fromX, double fromY,
                                                double toX, double toY, double durationOrSpeed, bool useDuration,
                                                const PmTweenOptions& options);
  static pm::Ref<QuadMotion> makeQuadMotion(PmTweenManager* m, PmObject* object, double fromX, double fromY,
                                            double controlX, double controlY, double toX, double toY,
                                            double durationOrSpeed, bool useDuration, const PmTweenOptions& options);
  static pm::Ref<CubicMotion> makeCubicMotion(PmTweenManager* m, PmObject* object, double fromX, double fromY,
                                              double aX, double aY, double bX, double bY, double toX, double toY,
                                              double duration, const PmTweenOptions& options);
  static pm::Ref<CircularMotion> makeCircularMotion(PmTweenManager* m, PmObject* object, double centerX,
                                                    double centerY, double radius, double angle, bool clockwise,
                                                    double durationOrSpeed, bool useDuration,
                                                    const PmTweenOptions& options);
  static pm::Ref<LinearPath> makeLinearPath(PmTweenManager* m, PmObject* object, const std::vector<PmPoint*>& points,
                                            double durationOrSpeed, bool useDuration, const PmTweenOptions& options);
  static pm::Ref<QuadPath> makeQuadPath(PmTweenManager* m, PmObject* object, const std::vector<PmPoint*>& points,
                                        double durationOrSpeed, bool useDuration, const PmTweenOptions& options);
};
