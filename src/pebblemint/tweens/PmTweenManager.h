#pragma once
// PmTweenManager: runs tweens. It is invisible, and empties itself at every state switch (its
// clear listens to the state-switched signal from construction to destroy).
#include <vector>

#include "pebblemint/PmBasic.h"

class PmTween;

class PmTweenManager : public PmBasic {
  PM_CLASS(PmTweenManager)
 public:
  std::vector<pm::Ref<PmTween>> _tweens;

  void construct();
  void destroy() override;
  // Advances the active tweens, then finishes those that completed, in order.
  void update(double elapsed) override;
  pm::Ref<PmTween> add(const pm::Ref<PmTween>& tween, bool start = false);
  void remove(PmTween* tween, bool destroy = true);
  // Deactivates and destroys every tween and empties the list.
  void clear();
};
