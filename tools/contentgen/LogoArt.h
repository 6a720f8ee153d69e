// Recipes of the game's logo (Latin and Chinese, with its shine animation) and the studio notice.
#pragma once

namespace content {

void registerLogoArt();

}  // namespace content
