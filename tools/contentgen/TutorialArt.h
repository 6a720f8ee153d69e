// Recipes of the tutorial's pictures: the professor and the four jumping figures.
#pragma once

namespace content {

void registerTutorialArt();

}  // namespace content
