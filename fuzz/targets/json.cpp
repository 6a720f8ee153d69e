// JSON text (atlas descriptions, data files): parsed, then printed.
#include "core/Error.h"
#include "fuzz/FuzzTarget.h"
#include "platform/json/Json.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  try {
    auto value = platform::Json::parse(fuzz::text(data, size));
    value.toString();
  } catch (const pm::Error&) {
  }
  return 0;
}
