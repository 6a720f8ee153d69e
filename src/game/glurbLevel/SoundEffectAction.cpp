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
  if (!_found) PmG::sound->play(_sound);
  else if (_loaded) PmG::sound->play(_loaded);
}
