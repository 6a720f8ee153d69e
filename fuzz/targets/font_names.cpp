// The name table of a TrueType/OpenType file (the face name text formats use).
#include "core/Error.h"
#include "fuzz/FuzzTarget.h"
#include "platform/text/Font.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  try {
    if (auto names = platform::Font::readNames(std::vector<uint8_t>(data, data + size)))
      platform::Font::faceNameOf(*names);
  } catch (const pm::Error&) {
  }
  return 0;
}
