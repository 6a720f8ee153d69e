#pragma once
// SetupState: the common ground of the match set-up screens that follow the host online (the
// character select and the stage select).
//
// - The transport: `net()` is the game's transport, or the one a test puts in `network`.
// - Rebuilding: a screen may be built twice (the game mode select builds the next screen to show it
//   inside its zoom transition, and the engine builds it again when the switch completes). Each
//   screen adds what it makes through `addOwn`; `clearOwn`, run at the start of every build,
//   removes and destroys the members of the build before, so a second build leaves one screen.
//   Shared members (the menu background, the players' cursors) are added with a plain `add`.
// - Messages: `processEvent` hands a menu action to `processMenuAction` and traces any other event;
//   `fromHost` tells whether a message came from the host's session. A message the sending machine
//   may not send on the screen (docs/NETWORKING.md, "Who can do what") changes nothing and is
//   traced through `refuse`, at the transport's refusal rate.
// - A lost host: `onHostLost` stops online play and shows "Lost connection to server" with one OK,
//   which leads to the online menu.
// - A stage the host picked that this machine does not have (an index beyond its stage list):
//   `leaveForMissingStage` leaves the game as a quitting machine does (every machine is told) and
//   shows StageFoldersCheck::kPickedMissing the same way, never a wait with no way out.
#include <string>
#include <vector>

#include "core/Ref.h"
#include "game/networking/MenuAction.h"
#include "game/networking/NetworkEvent.h"
#include "game/networking/Session.h"
#include "pebblemint/PmBasic.h"
#include "pebblemint/PmState.h"

class Networking;

class SetupState : public PmState {
  PM_CLASS(SetupState)
 public:
  static constexpr const char* NOT_MENU_ACTION = "Got a message that wasn't a menu action";
  static constexpr const char* WRONG_STATE = "We're not in the right state for this menu action";
  static constexpr const char* LOST_HOST = "Lost connection to server";

  // The transport the set-up screens talk through (tests set their own; null: the game's).
  static inline Networking* network = nullptr;

  // What this screen's last build added (and owns).
  std::vector<pm::Ref<PmBasic>> _own;

  void destroy() override;

  void processEvent(const NetworkEvent& event, SessionPtr session);
  // Each screen answers the actions it knows; this base traces WRONG_STATE.
  virtual void processMenuAction(const MenuAction& action, SessionPtr session);

  static Networking& net();
  // Whether this machine is the host of an online game.
  static bool isHost();
  // Sends the action to the other machines when this machine is the host.
  static void broadcastAsHost(const MenuAction& action);
  static bool fromHost(const SessionPtr& session) { return session && session->index == 0; }
  // Traces a refused message of `from` at the transport's refusal rate.
  static void refuse(const SessionPtr& from, const std::string& line);

 protected:
  template <typename T>
  pm::Ref<T> addOwn(const pm::Ref<T>& member) {
    add(pm::Ref<PmBasic>(member));
    _own.push_back(pm::Ref<PmBasic>(member));
    return member;
  }
  void clearOwn();
  void onHostLost();
  void leaveForMissingStage(int32_t index, size_t stages);
};
