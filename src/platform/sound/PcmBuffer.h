#pragma once
// PcmBuffer: decoded audio as the mixer plays it: interleaved 32-bit float stereo frames at
// PcmBuffer::RATE. Immutable once decoded and shared by every channel that plays it.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace platform {

class PcmBuffer {
 public:
  static constexpr int RATE = 44100;
  static constexpr int CHANNELS = 2;

  std::vector<float> samples;  // left, right, left, right...

  size_t frames() const { return samples.size() / CHANNELS; }
  // Length in milliseconds.
  double lengthMs() const { return static_cast<double>(frames()) * 1000.0 / RATE; }

  // Decodes one whole Ogg Vorbis or WAV file held in memory (the kind is told by its first bytes).
  // Returns null and sets `error` when the bytes are neither or cannot be decoded.
  static std::shared_ptr<const PcmBuffer> decode(const uint8_t* data, size_t size, std::string* error = nullptr);
};

}  // namespace platform
