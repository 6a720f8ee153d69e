#pragma once
// Attack: one live attack in its owner glurb's attack group.
//
// Only what the glurbs read of an attack is here: the object it hangs on, whether it is attached
// to it, and whether glurbs can stand on it. The attack's behaviour (set-up from its definition,
// motion, lifetime, knock-back, events) is built with the attack definitions.
#include "pebblemint/PmSprite.h"

class Attack : public PmSprite {
  PM_CLASS(Attack)
 public:
  // The glurb or attack this attack was launched from (a back-reference: the match's groups keep
  // both alive for the whole match).
  PmSprite* parent = nullptr;
  // The attack moves with its parent and dies when its owner is interrupted.
  bool isAttachedToParent = false;
  // Glurbs stand on it and other glurbs' attacks collide with it.
  bool isSolid = false;

  void construct(double x = 0, double y = 0) { PmSprite::construct(x, y); }
  void destroy() override;
};
