#pragma once
// PmSound: one sound effect or music track. It holds the loaded platform sound and, while it
// plays, one platform channel, whose volume it works out as
//   (master mute ? 0 : 1) × master volume × group volume × own volume × proximity factor.
// It loops from `loopTime`, can end at `endTime`, calls `onComplete` every time playback ends,
// pauses and resumes (also on focus loss), fades through number tweens and resets itself so that
// the sound front end's pool can hand it out again.
//
// Flags: `exists` while a sound is loaded and usable (the pool hands out sounds that do not
// exist); `active` exactly while a channel plays; `visible` is false after every reset.
//
//   state      exists active channel _paused  entered by
//   empty      no     no     none    no       construction, reset, stop/end with autoDestroy
//   loaded     yes    no     none    no       loadEmbedded, loadStream
//   playing    yes    yes    set     no       play/fadeIn with a channel, resume, a loop restart
//   paused     yes    no     none    yes      pause, onFocusLost while playing
//   stopped    yes    no     none    no       stop or end without autoDestroy and looped
//   refused    no     no     none    no       play when the mixer has no free voice
//   killed     no     no     none    no       kill (alive false too); revive makes it playable
//   destroyed  no     no     none    as was   destroy (no transform until the next reset)
//
// Times are in milliseconds, volumes are factors 0..1. Everything runs on the main thread.
//
// References: a sound holds its group (the group lists its sounds without holding them, and a
// sound that goes away leaves its group's list); the channel's completion listener and the fade
// tween reach the sound through a handle that the sound clears when it goes away, so neither keeps
// it alive. A sound that goes away while it plays stops its channel.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "core/Callback.h"
#include "pebblemint/PmBasic.h"
#include "pebblemint/PmObject.h"
#include "pebblemint/sound/PmSoundGroup.h"
#include "pebblemint/tweens/PmTween.h"
#include "platform/events/EventDispatcher.h"
#include "platform/sound/Sound.h"
#include "platform/sound/SoundChannel.h"
#include "platform/sound/SoundTransform.h"

namespace pm {
class ClassInfo;
}

// What a sound is loaded from: a platform sound, a class whose instances are platform sounds, or
// an asset id (a SOUND asset, else a MUSIC asset). Null is no source.
struct PmSoundSource {
  pm::Ref<platform::Sound> sound;
  const pm::ClassInfo* soundClass = nullptr;
  std::optional<std::string> assetId;

  PmSoundSource() = default;
  PmSoundSource(std::nullptr_t) {}
  PmSoundSource(pm::Ref<platform::Sound> s);
  PmSoundSource(const pm::ClassInfo* c) : soundClass(c) {}
  PmSoundSource(std::string id) : assetId(std::move(id)) {}
  PmSoundSource(const char* id) {
    if (id) assetId = std::string(id);
  }
  bool isNull() const { return !sound && !soundClass && !assetId; }
};

class PmSound : public PmBasic {
  PM_CLASS(PmSound)
 public:
  // Position of the sound source, for proximity.
  double x = 0;
  double y = 0;
  // The sound survives a state switch.
  bool persist = false;
  // Song name and artist from the tags of a streamed sound.
  std::optional<std::string> name;
  std::optional<std::string> artist;
  // Channel peaks divided by the effective volume, refreshed by update.
  double amplitude = 0;
  double amplitudeLeft = 0;
  double amplitudeRight = 0;
  // When playback ends or stop is called, reset instead of only stopping.
  bool autoDestroy = false;
  // Called every time playback reaches its end.
  pm::Callback<void()> onComplete;
  // The sound group; write it through set_group.
  pm::Ref<PmSoundGroup> group;
  // Restart at loopTime when playback ends.
  bool looped = false;
  double loopTime = 0;
  // Position at which playback counts as ended; null: only the natural end counts.
  std::optional<double> endTime = 0.0;
  // The fade in progress.
  pm::Ref<PmTween> fadeTween;
  pm::Ref<platform::Sound> _sound;
  pm::Ref<platform::SoundChannel> _channel;
  // Volume and pan handed to the channel; none after destroy until the next reset.
  std::optional<platform::SoundTransform> _transform = platform::SoundTransform();
  bool _paused = false;
  double _volume = 1;
  double _time = 0;
  double _length = 0;
  double _pitch = 1;
  double _volumeAdjust = 1;
  pm::Ref<PmObject> _target;
  double _radius = 0;
  bool _proximityPan = false;
  bool _alreadyPaused = false;

  void construct();
  ~PmSound() override;

  void reset();
  void destroy() override;
  void kill() override;
  // Follows the channel: position, proximity, transform, amplitudes, and the end at endTime.
  void update(double elapsed) override;

  PmSound* loadEmbedded(const PmSoundSource& source, bool looped = false, bool autoDestroy = false,
                        const pm::Callback<void()>& onComplete = nullptr);
  // Streams the sound from an http or https address: it exists at once and plays (when asked) as
  // soon as the first audio has arrived; `name` and `artist` come from the stream's tags, `length`
  // is the whole length once all of it has arrived. A stream that fails (a trace line gives the
  // reason) resets the sound: it stops and no longer exists. Not used by the program.
  PmSound* loadStream(const std::string& url, bool looped = false, bool autoDestroy = false,
                      const pm::Callback<void()>& onComplete = nullptr);
  // Volume (and, with pan, the pan) follows the distance to the target: full at the target,
  // silent at `radius` and beyond. A radius of 0 or less means no attenuation.
  PmSound* proximity(double x, double y, const pm::Ref<PmObject>& targetObject, double radius,
                     bool pan = true);
  PmSound* play(bool forceRestart = false, double startTime = 0,
                std::optional<double> endTime = std::nullopt);
  PmSound* resume();
  PmSound* pause();
  PmSound* stop();
  PmSound* fadeOut(double duration = 1, double to = 0,
                   const pm::Callback<void(PmTween*)>& onComplete = nullptr);
  PmSound* fadeIn(double duration = 1, double from = 0, double to = 1,
                  const pm::Callback<void(PmTween*)>& onComplete = nullptr);
  double getActualVolume() const { return _volume * _volumeAdjust; }
  void setPosition(double x = 0, double y = 0);
  // Writes the effective volume into the transform and hands it to the channel.
  void updateTransform();
  void onFocus();
  void onFocusLost();
  std::string toString() override;

  // Stops the channel (and with destroySound resets the whole sound); rewinds with resetPosition.
  // Public: game code stops music through it.
  void cleanup(bool destroySound, bool resetPosition = true);

  double get_volume() const { return _volume; }
  // Stores the value clamped to 0..1 and refreshes the transform; returns the value passed in.
  double set_volume(double value);
  double get_pitch() const { return _pitch; }
  double set_pitch(double value);
  double get_pan() const { return _transform ? _transform->pan : 0; }
  // Stored in the transform only; the channel receives it at the next refresh.
  double set_pan(double value);
  double get_time() const { return _time; }
  double set_time(double value);
  double get_length() const { return _length; }
  bool get_playing() const { return _channel != nullptr; }
  pm::Ref<PmSoundGroup> get_group() const { return group; }
  pm::Ref<PmSoundGroup> set_group(const pm::Ref<PmSoundGroup>& value);

  // The effective volume: master mute and volume, group volume, own volume, proximity.
  double effectiveVolume() const;

  // The platform sound of an asset id: a SOUND asset, else a MUSIC asset, from the library's cache;
  // null for any other id.
  static pm::Ref<platform::Sound> soundForAssetId(const std::string& id);

  // Internal steps, public for the front end and the tests.
  PmSound* init(bool looped = false, bool autoDestroy = false,
                const pm::Callback<void()>& onComplete = nullptr);
  void startSound(double startTime);
  // End of playback: the channel's completion, or update at endTime (event null).
  void stopped(platform::Event* event = nullptr);
  void gotID3(platform::Event* event = nullptr);
  // A stream that failed (the platform sound's IO_ERROR): the sound resets.
  void streamFailed(platform::Event* event = nullptr);
  void volumeTween(double volume);

 private:
  // Reaches this sound while it lives (null afterwards); held by listeners and fade tweens.
  std::shared_ptr<PmSound*> _handle = std::make_shared<PmSound*>(this);
  platform::ListenerToken _completeListener;
  platform::ListenerToken _id3Listener;
  // A platform sound this sound streams (made by loadStream), and its stream's listeners.
  bool _streaming = false;
  platform::ListenerToken _streamErrorListener;
  platform::ListenerToken _streamCompleteListener;
  void releaseChannel();
  void releaseSound();
  PmSound* startFade(double from, double to, double duration, const pm::Callback<void(PmTween*)>& onComplete);
};
