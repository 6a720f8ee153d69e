#pragma once
// ServerLobbyState: the lobby as the host sees it. Besides the lobby screen it keeps the game
// listed at the rendezvous server ("server keepalive" every 5 s, "server setplayers" at every change
// of the players, "server deregister" on start and on disband), introduces the clients the server
// announces ("connect host port host port": ports outside 1-65535, fewer than five words or names
// that do not resolve are traced and ignored), answers the clients' lobby messages and tells every
// machine who joined and left, refuses players beyond the lobby's maximum (DenyPlayer), lets the
// host kick a client (pressing its row) and has Back (disband, after a confirmation: online play
// ends, back to the game creation screen) and Start Game (everybody to the game mode select). A
// lobby index of -1 means the game is not listed. A client's lobby messages change only its own
// machine's players: AddPlayer within its fair share of the places (`fairShare`), RemovePlayer down
// to none (the machine then watches), Disconnect; every other lobby message comes from the host
// alone and is refused from a client (a trace line at the transport's refusal rate). Main thread
// only.
#include <cstdint>
#include <string>

#include "core/Ref.h"
#include "game/glurbUI/GlurbFancyButton.h"
#include "game/networking/NetworkEvent.h"
#include "game/networking/Session.h"
#include "game/states/online/NetplayLobbyState.h"
#include "pebblemint/util/PmTimer.h"
#include "pebblemint/util/PmTimerManager.h"


class ServerLobbyState : public NetplayLobbyState {
  PM_CLASS(ServerLobbyState)
 public:
  pm::Ref<GlurbFancyButton> _startButton;
  pm::Ref<GlurbFancyButton> _backButton;
  int32_t _lobbyIndex = -1;
  pm::Ref<PmTimer> _keepAliveTimer;

  void construct(int32_t lobbyIndex = -1, bool tweenBack = false);
  void create() override;
  void destroy() override;
  void addPlayer(const pm::Ref<PlayerInputObject>& input) override;
  void removePlayer(const PlayerInputSource& source) override;
  void refreshGrid() override;
  void onBack() override;
  void tweenOut(bool goBack, const std::vector<PmObject*>& extra = {}) override;

  void kickPlayer(SessionPtr session);
  void startGame();
  void keepAlive(PmTimer* timer);
  void processEvent(const NetworkEvent& event, SessionPtr session);
  void processNATServMsg(const std::string& text);
  void processClientMsg(const LobbyAction& action, SessionPtr session);
  void onConnect(SessionPtr session);
  void onDisconnect(SessionPtr session);
  // Whether the lobby holds its maximum of players (or more).
  bool full() const { return _playerCount >= _maxPlayerCount; }
  // The most players one client machine may hold: the lobby's places shared equally among the
  // machines in the game (the host's included), rounded up, at least 1.
  int32_t fairShare();

 private:
  void sendToRendezvous(const std::string& text);
};
