// CSV text (the localization table), with the default and a second separator and quote.
#include "core/Error.h"
#include "fuzz/FuzzTarget.h"
#include "platform/csv/Csv.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  try {
    platform::parseCsv(fuzz::text(data, size));
    platform::parseCsv(fuzz::text(data, size), ';', '\'');
  } catch (const pm::Error&) {
  }
  return 0;
}
