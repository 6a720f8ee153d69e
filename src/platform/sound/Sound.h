#pragma once
// Sound: decoded audio that can be played on any number of channels at once.
//
// Sounds come from the asset library (Ogg Vorbis or WAV files) or from the bytes of a compressed
// audio file (loadCompressedDataFromByteArray). Listeners of Event::ID3 are accepted; no tags
// are read, so it never fires. Playing needs a free voice of the mixer: when every
// voice is busy, play returns null.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/events/EventDispatcher.h"
#include "platform/sound/PcmBuffer.h"
#include "platform/sound/SoundChannel.h"
#include "platform/sound/SoundTransform.h"

namespace platform {

struct ID3Info {
  std::string songName;
  std::string artist;
};

class Sound : public EventDispatcher {
  PM_CLASS(Sound)
 public:
  void construct(std::shared_ptr<const PcmBuffer> pcm = nullptr);

  // Replaces the audio by the first `length` bytes of `bytes` (one whole Ogg Vorbis or WAV file).
  // Bytes that cannot be decoded leave the sound empty (length 0) and write a trace line.
  void loadCompressedDataFromByteArray(const std::vector<uint8_t>& bytes, uint32_t length);

  // Length in milliseconds.
  double get_length() const { return _pcm ? _pcm->lengthMs() : 0.0; }

  // Starts a new channel at `startTime` ms (clamped to 0 .. length). `loops` extra plays follow the
  // first, each from the beginning of the sound. Null when every mixer voice is busy.
  pm::Ref<SoundChannel> play(double startTime = 0, int loops = 0, const SoundTransform* st = nullptr);

  const ID3Info& id3() const { return _id3; }
  const std::shared_ptr<const PcmBuffer>& pcm() const { return _pcm; }

 private:
  std::shared_ptr<const PcmBuffer> _pcm;
  ID3Info _id3;
};

}  // namespace platform
