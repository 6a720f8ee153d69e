/*
 * Defines the draw-call counter, which starts at zero.
 */
#include "pebblemint/graphics/tile/PmTilesheet.h"

PM_CLASS_DEF(PmTilesheet, platform::Tilesheet, "pebblemint.graphics.tile.PmTilesheet")

int32_t PmTilesheet::DRAWCALLS_ = 0;
