/*
 * Hands the two stored numbers to the owner's camera for a shake on both axes; a glurb without a
 * camera gets none.
 */
#include "game/attackEvents/AttackScreenshakeEvent.h"

#include "game/GlurbCharacter.h"
#include "pebblemint/PmCamera.h"
#include "pebblemint/util/PmAxes.h"

PM_CLASS_DEF(AttackScreenshakeEvent, AttackEvent, "attackEvents.AttackScreenshakeEvent")

void AttackScreenshakeEvent::construct(double d, double i) {
  AttackEvent::construct();
  dur = d;
  intense = i;
}

void AttackScreenshakeEvent::trigger(GlurbCharacter* character, Attack*, GlurbCharacter*) {
  if (auto camera = character->get_camera()) camera->shake(dur, intense, nullptr, true, PmAxes::XY);
}
