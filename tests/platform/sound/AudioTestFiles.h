#pragma once
// Audio files made in the tests: Ogg Vorbis tones with Vorbis comments (by OggVorbisWriter), WAV
// files with a LIST/INFO chunk, and a ByteSource over bytes in memory that hands them out in pieces.
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "platform/sound/ByteSource.h"
#include "platform/sound/OggVorbisWriter.h"
#include "platform/sound/SoundTestUtil.h"
#include "platform/sound/WavFile.h"

namespace soundtest {

using Comments = platform::OggVorbisWriter::Comments;

// A 440 Hz tone of `seconds` as Ogg Vorbis, with the comments given; with `noise`, over a hiss
// (made by a fixed generator), which takes many more bytes a second (so pages).
inline std::vector<uint8_t> oggTone(double seconds, int rate = 44100, int channels = 2, const Comments& comments = {},
                                    bool noise = false) {
  uint32_t seed = 12345;
  const long total = static_cast<long>(rate * seconds);
  std::vector<float> samples;
  samples.reserve(size_t(total) * size_t(channels));
  for (long i = 0; i < total; i++)
    for (int c = 0; c < channels; c++)
      samples.push_back(0.5f * static_cast<float>(std::sin(2 * M_PI * 440 * static_cast<double>(i) / rate)) +
                        (noise ? static_cast<float>((seed = seed * 1664525u + 1013904223u) >> 8) / 16777216.0f * 0.4f - 0.2f
                               : 0.0f));
  return *platform::OggVorbisWriter::encode(samples, rate, channels, 0.1f, comments, 4321);
}

// The offsets of the Ogg pages in `ogg`.
inline std::vector<size_t> oggPages(const std::vector<uint8_t>& ogg) {
  std::vector<size_t> at;
  for (size_t p = 0; p + 27 <= ogg.size() && std::memcmp(&ogg[p], "OggS", 4) == 0;) {
    at.push_back(p);
    size_t body = 0;
    for (size_t k = 0; k < ogg[p + 26]; ++k) body += ogg[p + 27 + k];
    p += 27 + ogg[p + 26] + body;
  }
  return at;
}

// A LIST/INFO chunk with the title (INAM) and artist (IART) given (empty: left out).
inline std::vector<uint8_t> infoChunk(const std::string& title, const std::string& artist) {
  std::vector<uint8_t> body{'I', 'N', 'F', 'O'};
  auto sub = [&](const char* id, const std::string& text) {
    if (text.empty()) return;
    body.insert(body.end(), id, id + 4);
    put(body, static_cast<uint32_t>(text.size() + 1), 4);
    body.insert(body.end(), text.begin(), text.end());
    body.push_back(0);
    if ((text.size() + 1) & 1) body.push_back(0);
  };
  sub("INAM", title);
  sub("IART", artist);
  std::vector<uint8_t> chunk{'L', 'I', 'S', 'T'};
  put(chunk, static_cast<uint32_t>(body.size()), 4);
  chunk.insert(chunk.end(), body.begin(), body.end());
  return chunk;
}

// A WAV file (as wavBytes) with a chunk inserted before the data chunk or appended after it.
inline std::vector<uint8_t> wavWithChunk(std::vector<uint8_t> wav, const std::vector<uint8_t>& chunk, bool before) {
  const size_t dataAt = platform::WavFile::HEADER_BYTES - 8;  // the data chunk's own header
  if (before) wav.insert(wav.begin() + static_cast<std::ptrdiff_t>(dataAt), chunk.begin(), chunk.end());
  else wav.insert(wav.end(), chunk.begin(), chunk.end());
  const uint32_t riff = static_cast<uint32_t>(wav.size() - 8);
  for (int i = 0; i < 4; ++i) wav[4 + size_t(i)] = static_cast<uint8_t>(riff >> (8 * i));
  return wav;
}

// Bytes in memory handed out in pieces of `piece` bytes; fails with "source broke" after
// `failAt` bytes when that is set.
class MemorySource : public platform::ByteSource {
 public:
  MemorySource(std::vector<uint8_t> bytes, size_t piece, size_t failAt = SIZE_MAX)
      : _bytes(std::move(bytes)), _piece(piece), _failAt(failAt) {}
  long read(uint8_t* out, size_t max) override {
    if (_at >= _failAt) return -1;
    const size_t n = std::min({max, _piece, _bytes.size() - _at, _failAt - _at});
    if (n > 0) std::memcpy(out, _bytes.data() + _at, n);  // an empty vector's data() may be null
    _at += n;
    return static_cast<long>(n);
  }
  std::string error() const override { return "source broke"; }

 private:
  std::vector<uint8_t> _bytes;
  size_t _piece, _failAt, _at = 0;
};

}  // namespace soundtest
