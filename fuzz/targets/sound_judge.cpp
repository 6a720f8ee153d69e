// Sound files judged and decoded: what PcmBuffer::judge tells from a file's headers (what a stage's
// sounds are counted as before they are decoded) against what PcmBuffer::decode then really makes
// of the same bytes. A decode that passes the judgement by more than a packet (of each song:
// Judgement::packetBytes), or that plays a file the judge refuses, is a finding (abort): the
// decode is held to what the pages announce, whatever the packets hold.
#include <cstdlib>
#include <string>

#include "core/Error.h"
#include "fuzz/FuzzTarget.h"
#include "platform/sound/PcmBuffer.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using platform::PcmBuffer;
  try {
    const auto judged = PcmBuffer::judge(data, size, size);
    if (!judged) std::abort();  // a whole file always tells
    std::string error;
    const auto pcm = PcmBuffer::decode(data, size, &error);
    if (!pcm) return 0;
    if (judged->refusal) std::abort();
    if (uint64_t(pcm->samples.size()) * sizeof(int16_t) > judged->decodedBytes + judged->packetBytes) std::abort();
  } catch (const pm::Error&) {
  }
  return 0;
}
