#pragma once
// Helpers for the sound tests: WAV files built in memory and constant-valued sounds.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/sound/PcmBuffer.h"
#include "platform/sound/Sound.h"
#include "platform/sound/WavFile.h"

namespace soundtest {

inline void put(std::vector<uint8_t>& b, uint32_t v, int n) {
  for (int i = 0; i < n; ++i) b.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

// A 16-bit PCM WAV file of `frames` frames, every sample `value`.
inline std::vector<uint8_t> wavBytes(int rate, int channels, int frames, int16_t value = 1000) {
  return platform::WavFile::encode(std::vector<int16_t>(size_t(frames) * size_t(channels), value), rate, channels);
}

// An Ogg Vorbis file whose identification header is changed to claim `rate` (the first page's
// checksum recomputed, so the stream still opens).
inline std::vector<uint8_t> oggClaimingRate(std::vector<uint8_t> ogg, uint32_t rate) {
  if (ogg.size() < 27 || ogg[0] != 'O') return ogg;
  const size_t segments = ogg[26];
  size_t bodyLen = 0;
  for (size_t i = 0; i < segments; ++i) bodyLen += ogg[27 + i];
  const size_t body = 27 + segments;
  // Packet type 1, "vorbis", version (4 bytes), channels (1 byte), then the rate.
  for (int i = 0; i < 4; ++i) ogg[body + 12 + size_t(i)] = static_cast<uint8_t>(rate >> (8 * i));
  for (int i = 22; i < 26; ++i) ogg[size_t(i)] = 0;
  uint32_t crc = 0;
  for (size_t i = 0; i < body + bodyLen; ++i) {
    crc ^= static_cast<uint32_t>(ogg[i]) << 24;
    for (int k = 0; k < 8; ++k) crc = (crc & 0x80000000u) ? (crc << 1) ^ 0x04C11DB7u : crc << 1;
  }
  for (int i = 0; i < 4; ++i) ogg[22 + size_t(i)] = static_cast<uint8_t>(crc >> (8 * i));
  return ogg;
}

// A sound of `frames` frames whose every sample is `value` (both channels).
inline pm::Ref<platform::Sound> constantSound(size_t frames, float value = 0.5f) {
  auto pcm = std::make_shared<platform::PcmBuffer>();
  pcm->samples.assign(frames * 2, platform::PcmBuffer::fromFloat(value));
  return pm::make<platform::Sound>(std::shared_ptr<const platform::PcmBuffer>(pcm));
}

}  // namespace soundtest
