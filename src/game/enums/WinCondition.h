#pragma once
// How a match is won: by who has stock left (or the most), by who ran out (or has the least), or
// by score. Lives only in memory, inside the match settings.
#include "core/Enum.h"

enum class WinCondition { MostStock, LeastStock, ScoreBattles };
PM_ENUM(WinCondition, "WinCondition", "MostStock", "LeastStock", "ScoreBattles");
