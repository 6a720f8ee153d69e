#pragma once
// FetchLimits: the bounds of one streamed fetch (a sound streamed from an address). A fetch fails
// with a reason as soon as it breaks one of them:
// - progress: every `windowSeconds` must bring at least `minBytesPerWindow` bytes from the server
//   (the connection, the TLS handshake and the answer's head included), which ends a server that
//   does not answer (a time-out) and one that trickles bytes;
// - `maxSeconds` for the whole fetch and `maxBytes` received in all, which bound an endless stream;
// - `maxRedirects` redirects;
// - `maxFrames` frames of decoded audio (checked by the stream's reader);
// - `maxWaitSeconds` waiting for a place among the fetches (SoundStreamLoader::MAX_FETCHES) before
//   it starts: slow streams may hold every place for a long time, and a stream that waits longer
//   fails with a reason that says so, without a fetch.
// The defaults are generous; tests make them small.
#include <cstddef>
#include <cstdint>

#include "platform/sound/PcmBuffer.h"

namespace platform::net {

struct FetchLimits {
  double windowSeconds = 20;
  uint64_t minBytesPerWindow = 2048;
  double maxSeconds = 20 * 60;
  uint64_t maxBytes = uint64_t(256) << 20;
  int maxRedirects = 5;
  size_t maxFrames = PcmBuffer::MAX_FRAMES;
  double maxWaitSeconds = 60;
};

}  // namespace platform::net
