#include "platform/sound/Sound.h"

#include <algorithm>

#include "core/Trace.h"
#include "platform/sound/SoundMixer.h"

namespace platform {

PM_CLASS_DEF(Sound, EventDispatcher, "platform.sound.Sound")

void Sound::construct(std::shared_ptr<const PcmBuffer> pcm) {
  EventDispatcher::construct();
  _pcm = std::move(pcm);
}

void Sound::loadCompressedDataFromByteArray(const std::vector<uint8_t>& bytes, uint32_t length) {
  const size_t n = std::min<size_t>(bytes.size(), length);
  std::string error;
  _pcm = PcmBuffer::decode(bytes.data(), n, &error);
  if (!_pcm) PM_TRACE("Sound: cannot decode compressed audio (" + error + ")");
}

pm::Ref<SoundChannel> Sound::play(double startTime, int loops, const SoundTransform* st) {
  SoundTransform t = st ? *st : SoundTransform();
  return SoundMixer::instance().start(_pcm, startTime, loops, t.volume, t.pan);
}

}  // namespace platform
