#pragma once
// The game modes, in constructor order. Travels by constructor name in the options file and in
// online menu messages ("enums.GameMode").
#include "core/Enum.h"

enum class GameMode { Elimination, Shuffle, Swap, MonoBattle, GlurbRush };
PM_ENUM(GameMode, "enums.GameMode", "Elimination", "Shuffle", "Swap", "MonoBattle", "GlurbRush");
