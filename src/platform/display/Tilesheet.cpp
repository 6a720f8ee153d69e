/*
 * Only the class definition is needed here; Tilesheet's methods are inline.
 */
#include "platform/display/Tilesheet.h"

namespace platform {

PM_CLASS_DEF(Tilesheet, pm::Object, "platform.display.Tilesheet")

}  // namespace platform
