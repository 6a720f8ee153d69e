/*
 * Carries the steps the set-up screens share: tearing down an earlier build, narrowing network
 * events to menu actions, and leaving an online game. A menu action goes on to the virtual
 * processMenuAction, whose version here refuses it, so a screen's override can fall back on it for
 * actions it does not know. Both ways out of a game end the online play before they open their
 * popover.
 */
#include "game/states/SetupState.h"

#include "core/Trace.h"
#include "game/glurbUI/GlurbPopoverOptions.h"
#include "game/networking/Networking.h"
#include "game/networking/StageFoldersCheck.h"
#include "game/states/ScreenRoutes.h"
#include "pebblemint/PmG.h"
#include "pebblemint/system/PmBGSprite.h"

PM_CLASS_DEF(SetupState, PmState, "states.SetupState")

void SetupState::destroy() {
  _own.clear();
  PmState::destroy();
}

// The list is swapped into a local first, so _own is already empty while the members are
// destroyed, and the local references keep each one alive through remove and destroy.
void SetupState::clearOwn() {
  std::vector<pm::Ref<PmBasic>> previous;
  previous.swap(_own);
  for (const auto& member : previous) {
    remove(member, true);
    member->destroy();
  }
}

Networking& SetupState::net() { return network ? *network : Networking::get(); }

bool SetupState::isHost() { return net().isServer(); }

// Does nothing on a client, so a client that replays the host's action through the same methods
// sends no echo.
void SetupState::broadcastAsHost(const MenuAction& action) {
  if (isHost()) net().broadcastMenuAction(action);
}

void SetupState::refuse(const SessionPtr& from, const std::string& line) { net().traceRefused(from, line); }

void SetupState::processEvent(const NetworkEvent& event, SessionPtr session) {
  if (event.kind != NetworkEventKind::MenuAct) {
    refuse(session, NOT_MENU_ACTION);
    return;
  }
  processMenuAction(event.menuAction, session);
}

void SetupState::processMenuAction(const MenuAction&, SessionPtr session) { refuse(session, WRONG_STATE); }

// The unreachable peer is copied before disconnect, so the popover's text does not depend on what
// disconnect clears.
void SetupState::onHostLost() {
  const std::string unreachable = net().unreachablePeer();
  net().disconnect();
  openSubState(GlurbPopoverOptions::gameLost(LOST_HOST, unreachable, [] { PmG::switchState(ScreenRoutes::onlineMenu()); }));
}

void SetupState::leaveForMissingStage(int32_t index, size_t stages) {
  PM_TRACE(std::string("Leaving the game: ") + StageFoldersCheck::kPickedMissing + " (stage " + std::to_string(index) +
           ", this machine has " + std::to_string(stages) + ")");
  net().onGameClose();
  openSubState(GlurbPopoverOptions::gameLost(StageFoldersCheck::kPickedMissing, "",
                                             [] { PmG::switchState(ScreenRoutes::onlineMenu()); }));
}
