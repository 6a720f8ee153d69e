#pragma once
// PmGamepadModel: which controller model a gamepad is; the gamepad makes the mapping of its model (UNKNOWN gets the XInput mapping).
#include "core/Enum.h"

enum class PmGamepadModel { LOGITECH, OUYA, PS4, PSVITA, XINPUT, MAYFLASH_WII_REMOTE, WII_REMOTE, MFI, UNKNOWN };
PM_ENUM(PmGamepadModel, "pebblemint.input.gamepad.PmGamepadModel", "LOGITECH", "OUYA", "PS4", "PSVITA", "XINPUT", "MAYFLASH_WII_REMOTE", "WII_REMOTE", "MFI", "UNKNOWN");
