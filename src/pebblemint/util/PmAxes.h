#pragma once
// Which screen axes an operation acts on.
#include "core/Enum.h"

enum class PmAxes { X, Y, XY };
PM_ENUM(PmAxes, "pebblemint.util.PmAxes", "X", "Y", "XY");
