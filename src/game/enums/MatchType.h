#pragma once
// Whether a match is decided by stock or by time. Stored by constructor name in the options file.
#include "core/Enum.h"

enum class MatchType { Stock, Time };
PM_ENUM(MatchType, "MatchType", "Stock", "Time");
