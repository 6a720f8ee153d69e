#pragma once
// WinCondition: how a match is decided: by who has stock left (or most), who ran out (or has
// least), or by score.
#include "core/Enum.h"

enum class WinCondition { MostStock, LeastStock, ScoreBattles };
PM_ENUM(WinCondition, "WinCondition", "MostStock", "LeastStock", "ScoreBattles");
