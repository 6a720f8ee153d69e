/*
 * Keeps the list of raw sound pointers in step with the reference each sound holds to its group,
 * and passes pause, resume and volume changes on to the listed sounds. Joining and leaving both go
 * through the sound's set_group. That call can come back here, so membership is tested again or
 * changed first.
 */
#include "pebblemint/sound/PmSoundGroup.h"

#include <algorithm>

#include "core/Property.h"
#include "pebblemint/sound/PmSound.h"

PM_CLASS_DEF(PmSoundGroup, pm::Object, "pebblemint.sound.PmSoundGroup",
             PM_PROP(volume, get_volume, set_volume))

void PmSoundGroup::construct(double volume) {
  _volume = volume;
}

bool PmSoundGroup::contains(const PmSound* sound) const {
  return std::any_of(sounds.begin(), sounds.end(), [sound](const PmSound* s) { return s == sound; });
}

bool PmSoundGroup::add(PmSound* sound) {
  if (!sound || contains(sound)) return false;
  auto guard = pm::self(this);
  pm::Ref<PmSound> keep(sound);
  sound->set_group(pm::Ref<PmSoundGroup>(this));
  // The setter may have come back here and listed it already.
  if (!contains(sound)) sounds.push_back(sound);
  return true;
}

bool PmSoundGroup::remove(PmSound* sound) {
  if (!sound || !contains(sound)) return false;
  auto guard = pm::self(this);
  pm::Ref<PmSound> keep(sound);
  // Unlisting comes before set_group(nullptr), so a nested remove finds nothing and returns false
  // instead of recursing. The sound may hold the last reference to the group, hence the guard.
  sounds.erase(std::remove_if(sounds.begin(), sounds.end(), [sound](const PmSound* s) { return s == sound; }),
               sounds.end());
  sound->set_group(nullptr);
  return true;
}

void PmSoundGroup::pause() {
  auto guard = pm::self(this);
  for (size_t i = 0; i < sounds.size(); ++i) {
    pm::Ref<PmSound> s(sounds[i]);
    if (s) s->pause();
  }
}

void PmSoundGroup::resume() {
  auto guard = pm::self(this);
  for (size_t i = 0; i < sounds.size(); ++i) {
    pm::Ref<PmSound> s(sounds[i]);
    if (s) s->resume();
  }
}

double PmSoundGroup::set_volume(double value) {
  auto guard = pm::self(this);
  _volume = value;
  for (size_t i = 0; i < sounds.size(); ++i) {
    pm::Ref<PmSound> s(sounds[i]);
    if (s) s->updateTransform();
  }
  return value;
}
