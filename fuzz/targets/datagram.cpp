// fuzz/targets/datagram.cpp — datagrams between game machines: the bytes of one received datagram
// through the session's decoding (text encoding, registered message kinds), then the decoded
// event written and read back, which must give the same text.
#include <cstdlib>

#include "core/Error.h"
#include "fuzz/FuzzTarget.h"
#include "game/networking/NetworkEvent.h"
#include "game/networking/WireReader.h"
#include "game/networking/WireWriter.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::quietTraces();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string text = fuzz::text(data, size);
  // Any value the decoder accepts writes again and reads back as the same text.
  if (auto v = WireReader::decode(text)) {
    std::string again = WireWriter::encode(*v);
    auto w = WireReader::decode(again);
    if (!w || WireWriter::encode(*w) != again) std::abort();
  }
  if (auto e = NetworkEvent::decode(text)) {
    std::string again = e->encode();
    auto back = NetworkEvent::decode(again);
    if (!back || back->encode() != again) std::abort();
    (void)e->toString();
  }
  return 0;
}
