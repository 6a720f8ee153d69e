#pragma once
// ScreenRoutes: makes the screens that the menus lead to. The menus link to one another in a ring
// (intro, title, main menu, player join, game mode select, character select, stage select, match,
// game over and back), so a screen names the screen it opens through this class instead of
// including it.
//
// Every route has an override in `overrides`: empty, the route makes the real screen; set (tests
// do, and clear them with resetOverrides), the override makes whatever stands in for it.
#include <cstdint>
#include <functional>

#include "core/Ref.h"
#include "pebblemint/PmState.h"

class GameSettings;

class ScreenRoutes {
 public:
  ScreenRoutes() = delete;

  static pm::Ref<PmState> intro();
  static pm::Ref<PmState> title();
  static pm::Ref<PmState> mainMenu(bool skipIntro);
  static pm::Ref<PmState> credits();
  static pm::Ref<PmState> playerJoin();
  static pm::Ref<PmState> gameMode();
  // picksPerPlayer: the glurbs each player picks (one panel per active input).
  static pm::Ref<PmState> characterSelect(int picksPerPlayer, const pm::Ref<GameSettings>& settings);
  static pm::Ref<PmState> stageSelect(const pm::Ref<GameSettings>& settings);
  static pm::Ref<PmState> match(const pm::Ref<GameSettings>& settings);
  // The online screens the set-up screens lead to: the online menu, a client's lobby, and the
  // host's lobby for a lobby index (-1: the game could not be listed again), its elements coming in
  // from the left when the host goes back to it (tweenBack), from the right otherwise.
  static pm::Ref<PmState> onlineMenu();
  static pm::Ref<PmState> clientLobby();
  static pm::Ref<PmState> hostLobby(int32_t lobbyIndex, bool tweenBack = false);

  // Requests the switch to a new title screen (ESCAPE, idle time-outs, "quit to title" choices).
  static void goToTitle();

  template <class... Args>
  using Maker = std::function<pm::Ref<PmState>(Args...)>;
  struct Overrides {
    Maker<> intro;
    Maker<> title;
    Maker<bool> mainMenu;
    Maker<> credits;
    Maker<> playerJoin;
    Maker<> gameMode;
    Maker<int, const pm::Ref<GameSettings>&> characterSelect;
    Maker<const pm::Ref<GameSettings>&> stageSelect;
    Maker<const pm::Ref<GameSettings>&> match;
    Maker<> onlineMenu;
    Maker<> clientLobby;
    Maker<int32_t, bool> hostLobby;
  };
  static inline Overrides overrides;
  static void resetOverrides() { overrides = Overrides{}; }
};
