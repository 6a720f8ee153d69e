#pragma once
// How a tile map turns a solid/empty map into wall shapes when it loads (PmBaseTilemap):
// OFF keeps the values as loaded; AUTO gives every solid tile 1 + a 4-bit code of its solid side
// neighbours (1..16, map edges count as solid); ALT does the same and gives a tile solid on all
// four sides a second code from its open diagonal neighbours.
#include "core/Enum.h"

enum class PmTilemapAutoTiling { OFF, AUTO, ALT };
PM_ENUM(PmTilemapAutoTiling, "pebblemint.tile.PmTilemapAutoTiling", "OFF", "AUTO", "ALT");
