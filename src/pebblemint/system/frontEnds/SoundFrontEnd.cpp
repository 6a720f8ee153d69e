/*
 * Hands out sounds from a recycled pool, runs one separate music slot, and applies the master
 * volume and mute. The play, load and stream calls take a pooled sound, load it, then set its
 * volume and group. Pause, resume, focus and destroy visit the music first and then the pool
 * through forEachPooled. Volume and mute changes, from hot keys or callers, are reported to
 * volumeHandler as the audible level.
 */
#include "pebblemint/system/frontEnds/SoundFrontEnd.h"

#include <algorithm>

#include "core/Property.h"
#include "pebblemint/PmG.h"
#include "pebblemint/group/PmTypedGroup.h"
#include "pebblemint/input/keyboard/PmKeyboard.h"
#include "pebblemint/sound/PmSoundGroup.h"
#include "pebblemint/util/PmSave.h"
#include "platform/assets/Assets.h"
#include "platform/sound/Sound.h"

PM_CLASS_DEF(SoundFrontEnd, pm::Object, "pebblemint.system.frontEnds.SoundFrontEnd", PM_FIELD(muted),
             PM_FIELD(soundTrayEnabled), PM_FIELD(music), PM_FIELD(defaultMusicGroup),
             PM_FIELD(defaultSoundGroup), PM_PROP(volume, get_volume, set_volume))

void SoundFrontEnd::construct() {
  _volume = 1;
  list = pm::make<PmTypedGroup>();
  defaultSoundGroup = pm::make<PmSoundGroup>(1.0);
  defaultMusicGroup = pm::make<PmSoundGroup>(1.0);
  soundTrayEnabled = true;
  muteKeys = std::vector<int32_t>{48, 96};
  volumeDownKeys = std::vector<int32_t>{189, 109};
  volumeUpKeys = std::vector<int32_t>{187, 107};
  muted = false;
  // Comes last, so that saved values override the defaults set above.
  loadSavedPrefs();
}

void SoundFrontEnd::loadSavedPrefs() {
  // A save that could not be bound has no record: the defaults stay.
  if (!PmG::save || !PmG::save->data) return;
  const pm::DynamicObject& data = *PmG::save->data;
  pm::Dynamic v = data.get("volume");
  // A value of another type is ignored, and the setter clamps the number, so a saved 1.7 becomes
  // 1.
  if (!v.isNull() && v.isNumber()) set_volume(v.asFloat());
  pm::Dynamic m = data.get("mute");
  if (!m.isNull()) muted = m.asBool();
}

template <class F>
void SoundFrontEnd::forEachPooled(F f) {
  if (!list) return;
  // A local reference keeps the pool alive while the callbacks run, and its length is read again
  // on each turn.
  pm::Ref<PmTypedGroup> pool = list;
  for (int32_t i = 0; i < pool->length; ++i) {
    // The pool holds general members, so the cast gives null for one that is not a sound, and it
    // is skipped.
    pm::Ref<PmSound> s = pm::dynamicRef<PmSound>(pool->memberAt(i));
    if (s) f(s.get());
  }
}

void SoundFrontEnd::playMusic(const PmSoundSource& source, double volume, bool looped,
                              const pm::Ref<PmSoundGroup>& group) {
  // The existing object is reused, so references to the music stay valid across tracks; a track
  // still active is stopped before the new one loads.
  if (!music)
    music = pm::make<PmSound>();
  else if (music->active)
    music->stop();
  pm::Ref<PmSound> m = music;
  m->loadEmbedded(source, looped, false);
  m->set_volume(volume);
  // Marks the music to survive an unforced destroy, such as the one on a state switch.
  m->persist = true;
  m->set_group(group ? group : defaultMusicGroup);
  m->play();
}

pm::Ref<PmSound> SoundFrontEnd::load(const PmSoundSource& source, double volume, bool looped,
                                     const pm::Ref<PmSoundGroup>& group, bool autoDestroy, bool autoPlay,
                                     const std::optional<std::string>& url,
                                     const pm::Callback<void()>& onComplete) {
  // Checked before recycling, so a call with nothing to load takes no sound from the pool.
  if (source.isNull() && !url) return nullptr;
  pm::Ref<PmSound> sound = list->recycleAs<PmSound>();
  // The source wins when both are given; the url is dereferenced only in the other branch, where
  // the check above guarantees it.
  if (!source.isNull())
    sound->loadEmbedded(source, looped, autoDestroy, onComplete);
  else
    sound->loadStream(*url, looped, autoDestroy, onComplete);
  sound->set_volume(volume);
  if (autoPlay) sound->play();
  sound->set_group(group ? group : defaultSoundGroup);
  return sound;
}

pm::Ref<PmSound> SoundFrontEnd::play(const PmSoundSource& source, double volume, bool looped,
                                     const pm::Ref<PmSoundGroup>& group, bool autoDestroy,
                                     const pm::Callback<void()>& onComplete) {
  PmSoundSource resolved = source;
  // An asset id is resolved to its sound object first; other sources are passed on unchanged.
  if (source.assetId) resolved = PmSoundSource(PmSound::soundForAssetId(*source.assetId));
  pm::Ref<PmSound> sound = list->recycleAs<PmSound>();
  sound->loadEmbedded(resolved, looped, autoDestroy, onComplete);
  sound->set_volume(volume);
  sound->set_group(group ? group : defaultSoundGroup);
  sound->play();
  return sound;
}

pm::Ref<PmSound> SoundFrontEnd::stream(const std::optional<std::string>& url, double volume, bool looped,
                                       const pm::Ref<PmSoundGroup>& group, bool autoDestroy,
                                       const pm::Callback<void()>& onComplete) {
  // The null source makes load take its url branch, and the true argument starts playback.
  return load(nullptr, volume, looped, group, autoDestroy, true, url, onComplete);
}

pm::Ref<platform::Sound> SoundFrontEnd::cache(const std::string& id) {
  return PmSound::soundForAssetId(id);
}

void SoundFrontEnd::cacheAll() {
  for (const std::string& id : platform::Assets::list(platform::AssetType::SOUND)) cache(id);
}

void SoundFrontEnd::pause() {
  if (music && music->exists && music->active) music->pause();
  forEachPooled([](PmSound* s) {
    if (s->exists && s->active) s->pause();
  });
}

void SoundFrontEnd::resume() {
  if (music && music->exists) music->resume();
  forEachPooled([](PmSound* s) {
    if (s->exists) s->resume();
  });
}

void SoundFrontEnd::destroy(bool forceDestroy) {
  // Music that persists survives unless destruction is forced; clearing the slot makes the next
  // playMusic create a new object.
  if (music && (forceDestroy || !music->persist)) {
    pm::Ref<PmSound> m = music;
    m->destroy();
    music = nullptr;
  }
  forEachPooled([forceDestroy](PmSound* s) {
    if (forceDestroy || !s->persist) s->destroy();
  });
}

void SoundFrontEnd::update(double elapsed) {
  if (music && music->active) {
    pm::Ref<PmSound> m = music;
    m->update(elapsed);
  }
  if (list && list->active) {
    pm::Ref<PmTypedGroup> pool = list;
    pool->update(elapsed);
  }
  PmKeyboard* keys = PmG::keys.get();
  if (!keys) return;
  // The chain allows one action per step: mute comes before volume up, and up before down.
  if (muteKeys && keys->anyJustReleased(*muteKeys))
    toggleMuted();
  else if (volumeUpKeys && keys->anyJustReleased(*volumeUpKeys))
    changeVolume(0.1);
  else if (volumeDownKeys && keys->anyJustReleased(*volumeDownKeys))
    changeVolume(-0.1);
}

void SoundFrontEnd::onFocusLost() {
  if (music) music->onFocusLost();
  forEachPooled([](PmSound* s) { s->onFocusLost(); });
}

void SoundFrontEnd::onFocus() {
  if (music) music->onFocus();
  forEachPooled([](PmSound* s) { s->onFocus(); });
}

double SoundFrontEnd::set_volume(double value) {
  // Stepping up by 0.1 from 0.95 therefore ends at 1, not 1.05.
  double v = std::clamp(value, 0.0, 1.0);
  if (volumeHandler) volumeHandler(muted ? 0 : v);
  return _volume = v;
}

void SoundFrontEnd::changeVolume(double amount) {
  // Unmutes before setting the volume, so the handler hears the new level: muted at 0.5, a step of
  // 0.1 reports 0.6 rather than 0.
  muted = false;
  set_volume(_volume + amount);
}

void SoundFrontEnd::toggleMuted() {
  muted = !muted;
  // The stored volume is untouched by muting, so 0.7 is reported as 0 and then as 0.7 again on
  // unmuting.
  if (volumeHandler) volumeHandler(muted ? 0 : _volume);
}
