#pragma once
// Where content sits vertically within a larger area.
#include "core/Enum.h"

enum class PmVerticalAlign { TOP, CENTER, BOTTOM };
PM_ENUM(PmVerticalAlign, "pebblemint.util.PmVerticalAlign", "TOP", "CENTER", "BOTTOM");
