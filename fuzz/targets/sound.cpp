// Sound files (Ogg Vorbis and WAV assets), through the whole decode of sounds and the streaming
// path of music (the encoded file kept, a few blocks decoded from it, a seek back as at a loop).
#include <string>
#include <vector>

#include "core/Error.h"
#include "fuzz/FuzzTarget.h"
#include "platform/sound/PcmBuffer.h"
#include "platform/sound/PcmStream.h"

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
  } catch (const pm::Error&) {
  }
  return 0;
}
