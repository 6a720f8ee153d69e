#pragma once
// PcmBuffer: decoded audio as the mixer plays it: interleaved 16-bit frames of one (mono, played
// on both sides) or two (stereo) channels at PcmBuffer::RATE (a sample s stands for s / 32768).
// Immutable once decoded and shared by every channel that plays it. A file keeps its own channel
// count (more than two keep the first two): 16 bits keep a mono music track at 5.3 MB per minute,
// a stereo one at 10.6 MB.
//
// A streamed buffer (stream()) keeps an Ogg Vorbis file encoded instead, at a tenth of that: each
// voice that plays it decodes its frames as it goes (PcmStream). Meant for music, played once at a
// time; `samples` stays empty.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace platform {

class PcmBuffer {
 public:
  static constexpr int RATE = 44100;
  static constexpr int MAX_CHANNELS = 2;
  // Files whose sample rate lies outside MIN_SOURCE_RATE .. MAX_SOURCE_RATE, or whose decoded
  // length would exceed MAX_FRAMES (15 minutes, about 159 MB in stereo), are refused before they are
  // converted: a small file cannot claim a huge sound.
  static constexpr int MIN_SOURCE_RATE = 8000;
  static constexpr int MAX_SOURCE_RATE = 192000;
  static constexpr size_t MAX_FRAMES = size_t(RATE) * 60 * 15;

  std::vector<int16_t> samples;  // mono: one per frame; stereo: left, right, left, right...
  int channels = 2;              // 1 or 2
  // A streamed buffer: the whole encoded file and its length in frames (empty and 0 otherwise).
  std::vector<uint8_t> encoded;
  size_t encodedFrames = 0;

  // The sample nearest to v (v clamped to −1 .. 32767/32768).
  static int16_t fromFloat(float v);
  float at(size_t i) const { return samples[i] / 32768.0f; }
  // The left and right sample of a frame (the same one for mono).
  int16_t left(size_t frame) const { return samples[frame * size_t(channels)]; }
  int16_t right(size_t frame) const { return samples[frame * size_t(channels) + size_t(channels - 1)]; }

  bool streamed() const { return !encoded.empty(); }
  size_t frames() const { return streamed() ? encodedFrames : samples.size() / size_t(channels); }
  // Length in milliseconds.
  double lengthMs() const { return static_cast<double>(frames()) * 1000.0 / RATE; }

  // Decodes one whole Ogg Vorbis or WAV file held in memory (the kind is told by its first bytes).
  // Returns null and sets `error` when the bytes are neither, cannot be decoded, or break the limits
  // above.
  static std::shared_ptr<const PcmBuffer> decode(const uint8_t* data, size_t size, std::string* error = nullptr);
  // The same file as a streamed buffer when it is Ogg Vorbis at RATE whose length is known;
  // anything else is decoded whole as by decode(). The same limits apply.
  static std::shared_ptr<const PcmBuffer> stream(std::vector<uint8_t> bytes, std::string* error = nullptr);
};

}  // namespace platform
