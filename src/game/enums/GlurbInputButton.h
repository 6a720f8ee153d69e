#pragma once
// GlurbInputButton: the eight logical buttons of a binding set, by constructor index; the
// constructor names are the localization keys of their labels.
#include "core/Enum.h"

enum class GlurbInputButton { Up, Down, Left, Right, Jump, Attack, Swap, Start };
PM_ENUM(GlurbInputButton, "enums.GlurbInputButton", "Up", "Down", "Left", "Right", "Jump", "Attack", "Swap",
        "Start");
