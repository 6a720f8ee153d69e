#pragma once
// ClientLobbyState: the lobby of a machine that joined another machine's game: the lobby screen
// with a Back button (leave, after a confirmation: a Disconnect datagram to the host, online play
// ends, back to the join screen). A local controller's join is asked of the host (AddPlayer) and
// waits in `_pendingPlayers` until the host accepts it (a PlayerCountChange for this machine one
// higher) or refuses it (DenyPlayer: the controller may ask again). A player's leaving is asked the
// same way (RemovePlayer) and waits in `_leavingPlayers` for the host's count one lower; the host
// refuses count changes once it pressed Start, and the player then plays. It follows the host's lobby
// messages (clients added and removed, player counts, kick, disband, start); a kick, the end of the
// game or the loss of the host stop online play and show a popover whose OK leads to the join
// screen. Messages from any other machine are traced and dropped. Main thread only.
#include <list>
#include <vector>

#include "core/Ref.h"
#include "game/glurbUI/GlurbFancyButton.h"
#include "game/networking/NetworkEvent.h"
#include "game/networking/Session.h"
#include "game/states/online/NetplayLobbyState.h"


class ClientLobbyState : public NetplayLobbyState {
  PM_CLASS(ClientLobbyState)
 public:
  pm::Ref<GlurbFancyButton> _backButton;
  SessionPtr _serverSession;
  std::list<pm::Ref<PlayerInputObject>> _pendingPlayers;
  // Local players whose leaving was asked of the host and waits for its count (one lower).
  std::list<pm::Ref<PlayerInputObject>> _leavingPlayers;

  void construct(bool tweenBack = false);
  void create() override;
  void destroy() override;
  void addPlayer(const pm::Ref<PlayerInputObject>& input) override;
  void removePlayer(const PlayerInputSource& source) override;
  void onBack() override;
  void tweenOut(bool goBack, const std::vector<PmObject*>& extra = {}) override;

  void startGame();
  void processEvent(const NetworkEvent& event, SessionPtr session);
  void processServerMsg(const LobbyAction& action);
  void onDisconnect(SessionPtr session);

 private:
  // `unreachable`: the player whose machine this one could not reach (named in the popover).
  void endWith(const std::string& message, const std::string& unreachable = "");
  bool _ended = false;
};
