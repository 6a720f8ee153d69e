#pragma once
// WavFile: the bytes of a 16-bit PCM WAV file (a RIFF header, a 16-byte fmt chunk, then the data
// chunk), as the mixer's recording, the content tools and the tests write them; the reader is
// PcmBuffer's (and AudioStreamReader's, for streamed sounds). Header-only, on the C++ library
// alone, so that the content tools write their sounds with it without linking the platform layer.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace platform {

class WavFile {
 public:
  // The header's size: the samples start here.
  static constexpr size_t HEADER_BYTES = 44;

  // The header of `frames` frames of `channels` 16-bit samples at `rate` frames a second.
  static std::vector<uint8_t> header(int rate, int channels, uint32_t frames) {
    std::vector<uint8_t> out;
    out.reserve(HEADER_BYTES);
    const uint32_t blockAlign = static_cast<uint32_t>(channels) * 2;
    const uint32_t dataBytes = frames * blockAlign;
    tag(out, "RIFF"), put(out, 36 + dataBytes, 4), tag(out, "WAVE");
    tag(out, "fmt "), put(out, 16, 4), put(out, 1, 2);  // PCM
    put(out, static_cast<uint32_t>(channels), 2), put(out, static_cast<uint32_t>(rate), 4);
    put(out, static_cast<uint32_t>(rate) * blockAlign, 4), put(out, blockAlign, 2), put(out, 16, 2);
    tag(out, "data"), put(out, dataBytes, 4);
    return out;
  }

  // A whole file: the header, then `samples` (interleaved, whole frames) little-endian.
  static std::vector<uint8_t> encode(const std::vector<int16_t>& samples, int rate, int channels) {
    std::vector<uint8_t> out = header(rate, channels, static_cast<uint32_t>(samples.size() / size_t(channels)));
    out.reserve(out.size() + samples.size() * 2);
    for (int16_t s : samples) put(out, static_cast<uint16_t>(s), 2);
    return out;
  }

 private:
  static void put(std::vector<uint8_t>& out, uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
  }
  static void tag(std::vector<uint8_t>& out, const char* t) { out.insert(out.end(), t, t + 4); }
};

}  // namespace platform
