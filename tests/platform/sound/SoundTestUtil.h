#pragma once
// Helpers for the sound tests: WAV files built in memory and constant-valued sounds.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/sound/PcmBuffer.h"
#include "platform/sound/Sound.h"

namespace soundtest {

inline void put(std::vector<uint8_t>& b, uint32_t v, int n) {
  for (int i = 0; i < n; ++i) b.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

// A 16-bit PCM WAV file of `frames` frames, every sample `value`.
inline std::vector<uint8_t> wavBytes(int rate, int channels, int frames, int16_t value = 1000) {
  std::vector<uint8_t> b;
  const uint32_t data = static_cast<uint32_t>(frames * channels * 2);
  b.insert(b.end(), {'R', 'I', 'F', 'F'});
  put(b, 36 + data, 4);
  b.insert(b.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
  put(b, 16, 4);
  put(b, 1, 2);
  put(b, static_cast<uint32_t>(channels), 2);
  put(b, static_cast<uint32_t>(rate), 4);
  put(b, static_cast<uint32_t>(rate * channels * 2), 4);
  put(b, static_cast<uint32_t>(channels * 2), 2);
  put(b, 16, 2);
  b.insert(b.end(), {'d', 'a', 't', 'a'});
  put(b, data, 4);
  for (int i = 0; i < frames * channels; ++i) put(b, static_cast<uint16_t>(value), 2);
  return b;
}

// A sound of `frames` frames whose every sample is `value` (both channels).
inline pm::Ref<platform::Sound> constantSound(size_t frames, float value = 0.5f) {
  auto pcm = std::make_shared<platform::PcmBuffer>();
  pcm->samples.assign(frames * 2, platform::PcmBuffer::fromFloat(value));
  return pm::make<platform::Sound>(std::shared_ptr<const platform::PcmBuffer>(pcm));
}

}  // namespace soundtest
