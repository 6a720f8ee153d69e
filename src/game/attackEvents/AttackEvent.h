#pragma once
// AttackEvent: one command of an attack definition's event lists (start, tick, collide, death,
// expire). The live attack fires a list by calling `trigger` on each event in list order with its
// owner glurb, itself, and the glurb it has just struck (death list) or null. Events are built
// once by the attack-file reader and shared by every attack of their definition: they hold only
// their construction values.
#include "core/Object.h"

class Attack;
class GlurbCharacter;

class AttackEvent : public pm::Object {
  PM_CLASS(AttackEvent)
 public:
  void construct() {}
  virtual void trigger(GlurbCharacter* character, Attack* attack, GlurbCharacter* other) = 0;
};
