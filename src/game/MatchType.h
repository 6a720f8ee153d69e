#pragma once
// MatchType: a stock match or a timed match.
#include "core/Enum.h"

enum class MatchType { Stock, Time };
PM_ENUM(MatchType, "MatchType", "Stock", "Time");
