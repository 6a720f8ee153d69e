/*
 * Keeps the class definitions of the three logging helpers in one source file.
 */
#include "EngineTestSupport.h"

namespace enginetest {
PM_CLASS_DEF(LoggingInput, pm::Object, "enginetest.LoggingInput")
PM_CLASS_DEF(LoggingPlugin, PmBasic, "enginetest.LoggingPlugin")
PM_CLASS_DEF(LoggingState, PmState, "enginetest.LoggingState")
}  // namespace enginetest
