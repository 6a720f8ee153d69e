#include "game/glurbLevel/SoundEffectAction.h"

#include "game/glurbLevel/GlurbLevel.h"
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
  // A pooled sound of the front end, released when it ends (or when the state switches): it
  // plays to its end whatever becomes of the object that played it.
  if (PmG::sound) PmG::sound->play(source);
}
