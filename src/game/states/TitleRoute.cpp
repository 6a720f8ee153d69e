/*
 * Builds the title state anew on each call; an empty `makeTitle` selects `ScreenRoutes::title()`.
 */
#include "game/states/TitleRoute.h"

#include "game/states/ScreenRoutes.h"
#include "pebblemint/PmG.h"

std::function<pm::Ref<PmState>()> TitleRoute::makeTitle;

void TitleRoute::goToTitle() { PmG::switchState(makeTitle ? makeTitle() : ScreenRoutes::title()); }
