#pragma once
// SoundEffectAction (`sound`): plays a sound of the stage folder once (volume 1, default group);
// each firing starts a further sound.
#include <cstdint>
#include <string>

#include "game/glurbLevel/EventAction.h"
#include "game/glurbLevel/LevelEvent.h"

class SoundEffectAction : public pm::Object, public EventAction {
  PM_CLASS(SoundEffectAction)
 public:
  std::string _sound;

  void construct(const std::string& sound = "");
  void trigger(ILevelObject* parent) override;
};
