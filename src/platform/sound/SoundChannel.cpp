/*
 * Gives the main thread a handle on one mixer voice: each getter and setter reads or writes the
 * shared MixerVoice under the mixer's lock, and changes are heard from the next block mixed. A
 * channel without a voice answers with neutral values and ignores changes.
 */
#include "platform/sound/SoundChannel.h"

#include <algorithm>
#include <cmath>

#include "platform/sound/SoundMixer.h"

namespace platform {

PM_CLASS_DEF(SoundChannel, EventDispatcher, "platform.sound.SoundChannel")

void SoundChannel::construct(std::shared_ptr<MixerVoice> voice) {
  EventDispatcher::construct();
  _voice = std::move(voice);
}

double SoundChannel::get_position() const {
  if (!_voice) return 0;
  std::lock_guard<std::mutex> g(SoundMixer::instance().lock());
  if (_voice->state == MixerVoice::State::Pending) return _voice->startMs;
  // Frames to milliseconds: frame 66150 at 44100 a second is 1500 ms.
  return _voice->pos * 1000.0 / PcmBuffer::RATE;
}

void SoundChannel::stop() {
  if (!_voice) return;
  // The mixer's map may hold the last reference to this channel, and the mixer's stop() erases it
  // while still using this channel's _voice.
  auto guard = pm::self(this);
  SoundMixer::instance().stop(_voice);
}

double SoundChannel::get_pitch() const {
  if (!_voice) return 1;
  std::lock_guard<std::mutex> g(SoundMixer::instance().lock());
  return _voice->pitch;
}

void SoundChannel::set_pitch(double rate) {
  if (!_voice) return;
  // std::clamp would let NaN through, and the play position would become NaN with it. A rate of 0
  // is allowed and holds the voice on its frame.
  if (std::isnan(rate)) rate = 1;
  rate = std::clamp(rate, 0.0, 16.0);
  std::lock_guard<std::mutex> g(SoundMixer::instance().lock());
  _voice->pitch = rate;
}

SoundTransform SoundChannel::get_soundTransform() const {
  if (!_voice) return {};
  std::lock_guard<std::mutex> g(SoundMixer::instance().lock());
  return SoundTransform(_voice->volume, _voice->pan);
}

void SoundChannel::set_soundTransform(const SoundTransform& st) {
  if (!_voice) return;
  std::lock_guard<std::mutex> g(SoundMixer::instance().lock());
  // Stored as given; the limits are applied while mixing, so the getter returns what was set.
  _voice->volume = st.volume;
  _voice->pan = st.pan;
}

double SoundChannel::get_leftPeak() const {
  if (!_voice) return 0;
  std::lock_guard<std::mutex> g(SoundMixer::instance().lock());
  return _voice->leftPeak;
}

double SoundChannel::get_rightPeak() const {
  if (!_voice) return 0;
  std::lock_guard<std::mutex> g(SoundMixer::instance().lock());
  return _voice->rightPeak;
}

bool SoundChannel::isPlaying() const {
  if (!_voice) return false;
  std::lock_guard<std::mutex> g(SoundMixer::instance().lock());
  return _voice->state == MixerVoice::State::Pending || _voice->state == MixerVoice::State::Playing;
}

void SoundChannel::dispatchComplete() {
  if (_completed) return;
  _completed = true;
  auto guard = pm::self(this);
  Event e(Event::SOUND_COMPLETE);
  dispatchEvent(e);
}

}  // namespace platform
