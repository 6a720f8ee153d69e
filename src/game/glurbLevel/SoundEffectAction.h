#pragma once
// SoundEffectAction (`sound`): plays a sound of the stage folder once (volume 1, default group);
// each firing starts a further sound, and sounds already playing go on to their end, also when
// the object that played them is destroyed. The sound is found once, as the stage is built (the stage's
// decoded sound, or none when the stage left it out): a play looks nothing up.
#include <cstdint>
#include <string>

#include "game/glurbLevel/EventAction.h"
#include "game/glurbLevel/LevelEvent.h"
#include "pebblemint/sound/PmSound.h"
#include "platform/sound/Sound.h"

class SoundEffectAction : public pm::Object, public EventAction {
  PM_CLASS(SoundEffectAction)
 public:
  std::string _sound;
  // The sound found as the stage was built (null: left out, plays nothing); while `_found` is
  // clear (an action made without a stage's match), a play finds `_sound` by its id.
  pm::Ref<platform::Sound> _loaded;
  bool _found = false;

  void construct(const std::string& sound = "");
  void trigger(ILevelObject* parent) override;
  // Plays a stage sound once (this action's, a slot machine's): a pooled sound of the front end,
  // given back to the pool when it ends.
  static void play(const PmSoundSource& source);
};
