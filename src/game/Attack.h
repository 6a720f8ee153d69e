#pragma once
// Attack: one live attack in its owner glurb's attack group.
//
// Only what the glurbs and the match's collision passes use of an attack is here: the object it
// hangs on, whether it is attached to it, whether glurbs can stand on it, whether it is lethal,
// slides out of obstacles or ends on touching ground, its owner, and the two operations the
// passes call. The attack's behaviour (set-up from its definition, motion, lifetime, knock-back,
// events) is built with the attack definitions.
#include "pebblemint/PmSprite.h"

class GlurbCharacter;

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
  // A touched glurb is knocked out.
  bool isLethal = false;
  // Pushed out of boxes, platforms and other glurbs' solid attacks.
  bool slides = false;
  // Ends when it touches ground (a box, a platform or another glurb's solid attack).
  bool collides = false;
  // The glurb that owns the attack (a back-reference, as `parent`).
  GlurbCharacter* character = nullptr;

  void construct(double x = 0, double y = 0) { PmSprite::construct(x, y); }
  void destroy() override;

  // The attack touched ground: it ends (removed from play).
  virtual void collideKill();
  // Applies the attack to a glurb it overlaps; `elapsed` is the step's unscaled time. Here: a
  // lethal attack knocks out a glurb of another player that is neither respawning nor
  // invincible, crediting the owner.
  virtual void killChararacter(GlurbCharacter* glurb, double elapsed);
};
