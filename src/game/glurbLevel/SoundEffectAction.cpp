#include "game/glurbLevel/SoundEffectAction.h"

#include "game/glurbLevel/GlurbLevel.h"
#include "game/glurbLevel/InstanceRecord.h"
#include "pebblemint/PmG.h"
#include "pebblemint/system/frontEnds/SoundFrontEnd.h"

PM_CLASS_DEF(SoundEffectAction, pm::Object, "glurbLevel.SoundEffectAction")

void SoundEffectAction::construct(const std::string& sound) {
  pm::Object::construct();
  _sound = sound;
}

void SoundEffectAction::trigger(ILevelObject* parent) {
  if (GlurbLevel::offline || !PmG::sound) return;
  if (!_found) play(_sound);
  else if (_loaded) play(_loaded);
}

void SoundEffectAction::play(const PmSoundSource& source) {
  if (!PmG::sound) return;
  if (!InstanceRecord::current()) {
    PmG::sound->play(source);
    return;
  }
  // The entry is dropped when the sound ends; the sound is stopped only while it still plays this
  // play (a pooled sound that ended is handed out again, with another completion).
  auto entry = std::make_shared<InstanceRecord::Handle>();
  pm::Callback<void()> ended = [entry] { entry->drop(); };
  pm::Ref<PmSound> sound = PmG::sound->play(source, 1, false, nullptr, true, ended);
  if (!sound || !sound->get_playing()) return;
  *entry = InstanceRecord::adopt([sound, ended] {
    if (sound->onComplete == ended && sound->get_playing()) sound->stop();
  });
}
