#pragma once
// SoundChannel: one playing voice of a Sound, handed out by Sound::play.
//
// `position` (ms) is the start time until the mixer takes the voice up (at the end of the frame in
// which it was started, so that voices started in the same step start at the same mixer position),
// then the play position within the sound; it stays where it was when the channel is stopped and
// reads the sound's length once playback has reached its natural end. The sound-complete listeners
// run once, on the main thread, from SoundMixer::frame(), when playback reaches the natural end
// (after its last loop); stop() never runs them.
#include <memory>
#include <string>
#include <vector>

#include "platform/events/EventDispatcher.h"
#include "platform/sound/SoundTransform.h"

namespace platform {

struct MixerVoice;

class SoundChannel : public EventDispatcher {
  PM_CLASS(SoundChannel)
 public:
  void construct(std::shared_ptr<MixerVoice> voice = nullptr);

  double get_position() const;
  void stop();

  double get_pitch() const;
  void set_pitch(double rate);

  SoundTransform get_soundTransform() const;
  void set_soundTransform(const SoundTransform& st);

  double get_leftPeak() const;
  double get_rightPeak() const;

  // Whether the channel is still playing or waiting to start (false once stopped or complete).
  bool isPlaying() const;

  // Called by the mixer on the main thread.
  void dispatchComplete();
  const std::shared_ptr<MixerVoice>& voice() const { return _voice; }

 private:
  std::shared_ptr<MixerVoice> _voice;
  bool _completed = false;
};

}  // namespace platform
