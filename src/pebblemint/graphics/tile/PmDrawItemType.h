#pragma once
// The kinds of draw item a camera batches: quads (tiles) or indexed triangles.
#include "core/Enum.h"

enum class PmDrawItemType { TILES, TRIANGLES };
PM_ENUM(PmDrawItemType, "pebblemint.graphics.tile.PmDrawItemType", "TILES", "TRIANGLES");
