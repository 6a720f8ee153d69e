#pragma once
// TrackMotion: carries its object along a polyline of offsets at constant speed with a path tween
// on a tween manager of its own, stepped only by update(). The tween type decides the end of a
// run: LOOPING starts again (a closed path runs back to its first point), PINGPONG turns round,
// PERSIST stays at the end, ONESHOT stays and is gone. A stopped track leaves its object where it
// stopped. reverse() goes on from the same place in the other direction; reset() restarts in the
// current direction.
#include <cstdint>
#include <vector>

#include "core/Ref.h"
#include "game/glurbLevel/GlurbMotion.h"
#include "pebblemint/PmObject.h"
#include "pebblemint/tweens/PmTweenManager.h"
#include "pebblemint/tweens/motion/LinearPath.h"

class TrackMotion : public pm::Object, public GlurbMotion {
  PM_CLASS(TrackMotion)
 public:
  pm::Ref<PmObject> pos;
  pm::Ref<PmTweenManager> tweenMan;
  pm::Ref<LinearPath> trackTween;
  bool reversed = false;
  int32_t startType = 0;

  // points: offsets from the object's start (the motion copies them); runLength: seconds when
  // isDuration, else pixels per second; type: tween type bits; close: run back to the first point
  // when the type is LOOPING. A path of one point that is not closed raises pm::Error.
  void construct(const std::vector<std::pair<double, double>>& points = {}, double runLength = 5,
                 bool isDuration = true, int32_t type = 8, bool close = true);
  ~TrackMotion() override;

  void start() override;
  void stop() override;
  platform::Matrix& update(platform::Matrix& transform, double elapsed) override;
  void reverse() override;
  // Destroys the path tween (its points go back to their pool) and the follower (its pooled
  // points too) and lets the manager go; run by the owner's destroy and by the destructor.
  void destroy() override;
  void reset() override;

 private:
  // The tween still belongs to its manager (a finished ONESHOT run or a state switch takes it out).
  bool tweenLive() const;
  // All points are one place: the follower stays there and no tween is made.
  bool _standing = false;
};
