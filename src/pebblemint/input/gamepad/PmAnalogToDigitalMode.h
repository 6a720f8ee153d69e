#pragma once
// PmAnalogToDigitalMode: whether an analog stick also presses its four digital direction cells (BOTH and ONLY_DIGITAL do; ONLY_ANALOG leaves them alone); analog values are never suppressed.
#include "core/Enum.h"

enum class PmAnalogToDigitalMode { BOTH, ONLY_DIGITAL, ONLY_ANALOG };
PM_ENUM(PmAnalogToDigitalMode, "pebblemint.input.gamepad.PmAnalogToDigitalMode", "BOTH", "ONLY_DIGITAL", "ONLY_ANALOG");
