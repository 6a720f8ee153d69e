#pragma once
// AttackSoundEvent: plays one sound (a full asset path).
#include <cstdint>
#include <string>

#include "game/attackEvents/AttackEvent.h"

class AttackData;

class AttackSoundEvent : public AttackEvent {
  PM_CLASS(AttackSoundEvent)
 public:
  std::string snd;
  void construct(const std::string& snd);
  void trigger(GlurbCharacter* character, Attack* attack, GlurbCharacter* other) override;
};
