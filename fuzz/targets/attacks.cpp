// The attack definitions file: read into a table of definitions with their grab paths and event
// lists; a fault in the file gives a load error, never a crash.
#include "core/Error.h"
#include "fuzz/FuzzTarget.h"
#include "game/AttackDataMap.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  try {
    AttackDataMap::fromXml(fuzz::text(data, size));
  } catch (const pm::Error&) {
  }
  return 0;
}
