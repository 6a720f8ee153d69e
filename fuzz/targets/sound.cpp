// Sound files (Ogg Vorbis and WAV assets), through the whole decode of sounds, the streaming path
// of music (the encoded file kept, a few blocks decoded from it, a seek back as at a loop) and the
// reader of sounds streamed from addresses (the bytes handed out in small pieces, as a network
// brings them, and in one piece).
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "core/Error.h"
#include "fuzz/FuzzTarget.h"
#include "platform/sound/AudioStreamReader.h"
#include "platform/sound/ByteSource.h"
#include "platform/sound/PcmBuffer.h"
#include "platform/sound/PcmStream.h"

namespace {

class Pieces : public platform::ByteSource {
 public:
  Pieces(const uint8_t* data, size_t size, size_t piece) : _data(data), _size(size), _piece(piece) {}
  long read(uint8_t* out, size_t max) override {
    const size_t n = std::min({max, _piece, _size - _at});
    std::memcpy(out, _data + _at, n);
    _at += n;
    return static_cast<long>(n);
  }
  std::string error() const override { return ""; }

 private:
  const uint8_t* _data;
  size_t _size, _piece, _at = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string error;
  try {
    platform::PcmBuffer::decode(data, size, &error);
    auto music = platform::PcmBuffer::stream(std::vector<uint8_t>(data, data + size), &error);
    if (music && music->streamed()) {
      platform::PcmStream reader(music);
      const size_t frames = music->frames();
      for (size_t f : {size_t(0), frames / 2, size_t(10), frames > 0 ? frames - 1 : 0}) reader.frames(f);
    }
    for (size_t piece : {size_t(13), size + 1}) {
      Pieces source(data, size, piece);
      platform::AudioStreamReader streamed(source);
      size_t frames = 0;
      streamed.onFrames = [&](std::vector<int16_t>&& stereo) { frames += stereo.size() / 2; };
      streamed.onTags = [](const platform::AudioStreamReader::Tags&) {};
      streamed.run(&error);
    }
  } catch (const pm::Error&) {
  }
  return 0;
}
