#pragma once
// Motion: the base of the tweens that move a PmObject along a path. It keeps the object
// immovable while it is moved (its earlier flag comes back when the motion ends or is cancelled,
// not when it is destroyed) and pushes the computed position (`x`, `y`) to the object through its
// virtual setPosition.
//
// The motions of this folder update in this order: the clock (PmTween::update), the object placed
// at the position of the previous update, the new position computed, and on the finishing
// update the object placed again, so the end position always reaches it. The path motions place
// the object once, at the new position.
#include "pebblemint/PmObject.h"
#include "pebblemint/tweens/PmTween.h"

class Motion : public PmTween {
  PM_CLASS(Motion)
 public:
  double x = 0;
  double y = 0;
  pm::Ref<PmObject> _object;
  bool _wasObjectImmovable = false;

  void construct(const PmTweenOptions& options = {}, PmTweenManager* manager = nullptr) {
    PmTween::construct(options, manager);
  }

  // Takes the object to move (not null) and makes it immovable.
  Motion* setObject(PmObject* object);
  // Places the object at `x`, `y` (nothing without an object).
  void postUpdate();
  void update(double elapsed) override;
  // Gives the object its earlier immovable flag back, then ends as every tween.
  void onEnd() override;
  void destroy() override;
};
