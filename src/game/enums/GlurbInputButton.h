#pragma once
// GlurbInputButton: the eight logical buttons of a player, by constructor index: Up 0, Down 1,
// Left 2, Right 3, Jump 4, Attack 5, Swap 6, Start 7.
#include "core/Enum.h"

enum class GlurbInputButton { Up, Down, Left, Right, Jump, Attack, Swap, Start };
PM_ENUM(GlurbInputButton, "enums.GlurbInputButton", "Up", "Down", "Left", "Right", "Jump", "Attack", "Swap",
        "Start");
