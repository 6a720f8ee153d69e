#pragma once
// Hitbox: the thin box at a glurb's feet that tells it whether it stands on something. The
// match's overlap passes mark it (`isColliding`, `lastCollision`) when its top is at most 1 pixel
// below the top of a stage box, a platform or a solid attack it overlaps; the glurb's step reads
// the marks. `lastCollision` keeps the last object touched until the next touch.
#include "core/Ref.h"
#include "pebblemint/PmObject.h"

class Hitbox : public PmObject {
  PM_CLASS(Hitbox)
 public:
  bool isColliding = false;
  pm::Ref<PmObject> lastCollision;

  void construct(double x = 0, double y = 0, double width = 0, double height = 0);
  void update(double elapsed) override;
  void destroy() override;

  // The foot-box test of the overlap passes: marks the box as standing on `object` when its top
  // lies at most 1 pixel below the object's top. Answers whether it did.
  bool touch(PmObject* object);
};
