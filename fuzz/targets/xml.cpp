// XML text (options, bindings, rosters, stage files): parsed, then printed both ways and read back.
#include "core/Error.h"
#include "fuzz/FuzzTarget.h"
#include "platform/xml/Xml.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  try {
    auto doc = platform::Xml::parse(fuzz::text(data, size));
    platform::Xml::parse(platform::Xml::printCompact(*doc));
    platform::Xml::printPretty(*doc);
  } catch (const pm::Error&) {
  }
  return 0;
}
