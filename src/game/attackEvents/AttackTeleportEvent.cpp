/*
 * Puts the owner beside the firing attack, stops their movement and starts both stun timers.
 */
#include "game/attackEvents/AttackTeleportEvent.h"

#include <algorithm>

#include "game/Attack.h"
#include "game/GlurbCharacter.h"
#include "pebblemint/math/PmPoint.h"

PM_CLASS_DEF(AttackTeleportEvent, AttackEvent, "attackEvents.AttackTeleportEvent")

void AttackTeleportEvent::construct(double stun, double turnStun, double ox, double oy) {
  AttackEvent::construct();
  stunTime = stun;
  turnStunTime = turnStun;
  x = ox;
  y = oy;
}

void AttackTeleportEvent::trigger(GlurbCharacter* character, Attack* attack, GlurbCharacter*) {
  // Unflipped, an attack at 100 with x 4 and an owner 16 wide gives 80, leaving a gap of 4 between
  // them.
  double px = attack->flipX ? attack->x + attack->width + x : attack->x - character->width - x;
  double py = attack->y + y;
  character->setPosition(px, py);
  character->velocity->set(0, 0);
  // The larger value is kept, so a longer stun already running is not cut short.
  character->stunTimer = std::max(character->stunTimer, stunTime);
  character->turnStunTimer = std::max(character->turnStunTimer, turnStunTime);
}
