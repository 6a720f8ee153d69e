#pragma once
// Where content sits horizontally within a larger area.
#include "core/Enum.h"

enum class PmHorizontalAlign { LEFT, CENTER, RIGHT };
PM_ENUM(PmHorizontalAlign, "pebblemint.util.PmHorizontalAlign", "LEFT", "CENTER", "RIGHT");
