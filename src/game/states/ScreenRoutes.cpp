/*
 * Builds the screens behind the menus and hands them back as plain PmState references, so a caller
 * needs neither the concrete type nor its header. A route tests its override at the moment of the
 * call and otherwise constructs the real screen, so setting or clearing an override affects later
 * calls and leaves screens already made alone. Making a screen does not show it: the caller passes
 * the result to PmG::switchState, which goToTitle does itself.
 */
#include "game/states/ScreenRoutes.h"

#include "game/GameSettings.h"
#include "game/states/CharacterSelectState.h"
#include "game/states/CreditsState.h"
#include "game/states/GameModeState.h"
#include "game/states/GameState.h"
#include "game/states/IntroAnimationState.h"
#include "game/states/MainMenuState.h"
#include "game/states/PlayerNumState.h"
#include "game/states/StageSelectState.h"
#include "game/states/TitleState.h"
#include "game/states/online/ClientLobbyState.h"
#include "game/states/online/NetplayMenuState.h"
#include "game/states/online/ServerLobbyState.h"
#include "pebblemint/PmG.h"

pm::Ref<PmState> ScreenRoutes::intro() { return overrides.intro ? overrides.intro() : pm::make<IntroAnimationState>(); }

pm::Ref<PmState> ScreenRoutes::title() { return overrides.title ? overrides.title() : pm::make<TitleState>(); }

pm::Ref<PmState> ScreenRoutes::mainMenu(bool skipIntro) {
  return overrides.mainMenu ? overrides.mainMenu(skipIntro) : pm::make<MainMenuState>(skipIntro);
}

pm::Ref<PmState> ScreenRoutes::credits() {
  return overrides.credits ? overrides.credits() : pm::make<CreditsState>();
}

pm::Ref<PmState> ScreenRoutes::playerJoin() {
  return overrides.playerJoin ? overrides.playerJoin() : pm::make<PlayerNumState>();
}

pm::Ref<PmState> ScreenRoutes::gameMode() { return overrides.gameMode ? overrides.gameMode() : pm::make<GameModeState>(); }

pm::Ref<PmState> ScreenRoutes::characterSelect(int picksPerPlayer, const pm::Ref<GameSettings>& settings) {
  if (overrides.characterSelect) return overrides.characterSelect(picksPerPlayer, settings);
  return pm::make<CharacterSelectState>(picksPerPlayer, settings);
}

// Null settings are passed on as they are; StageSelectState replaces them with Elimination
// settings when it is constructed.
pm::Ref<PmState> ScreenRoutes::stageSelect(const pm::Ref<GameSettings>& settings) {
  return overrides.stageSelect ? overrides.stageSelect(settings) : pm::make<StageSelectState>(settings);
}

pm::Ref<PmState> ScreenRoutes::match(const pm::Ref<GameSettings>& settings) {
  return overrides.match ? overrides.match(settings) : pm::make<GameState>(settings);
}

pm::Ref<PmState> ScreenRoutes::onlineMenu() { return overrides.onlineMenu ? overrides.onlineMenu() : pm::make<NetplayMenuState>(); }

pm::Ref<PmState> ScreenRoutes::clientLobby() { return overrides.clientLobby ? overrides.clientLobby() : pm::make<ClientLobbyState>(); }

// The default for tweenBack belongs to the declaration; a std::function has no default arguments,
// so the override is given both values.
pm::Ref<PmState> ScreenRoutes::hostLobby(int32_t lobbyIndex, bool tweenBack) {
  return overrides.hostLobby ? overrides.hostLobby(lobbyIndex, tweenBack) : pm::make<ServerLobbyState>(lobbyIndex, tweenBack);
}

// Goes through title(), so an override of the title screen applies here too.
void ScreenRoutes::goToTitle() { PmG::switchState(title()); }
