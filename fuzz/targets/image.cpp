// Image files (PNG assets).
#include "core/Error.h"
#include "fuzz/FuzzTarget.h"
#include "platform/display/BitmapData.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  try {
    platform::BitmapData::decode(std::vector<uint8_t>(data, data + size), "fuzz.png");
  } catch (const pm::Error&) {
  }
  return 0;
}
