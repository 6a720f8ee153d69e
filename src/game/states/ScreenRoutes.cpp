#include "game/states/ScreenRoutes.h"

#include "game/GameSettings.h"
#include "game/states/CharacterSelectState.h"
#include "game/states/GameModeState.h"
#include "game/states/GameState.h"
#include "game/states/MainMenuState.h"
#include "game/states/PlayerNumState.h"
#include "game/states/StageSelectState.h"
#include "game/states/TitleState.h"

pm::Ref<PmState> ScreenRoutes::intro() { return title(); }

pm::Ref<PmState> ScreenRoutes::title() { return pm::make<TitleState>(); }

pm::Ref<PmState> ScreenRoutes::mainMenu(bool skipIntro) { return pm::make<MainMenuState>(skipIntro); }

pm::Ref<PmState> ScreenRoutes::playerJoin() { return pm::make<PlayerNumState>(); }

pm::Ref<PmState> ScreenRoutes::gameMode() { return pm::make<GameModeState>(); }

pm::Ref<PmState> ScreenRoutes::characterSelect(int picksPerPlayer, const pm::Ref<GameSettings>& settings) {
  return pm::make<CharacterSelectState>(picksPerPlayer, settings);
}

pm::Ref<PmState> ScreenRoutes::stageSelect(const pm::Ref<GameSettings>& settings) {
  return pm::make<StageSelectState>(settings);
}

pm::Ref<PmState> ScreenRoutes::match(const pm::Ref<GameSettings>& settings) {
  return pm::make<GameState>(settings);
}

pm::Ref<PmState> ScreenRoutes::onlineMenu() { return title(); }

pm::Ref<PmState> ScreenRoutes::clientLobby() { return title(); }

pm::Ref<PmState> ScreenRoutes::hostLobby(int32_t) { return title(); }
