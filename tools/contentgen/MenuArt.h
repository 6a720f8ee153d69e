// Recipes of the menu screens' own images (options screen pieces and other small menu art).
#pragma once

namespace content {

void registerMenuArt();

}  // namespace content
