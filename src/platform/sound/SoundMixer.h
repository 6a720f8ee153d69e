#pragma once
// SoundMixer: our own mixer. Every channel is a voice; the mixer sums the voices into 44.1 kHz
// float stereo with each voice's volume (clamped to 0..1) and pan (left gain 1 − pan for pan > 0,
// right gain 1 + pan for pan < 0), then clamps the sum to −1..1. A mono voice plays its one
// sample on both sides. A voice of a streamed buffer decodes its frames as it reaches them (its
// own PcmStream, under the lock, on whichever thread mixes). A voice of a sound streamed from an
// address (StreamedPcm) plays the frames that have arrived; when it reaches the last of them
// before the stream has ended it waits, silent, at that position, and goes on once more arrive.
//
// Two clocks:
// - Fixed clock (the default, and every headless run): nothing plays on a device; each call of
//   frame() mixes exactly one 1/60 s step (735 frames), optionally into a WAV file, so positions
//   and completion events are the same on every run.
// - Device: after openDevice(), SDL's audio thread pulls mixed frames as the device needs them.
//
// frame() is called once per frame on the main thread by the application's loop (after the
// enter-frame handlers). It first hands the streams' results to their sounds (Sound::deliverStreams,
// which dispatches their events), then takes up the voices started since the last call, all at the same mixer
// position; on the fixed clock it mixes one step; then it runs the sound-complete listeners of
// the channels that reached their natural end. This is the only place where they run.
#include <SDL.h>

#include <cstdint>
#include <cstdio>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include "core/Ref.h"
#include "platform/sound/PcmBuffer.h"
#include "platform/sound/PcmStream.h"
#include "platform/sound/StreamedPcm.h"

namespace platform {

class SoundChannel;

// One voice; every field is guarded by the mixer's lock.
struct MixerVoice {
  enum class State { Pending, Playing, Finished, Stopped };
  std::shared_ptr<const PcmBuffer> pcm;
  // The voice's own decoding of a streamed buffer (null for a decoded one).
  std::shared_ptr<PcmStream> stream;
  // The audio of a sound streamed from an address (null otherwise; `pcm` is then null).
  std::shared_ptr<StreamedPcm> feed;
  double pos = 0;        // play position in frames within the current loop
  double startMs = 0;    // position reported while pending
  int loopsLeft = 0;
  double volume = 1;
  double pan = 0;
  double pitch = 1;
  State state = State::Pending;
  float leftPeak = 0, rightPeak = 0;
};

class SoundMixer {
 public:
  static constexpr int MAX_VOICES = 64;
  static constexpr int FRAMES_PER_STEP = PcmBuffer::RATE / 60;  // 735

  static SoundMixer& instance();

  // Opens the default audio device (SDL's audio subsystem must be available). Returns false and
  // stays on the fixed clock when no device can be opened.
  bool openDevice();
  void closeDevice();
  bool deviceOpen() const { return _device != 0; }

  // Once per frame on the main thread (see above).
  void frame();

  // Fixed clock only: also write the mixed output to a 16-bit stereo WAV file (closed by
  // stopRecording, or when the mixer is reset).
  bool startRecording(const std::string& path);
  void stopRecording();

  // Stops every voice without completion events and goes back to the fixed clock (tests, exit).
  void reset();

  // Total frames mixed so far (fixed clock and device).
  int64_t mixedFrames() const;
  int voicesInUse() const;

  // Used by Sound and SoundChannel.
  pm::Ref<SoundChannel> start(std::shared_ptr<const PcmBuffer> pcm, double startMs, int loops, double volume,
                              double pan);
  pm::Ref<SoundChannel> start(std::shared_ptr<StreamedPcm> feed, double startMs, int loops, double volume, double pan);
  void stop(const std::shared_ptr<MixerVoice>& v);
  std::mutex& lock() const { return _mutex; }

  // Mixes `frames` frames into `out` (interleaved stereo); the lock must not be held.
  void mix(float* out, int frames);

 private:
  SoundMixer() = default;
  ~SoundMixer();
  static void SDLCALL audioCallback(void* self, Uint8* stream, int len);
  void mixLocked(float* out, int frames);
  pm::Ref<SoundChannel> startVoice(std::shared_ptr<MixerVoice> v, int loops, double volume, double pan);
  void writeRecording(const float* data, int frames);

  mutable std::mutex _mutex;
  std::vector<std::shared_ptr<MixerVoice>> _pending;   // guarded
  std::vector<std::shared_ptr<MixerVoice>> _active;    // guarded
  std::vector<std::shared_ptr<MixerVoice>> _finished;  // guarded: reached the end, not yet reported
  int64_t _mixed = 0;                                  // guarded
  // Main thread only: the channel object of every voice that may still complete.
  std::unordered_map<MixerVoice*, pm::Ref<SoundChannel>> _channels;
  SDL_AudioDeviceID _device = 0;
  bool _audioInit = false;
  std::vector<float> _step;
  FILE* _record = nullptr;
  uint32_t _recordFrames = 0;
};

}  // namespace platform
