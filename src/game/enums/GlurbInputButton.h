#pragma once
// The eight logical buttons of a binding set; the constructor name is the localization key of the
// button's label.
#include "core/Enum.h"

enum class GlurbInputButton { Up, Down, Left, Right, Jump, Attack, Swap, Start };
PM_ENUM(GlurbInputButton, "enums.GlurbInputButton", "Up", "Down", "Left", "Right", "Jump", "Attack", "Swap",
        "Start");
