// Shared by every fuzz target (both builds).
#include "core/Trace.h"
#include "fuzz/FuzzTarget.h"

namespace fuzz {

void quietTraces() {
  pm::setTraceFunction([](const pm::Dynamic&, const pm::PosInfos*) {});
}

}  // namespace fuzz
