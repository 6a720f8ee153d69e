/*
 * Runs the joining side of a lobby as requests and answers. addPlayer and removePlayer send a
 * request and queue the input; the host's answers come through processEvent to processServerMsg,
 * which takes the input at the front of the matching queue, so answers are paired with requests by
 * order alone. create registers the two network handlers, processEvent and onDisconnect. Once
 * endWith has set _ended, new requests, lobby messages and lost sessions are ignored.
 */
#include "game/states/online/ClientLobbyState.h"

#include <algorithm>

#include "core/Trace.h"
#include "game/GlurbInteractable.h"
#include "game/glurbUI/GlurbFancyButton.h"
#include "game/glurbUI/GlurbPopoverOptions.h"
#include "game/networking/Networking.h"
#include "game/states/online/ClientMenuState.h"
#include "pebblemint/PmG.h"

PM_CLASS_DEF(ClientLobbyState, NetplayLobbyState, "states.ClientLobbyState")

void ClientLobbyState::construct(bool tweenBack) {
  _pendingPlayers.clear();
  NetplayLobbyState::construct(tweenBack);
}

void ClientLobbyState::create() {
  NetplayLobbyState::create();
  pm::Ref<PlayerInputObject> first;
  if (net().localSession && !net().localSession->localInputs().empty())
    first = net().localSession->localInputs().front();
  GlurbInteractable::setInput(first);
  net().setStateHandlers(pm::bind(this, &ClientLobbyState::processEvent), pm::bind(this, &ClientLobbyState::onDisconnect));
  const auto& sessions = net().getSessions();
  // Null when there are no sessions; addPlayer and removePlayer test for that before they send.
  _serverSession = sessions.empty() ? nullptr : sessions.front();
  _backButton = pm::make<GlurbFancyButton>(
      pm::Dynamic(std::string("assets/ui/back_button_bg.png")), 78, 149, std::string("Back"),
      [this] {
        // Pressing Back only opens the question; the lobby starts to leave when the popover runs
        // its callback, tweenOut(true).
        openSubState(pm::make<GlurbPopoverOptions>("Are you sure you want to leave this lobby?", true,
                                                   [this] { tweenOut(true); }));
      },
      58);
  _backButton->select();
  slideIn(_backButton.get());
  add(_backButton);
  refreshGrid();
}

void ClientLobbyState::destroy() {
  NetplayLobbyState::destroy();
  _backButton = nullptr;
  _serverSession = nullptr;
  _pendingPlayers.clear();
  _leavingPlayers.clear();
}

void ClientLobbyState::onBack() {
  net().leaveLobby();
  PmG::switchState(pm::make<ClientMenuState>(true));
}

void ClientLobbyState::addPlayer(const pm::Ref<PlayerInputObject>& input) {
  // A full lobby is refused here without asking the host, which can still turn down a request that
  // passes, with DenyPlayer.
  if (_playerCount >= _maxPlayerCount || _ended) return;
  if (_serverSession) _serverSession->send(NetworkEvent::LobbyAct(LobbyAction::AddPlayer()));
  _pendingPlayers.push_back(input);
  NetplayLobbyState::addPlayer(input);
}

void ClientLobbyState::removePlayer(const PlayerInputSource& source) {
  // The player stays until the host takes the change (it refuses one after its start).
  if (!source.isLocal() || !source.input || _ended) return;
  // An input already waiting sends no second request; otherwise one player leaving twice in a row
  // would ask the host to take two players away.
  if (std::find(_leavingPlayers.begin(), _leavingPlayers.end(), source.input) != _leavingPlayers.end()) return;
  if (_serverSession) _serverSession->send(NetworkEvent::LobbyAct(LobbyAction::RemovePlayer()));
  _leavingPlayers.push_back(source.input);
}

void ClientLobbyState::processEvent(const NetworkEvent& event, SessionPtr session) {
  // Only the host speaks to a client's lobby: what other machines send is refused (at the
  // transport's rate of refusal lines).
  if (!session || session->index != 0) {
    net().traceRefused(session, "Nobody other than the server should be sending us messages right now");
    return;
  }
  // The trace form of a Connect masks its password.
  PM_TRACE("Handling message " + event.toString() + " from source " + session->name());
  if (event.kind == NetworkEventKind::LobbyAct) {
    processServerMsg(event.lobbyAction);
    return;
  }
  net().traceRefused(session, "Got a message the Client Lobby isn't prepared for");
}

void ClientLobbyState::processServerMsg(const LobbyAction& action) {
  if (_ended) return;
  auto& n = net();
  const int32_t me = n.localSession ? n.localSession->index : -1;
  const auto& sessions = n.getSessions();
  // Takes the host's index as a position in the session list and gives null outside it: with three
  // sessions, index 3 gives null. Both users test the result, so such a message changes no
  // session.
  auto at = [&](int32_t index) -> SessionPtr {
    return index >= 0 && size_t(index) < sessions.size() ? sessions[size_t(index)] : nullptr;
  };
  switch (action.kind) {
    case LobbyActionKind::AddPlayer:
    case LobbyActionKind::RemovePlayer:
    case LobbyActionKind::Disconnect:
      return;
    case LobbyActionKind::ClientAdded:
      // News about this machine itself is skipped, as is an index outside 0 to kMaxSessionIndex;
      // the grid is refreshed either way.
      if (action.index != me && action.index >= 0 && action.index <= Networking::kMaxSessionIndex)
        n.addClientInfo(action.index, action.name, action.address, action.connection, action.other, action.token);
      refreshGrid();
      return;
    case LobbyActionKind::ClientRemoved:
      if (auto s = at(action.index); s && action.index != me) s->disconnect();
      refreshGrid();
      return;
    case LobbyActionKind::PlayerCountChange: {
      const int32_t mine = n.localSession ? n.localSession->playerCount() : 0;
      PM_TRACE("_playercount = " + std::to_string(mine) + ", playerCount = " + std::to_string(action.count));
      // The host's count is compared with the local one to tell which request it answers: with one
      // local player, a count of 2 admits the oldest pending input, and a count of 0 releases the
      // oldest leaving one. Any other count for this machine changes no player and only refreshes
      // the grid.
      if (action.index == me && action.count == mine + 1 && !_pendingPlayers.empty()) {
        auto input = _pendingPlayers.front();
        _pendingPlayers.pop_front();
        n.localSession->addLocalPlayer(input);
      } else if (action.index == me && action.count == mine - 1 && !_leavingPlayers.empty()) {
        auto input = _leavingPlayers.front();
        _leavingPlayers.pop_front();
        // The base version is named on purpose: the override would send the host a new
        // RemovePlayer instead of taking the player out.
        NetplayLobbyState::removePlayer(PlayerInputSource::Local(input));
        return;
      } else if (auto s = at(action.index); s && action.index != me) {
        // Another machine's count is taken over as it stands, since no local input has to be
        // matched to it.
        s->setPlayerCount(action.count);
      }
      refreshGrid();
      return;
    }
    case LobbyActionKind::DenyPlayer:
      PM_TRACE("Unable to add new local player, server might be full");
      // The refusal does not say which input it concerns, so the oldest pending one is taken and
      // moved back to the unclaimed inputs.
      if (!_pendingPlayers.empty()) {
        _unclaimedInputs.push_back(_pendingPlayers.front());
        _pendingPlayers.pop_front();
      }
      return;
    case LobbyActionKind::Kick:
      endWith("You have been kicked from the server");
      return;
    case LobbyActionKind::DisbandServer:
      endWith("This server has been shut down");
      return;
    case LobbyActionKind::StartGame:
      startGame();
      return;
    case LobbyActionKind::Unreachable:
    case LobbyActionKind::Hears:
      return;  // the transport's (they never reach a screen)
  }
}

// _ended is set before the disconnect, so that an onDisconnect arriving because of it returns
// early and does not open a second popover. The popover's callback captures nothing and so does
// not depend on this lobby still existing.
void ClientLobbyState::endWith(const std::string& message, const std::string& unreachable) {
  _ended = true;
  net().disconnect();
  openSubState(GlurbPopoverOptions::gameLost(message, unreachable,
                                             [] { PmG::switchState(pm::make<ClientMenuState>()); }));
}

void ClientLobbyState::startGame() {
  PM_TRACE("Starting Multiplayer Game");
  // Clears the input that create gave to the interactables before the screen slides out towards
  // the game.
  GlurbInteractable::setInput(nullptr);
  tweenOut(false);
}

void ClientLobbyState::onDisconnect(SessionPtr session) {
  if (!session || _ended) return;
  if (session->index != 0) {
    // It told this machine it leaves, or this machine lost it (the host hears of that and takes one
    // of the two out of the game); the host's ClientRemoved may follow.
    PM_TRACE("Lost " + session->name() + " (session " + std::to_string(session->index) +
             "): it left, or this machine cannot reach it; the lobby goes on without it");
    refreshGrid();
    return;
  }
  // Only this ending passes on an unreachable player; a kick or a shutdown leaves that argument
  // empty.
  endWith("Connection to server lost", net().unreachablePeer());
}

// Hands the Back button to the base class as its extra piece, so that it leaves with the rest.
// goBack is true from the Back confirmation and false from startGame.
void ClientLobbyState::tweenOut(bool goBack, const std::vector<PmObject*>&) {
  NetplayLobbyState::tweenOut(goBack, {_backButton.get()});
}
