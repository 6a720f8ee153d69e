#pragma once
// PmGamepadAttachment: what is plugged into a Wii remote; the two Wii remote mappings choose their sticks and tables by it.
#include "core/Enum.h"

enum class PmGamepadAttachment { WII_NUNCHUCK, WII_CLASSIC_CONTROLLER, NONE };
PM_ENUM(PmGamepadAttachment, "pebblemint.input.gamepad.PmGamepadAttachment", "WII_NUNCHUCK", "WII_CLASSIC_CONTROLLER", "NONE");
