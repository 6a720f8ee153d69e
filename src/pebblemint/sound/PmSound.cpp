/*
 * Plays one sound, embedded or streamed, through a platform channel, with looping, fades, pause
 * and volume that falls with distance. Loading resets the object and ends in init; play then calls
 * startSound, which opens a channel, and update follows its position until the channel completes
 * or endTime is reached, when stopped loops or cleans up. _channel is set only while sound is
 * playing, and many methods test it for that. Listeners and fades hold the shared _handle rather
 * than this, so a late event after destruction finds null and does nothing.
 */
#include "pebblemint/sound/PmSound.h"

#include <algorithm>

#include "core/ClassInfo.h"
#include "core/Property.h"
#include "pebblemint/PmG.h"
#include "pebblemint/PmObject.h"
#include "pebblemint/math/PmPoint.h"
#include "pebblemint/sound/PmSoundGroup.h"
#include "pebblemint/system/frontEnds/SoundFrontEnd.h"
#include "pebblemint/tweens/PmTween.h"
#include "pebblemint/util/LabelValuePair.h"
#include "pebblemint/util/PmStringUtil.h"
#include "platform/assets/Assets.h"
#include "platform/events/Event.h"
#include "platform/events/IOErrorEvent.h"
#include "platform/sound/Sound.h"
#include "platform/sound/SoundChannel.h"

PM_CLASS_DEF(PmSound, PmBasic, "pebblemint.sound.PmSound", PM_FIELD(x), PM_FIELD(y), PM_FIELD(persist),
             PM_FIELD(amplitude), PM_FIELD(amplitudeLeft), PM_FIELD(amplitudeRight), PM_FIELD(autoDestroy),
             PM_PROP(pan, get_pan, set_pan), PM_PROP_RO(playing, get_playing),
             PM_PROP(volume, get_volume, set_volume), PM_PROP(pitch, get_pitch, set_pitch),
             PM_PROP(time, get_time, set_time), PM_PROP_RO(length, get_length),
             PM_PROP(group, get_group, set_group), PM_FIELD(looped), PM_FIELD(loopTime))

PmSoundSource::PmSoundSource(pm::Ref<platform::Sound> s) : sound(std::move(s)) {}

namespace {

double clamp01(double v) {
  return v < 0 ? 0 : (v > 1 ? 1 : v);
}

}  // namespace

void PmSound::construct() {
  PmBasic::construct();
  _alreadyPaused = false;
  _volumeAdjust = 1;
  _pitch = 1;
  _length = 0;
  _time = 0;
  loopTime = 0;
  // reset also calls destroy, so a new sound begins in the same empty state as a recycled one,
  // with exists false until something is loaded.
  reset();
}

pm::Ref<platform::Sound> PmSound::soundForAssetId(const std::string& id) {
  // An asset may be registered as either a sound or music, so both types are tried. An unknown id
  // gives null.
  if (platform::Assets::exists(id, platform::AssetType::SOUND) ||
      platform::Assets::exists(id, platform::AssetType::MUSIC))
    return platform::Assets::getSound(id, true);
  return nullptr;
}

void PmSound::reset() {
  auto guard = pm::self(this);
  // destroy comes first because it drops the transform and the listeners. The fields below are
  // then set for the next use, including a fresh transform.
  destroy();
  _paused = false;
  looped = false;
  x = 0;
  y = 0;
  _time = 0;
  _volume = 1;
  _volumeAdjust = 1;
  loopTime = 0;
  endTime = 0.0;
  _target = nullptr;
  _proximityPan = false;
  _radius = 0;
  set_visible(false);
  autoDestroy = false;
  amplitude = 0;
  amplitudeLeft = 0;
  amplitudeRight = 0;
  if (!_transform) _transform = platform::SoundTransform();
  _transform->pan = 0;
}

void PmSound::destroy() {
  auto guard = pm::self(this);
  _transform.reset();
  set_exists(false);
  set_active(false);
  _target = nullptr;
  name.reset();
  artist.reset();
  // The channel is stopped before the sound that feeds it is let go.
  releaseChannel();
  releaseSound();
  onComplete = nullptr;
  PmBasic::destroy();
}

// Clearing the handle first disarms callbacks that still hold it. The group's list holds plain
// pointers, so this sound must be taken out or the list would point to freed memory.
PmSound::~PmSound() {
  *_handle = nullptr;
  releaseChannel();
  releaseSound();
  if (group) {
    auto& list = group->sounds;
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
  }
}

// Stops the channel without its completion.
void PmSound::releaseChannel() {
  if (!_channel) return;
  // The member is cleared before the platform is called, so code that runs during the stop already
  // sees a sound that is not playing. The listener goes before stop, so stopping cannot pass for a
  // natural end.
  pm::Ref<platform::SoundChannel> channel = _channel;
  _channel = nullptr;
  channel->removeEventListener(platform::Event::SOUND_COMPLETE, _completeListener);
  _completeListener = {};
  channel->stop();
}

void PmSound::releaseSound() {
  if (!_sound) return;
  pm::Ref<platform::Sound> sound = _sound;
  // As with the channel, the field is emptied first and the local reference keeps the sound alive
  // until its listeners are removed.
  _sound = nullptr;
  if (_id3Listener) sound->removeEventListener(platform::Event::ID3, _id3Listener);
  _id3Listener = {};
  if (_streaming) {
    // The stream stops: its fetch ends and frees what it holds.
    sound->removeEventListener(platform::IOErrorEvent::IO_ERROR, _streamErrorListener);
    sound->removeEventListener(platform::Event::COMPLETE, _streamCompleteListener);
    _streamErrorListener = _streamCompleteListener = {};
    _streaming = false;
    sound->close();
  }
}

void PmSound::kill() {
  PmBasic::kill();
  // Stops and rewinds but keeps the loaded audio, so the sound can be used again without loading.
  cleanup(false, true);
}

void PmSound::update(double) {
  if (!_channel) return;
  auto guard = pm::self(this);
  _time = _channel->get_position();
  double factor = 1;
  // A radius of 0 or less has no distance to scale by: no proximity attenuation, no proximity pan.
  if (_target && _radius > 0) {
    PmPoint* targetPosition = _target->getPosition();
    // Volume falls in a straight line with distance. At distance 50 and radius 200 the factor is
    // 0.25, so the volume is multiplied by 0.75; at the radius and beyond it is 0.
    factor = targetPosition->distanceTo(PmPoint::weak(x, y)) / _radius;
    // getPosition hands over a point that has to be released here, while the weak point is
    // consumed by distanceTo.
    targetPosition->put();
    factor = 1 - clamp01(factor);
    if (_proximityPan && _transform) {
      // A sound to the left of the target gets a negative pan: x 100, target 200 and radius 200
      // give -0.5.
      double d = (x - _target->x) / _radius;
      _transform->pan = std::clamp(d, -1.0, 1.0);
    }
  }
  _volumeAdjust = factor;
  updateTransform();
  double effective = _transform ? _transform->volume : 0;
  // Dividing by the volume makes the amplitude independent of it: a peak of 0.3 at volume 0.5
  // counts as 0.6. Silence takes the other branch, which avoids dividing by 0.
  if (effective > 0 && _channel) {
    amplitudeLeft = _channel->get_leftPeak() / effective;
    amplitudeRight = _channel->get_rightPeak() / effective;
    amplitude = (amplitudeLeft + amplitudeRight) * 0.5;
  } else {
    amplitudeLeft = amplitudeRight = amplitude = 0;
  }
  // Reaching endTime is treated like the channel's own completion. An unset endTime lets the sound
  // run to its end.
  if (endTime && _time >= *endTime) stopped(nullptr);
}

PmSound* PmSound::loadEmbedded(const PmSoundSource& source, bool isLooped, bool isAutoDestroy,
                               const pm::Callback<void()>& complete) {
  auto guard = pm::self(this);
  cleanup(true);
  // No source: the sound stays reset, so a pooled sound handed out for a missing sound never
  // plays its old audio.
  if (source.isNull()) return this;
  // The first source present wins: a ready sound, then a class, then an asset id. If it yields no
  // sound, init still runs with length 0 and a later play opens no channel.
  if (source.sound) {
    _sound = source.sound;
  } else if (source.soundClass) {
    _sound = pm::dynamicRef<platform::Sound>(source.soundClass->createInstance());
  } else if (source.assetId) {
    _sound = soundForAssetId(*source.assetId);
  }
  return init(isLooped, isAutoDestroy, complete);
}

PmSound* PmSound::loadStream(const std::string& url, bool isLooped, bool isAutoDestroy,
                             const pm::Callback<void()>& complete) {
  auto guard = pm::self(this);
  cleanup(true);
  _sound = pm::make<platform::Sound>();
  std::shared_ptr<PmSound*> handle = _handle;
  // The listeners are attached before load starts, so no event from the load can be missed.
  _id3Listener = _sound->addEventListener(platform::Event::ID3, [handle](platform::Event& e) {
    if (*handle) (*handle)->gotID3(&e);
  });
  _streaming = true;
  _streamErrorListener = _sound->addEventListener(platform::IOErrorEvent::IO_ERROR, [handle](platform::Event& e) {
    if (*handle) (*handle)->streamFailed(&e);
  });
  // The length is known once all of the stream has arrived.
  _streamCompleteListener = _sound->addEventListener(platform::Event::COMPLETE, [handle](platform::Event&) {
    if (*handle && (*handle)->_sound) (*handle)->_length = (*handle)->_sound->get_length();
  });
  _sound->load(platform::net::URLRequest(url));
  return init(isLooped, isAutoDestroy, complete);
}

PmSound* PmSound::init(bool isLooped, bool isAutoDestroy, const pm::Callback<void()>& complete) {
  looped = isLooped;
  autoDestroy = isAutoDestroy;
  updateTransform();
  // Loading began with a reset that set exists to false; play refuses to run until it is true
  // again.
  set_exists(true);
  onComplete = complete;
  _length = _sound ? _sound->get_length() : 0;
  endTime = _length;
  return this;
}

PmSound* PmSound::proximity(double px, double py, const pm::Ref<PmObject>& targetObject, double radius,
                            bool pan) {
  setPosition(px, py);
  _target = targetObject;
  _radius = radius;
  _proximityPan = pan;
  return this;
}

PmSound* PmSound::play(bool forceRestart, double startTime, std::optional<double> end) {
  if (!exists) return this;
  auto guard = pm::self(this);
  // A forced restart clears the paused state too, so startTime is used. Without force, a playing
  // sound is left alone, and a paused one continues from its saved time and ignores startTime.
  if (forceRestart)
    cleanup(false, true);
  else if (_channel)
    return this;
  if (_paused)
    startSound(_time);
  else
    startSound(startTime);
  endTime = end;
  return this;
}

void PmSound::startSound(double startTime) {
  if (!_sound) return;
  _time = startTime;
  _paused = false;
  // The platform is asked for no repeats, because looping is done in stopped, where onComplete can
  // run after each pass.
  _channel = _sound->play(_time, 0, _transform ? &*_transform : nullptr);
  if (_channel) {
    // Each start opens a new channel, so the stored pitch has to be applied again.
    _channel->set_pitch(_pitch);
    std::shared_ptr<PmSound*> handle = _handle;
    _completeListener =
        _channel->addEventListener(platform::Event::SOUND_COMPLETE, [handle](platform::Event& e) {
          if (*handle) (*handle)->stopped(&e);
        });
    set_active(true);
  } else {
    // No channel was granted, so the sound is marked as not existing instead of looking as if it
    // played.
    set_exists(false);
    set_active(false);
  }
}

PmSound* PmSound::resume() {
  if (_paused) startSound(_time);
  return this;
}

PmSound* PmSound::pause() {
  if (!_channel) return this;
  // The position must be read before cleanup, which drops the channel. cleanup gets false for
  // resetPosition so that _time and _paused survive for resume.
  _time = _channel->get_position();
  _paused = true;
  cleanup(false, false);
  return this;
}

PmSound* PmSound::stop() {
  cleanup(autoDestroy, true);
  return this;
}

void PmSound::cleanup(bool destroySound, bool resetPosition) {
  auto guard = pm::self(this);
  // A full reset already releases the channel and clears the position, so the lighter steps below
  // are skipped.
  if (destroySound) {
    reset();
    return;
  }
  releaseChannel();
  set_active(false);
  if (resetPosition) {
    _time = 0;
    _paused = false;
  }
}

void PmSound::stopped(platform::Event*) {
  auto guard = pm::self(this);
  if (onComplete) {
    // The callback is called through a copy, because it may load or destroy this sound and so
    // replace onComplete while it runs.
    auto complete = onComplete;
    complete();
  }
  if (looped) {
    // The old channel must go first, or play would see it and return without starting. The next
    // pass begins at loopTime and keeps the same endTime.
    cleanup(false, true);
    play(false, loopTime, endTime);
  } else {
    cleanup(autoDestroy, true);
  }
}

void PmSound::gotID3(platform::Event*) {
  if (!_sound) return;
  auto guard = pm::self(this);
  name = _sound->id3().songName;
  artist = _sound->id3().artist;
  // The tags are wanted once, so the listener is removed after the first event.
  _sound->removeEventListener(platform::Event::ID3, _id3Listener);
  _id3Listener = {};
}

void PmSound::streamFailed(platform::Event*) {
  // The platform has traced the reason; the sound stops and is free for the pool.
  cleanup(true);
}

PmSound* PmSound::fadeOut(double duration, double to, const pm::Callback<void(PmTween*)>& complete) {
  return startFade(_volume, to, duration, complete);
}

PmSound* PmSound::fadeIn(double duration, double from, double to,
                         const pm::Callback<void(PmTween*)>& complete) {
  auto guard = pm::self(this);
  // A sound that is already playing is not restarted; only its volume is faded.
  if (!_channel) play();
  return startFade(from, to, duration, complete);
}

PmSound* PmSound::startFade(double from, double to, double duration,
                            const pm::Callback<void(PmTween*)>& complete) {
  auto guard = pm::self(this);
  // Only one fade may run at a time, or two tweens would both write the volume.
  if (fadeTween) fadeTween->cancel();
  std::shared_ptr<PmSound*> handle = _handle;
  fadeTween = PmTween::num(from, to, duration, PmTweenOptions{nullptr, complete}, [handle](double v) {
    if (*handle) (*handle)->volumeTween(v);
  });
  return this;
}

void PmSound::volumeTween(double value) {
  set_volume(value);
}

void PmSound::setPosition(double px, double py) {
  x = px;
  y = py;
}

// Multiplies the factors that apply. Global volume 0.5, group 0.8, own volume 0.5 and distance
// factor 0.75 give 0.15. Muting makes the whole product 0, and a missing group or front end simply
// adds no factor.
double PmSound::effectiveVolume() const {
  SoundFrontEnd* front = PmG::sound.get();
  double v = front && front->muted ? 0 : 1;
  if (front) v *= front->get_volume();
  if (group) v *= group->get_volume();
  return v * _volume * _volumeAdjust;
}

void PmSound::updateTransform() {
  if (!_transform) return;
  _transform->volume = effectiveVolume();
  // The transform is sent to the channel again after each change of volume.
  if (_channel) _channel->set_soundTransform(*_transform);
}

void PmSound::onFocus() {
  if (!_alreadyPaused) resume();
}

void PmSound::onFocusLost() {
  // Remembers whether the sound was paused before focus was lost, so that onFocus does not wake
  // one that was paused on purpose. A sound that was not playing stays silent, since resume acts
  // only on paused ones.
  _alreadyPaused = _paused;
  pause();
}

double PmSound::set_volume(double value) {
  // The stored volume is held between 0 and 1, but the caller gets back the value it passed: 1.5
  // is stored as 1 and returned as 1.5.
  _volume = clamp01(value);
  updateTransform();
  return value;
}

double PmSound::set_pitch(double value) {
  if (_channel) _channel->set_pitch(value);
  return _pitch = value;
}

double PmSound::set_pan(double value) {
  // Only the transform changes here; a playing channel receives it at the next updateTransform.
  // With proximity pan on, update overwrites this value.
  if (_transform) _transform->pan = value;
  return value;
}

double PmSound::set_time(double value) {
  auto guard = pm::self(this);
  // A playing sound is moved by closing its channel and opening another at the new time. Otherwise
  // the time is only stored, and a paused sound resumes from it.
  if (_channel) {
    cleanup(false, true);
    startSound(value);
  }
  return _time = value;
}

pm::Ref<PmSoundGroup> PmSound::set_group(const pm::Ref<PmSoundGroup>& value) {
  if (value == group) return value;
  auto guard = pm::self(this);
  pm::Ref<PmSoundGroup> old = group;
  // group is changed before remove and add are called, so a nested call with the same group ends
  // at the equality test. The volume is then recomputed because the group's volume is one of its
  // factors.
  group = value;
  if (old) old->remove(this);
  if (value) value->add(this);
  updateTransform();
  return value;
}

std::string PmSound::toString() {
  return PmStringUtil::getDebugString(
      {LabelValuePair::weak("playing", _channel != nullptr), LabelValuePair::weak("time", _time),
       LabelValuePair::weak("length", _length), LabelValuePair::weak("volume", _volume)});
}
