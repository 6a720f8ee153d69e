// Sound files (Ogg Vorbis and WAV assets).
#include <string>

#include "core/Error.h"
#include "fuzz/FuzzTarget.h"
#include "platform/sound/PcmBuffer.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string error;
  try {
    platform::PcmBuffer::decode(data, size, &error);
  } catch (const pm::Error&) {
  }
  return 0;
}
