#pragma once
// LabelSize: the layout of a glurb's piece of the score box, chosen by the number of players:
// Big (up to 8 players timed, 10 untimed), Small (up to 48 timed, 51 untimed), Tiny beyond.
#include <string>

#include "core/Enum.h"

enum class LabelSize { Big, Small, Tiny };
PM_ENUM(LabelSize, "LabelSize", "Big", "Small", "Tiny");

// "LabelSize.Big", "LabelSize.Small", "LabelSize.Tiny".
inline std::string labelSizeText(LabelSize s) { return "LabelSize." + pm::enumName(s); }
