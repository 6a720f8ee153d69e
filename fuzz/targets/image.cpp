// Image files (PNG assets): decoded, and read for their size from the header alone, which never
// names a size other than the decoded one.
#include <cstdlib>

#include "core/Error.h"
#include "fuzz/FuzzTarget.h"
#include "platform/display/BitmapData.h"
#include "platform/display/PngHeader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::vector<uint8_t> bytes(data, data + size);
  const auto fromHeader = platform::PngHeader::size(bytes);
  try {
    auto decoded = platform::BitmapData::decode(bytes, "fuzz.png");
    if (fromHeader && (fromHeader->first != decoded->width() || fromHeader->second != decoded->height())) std::abort();
  } catch (const pm::Error&) {
  }
  return 0;
}
