#pragma once
// GameMode: the five game modes, by constructor index; stored in the options file and sent online
// by constructor name.
#include "core/Enum.h"

enum class GameMode { Elimination, Shuffle, Swap, MonoBattle, GlurbRush };
PM_ENUM(GameMode, "enums.GameMode", "Elimination", "Shuffle", "Swap", "MonoBattle", "GlurbRush");
