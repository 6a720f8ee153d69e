#pragma once
// What a fighter's score label shows: its score, its remaining stock or its deaths.
#include "core/Enum.h"

enum class ScoreDisplay { Score, Stock, Deaths };
PM_ENUM(ScoreDisplay, "ScoreDisplay", "Score", "Stock", "Deaths");
