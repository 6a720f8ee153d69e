// Recipes of the localized pictures (title banners and the join screen's strip), lettered from the
// translation table in each language.
#pragma once

namespace content {

void registerLocalizedArt();

}  // namespace content
