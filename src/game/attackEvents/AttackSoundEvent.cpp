/*
 * Each trigger plays the stored path through GlurbSound, using none of the three arguments it is
 * given.
 */
#include "game/attackEvents/AttackSoundEvent.h"

#include "game/GlurbSound.h"

PM_CLASS_DEF(AttackSoundEvent, AttackEvent, "attackEvents.AttackSoundEvent")

void AttackSoundEvent::construct(const std::string& sound) {
  AttackEvent::construct();
  snd = sound;
}

void AttackSoundEvent::trigger(GlurbCharacter*, Attack*, GlurbCharacter*) { GlurbSound::play(snd, 1); }
