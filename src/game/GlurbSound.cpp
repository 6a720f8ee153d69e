#include "game/GlurbSound.h"

#include "pebblemint/PmG.h"
#include "pebblemint/sound/PmSound.h"
#include "pebblemint/system/frontEnds/SoundFrontEnd.h"

pm::Ref<PmSound> GlurbSound::play(const std::string& path, double volume) {
  if (!PmG::sound) return nullptr;
  return PmG::sound->play(PmSoundSource(path), volume, false);
}
