#pragma once
// PmDebuggerLayout: the names of the debugger overlay's window layouts. The debugger front end
// accepts one in setLayout; no operation places windows by layout.
#include "core/Enum.h"

enum class PmDebuggerLayout : int { STANDARD, MICRO, BIG, TOP, LEFT, RIGHT };
PM_ENUM(PmDebuggerLayout, "pebblemint.system.debug.PmDebuggerLayout", "STANDARD", "MICRO", "BIG", "TOP", "LEFT",
        "RIGHT");
