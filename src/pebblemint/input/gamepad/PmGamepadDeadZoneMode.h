#pragma once
// PmGamepadDeadZoneMode: how a gamepad applies its dead zone to stick values: each axis by itself, or the length of the stick's (x, y) vector.
#include "core/Enum.h"

enum class PmGamepadDeadZoneMode { INDEPENDENT_AXES, CIRCULAR };
PM_ENUM(PmGamepadDeadZoneMode, "pebblemint.input.gamepad.PmGamepadDeadZoneMode", "INDEPENDENT_AXES", "CIRCULAR");
