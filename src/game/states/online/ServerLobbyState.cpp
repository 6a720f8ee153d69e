/*
 * Runs the host's side of an online lobby: network events, button presses and a timer become lobby
 * changes, which are passed on to the clients and the rendezvous server. `create` installs the
 * network handlers, and `processEvent` sorts what arrives into client messages and rendezvous
 * lines. Changes of the players end in `refreshGrid`, which renews the rows, their links and the
 * published player count. The lobby is left through `startGame` or `onBack`, which both stop the
 * timer and deregister a listed game before they tell the clients.
 */
#include "game/states/online/ServerLobbyState.h"

#include <algorithm>
#include <sstream>
#include <vector>

#include "core/Trace.h"
#include "game/GlurbInteractable.h"
#include "game/glurbUI/GlurbFancyButton.h"
#include "game/glurbUI/GlurbOblong.h"
#include "game/glurbUI/GlurbPopoverOptions.h"
#include "game/networking/NATPunchSession.h"
#include "game/networking/Networking.h"
#include "game/states/online/LobbyPlayer.h"
#include "game/states/online/ServerSetupState.h"
#include "pebblemint/PmG.h"

PM_CLASS_DEF(ServerLobbyState, NetplayLobbyState, "states.ServerLobbyState")

void ServerLobbyState::construct(int32_t lobbyIndex, bool tweenBack) {
  _lobbyIndex = lobbyIndex;
  NetplayLobbyState::construct(tweenBack);
}

void ServerLobbyState::create() {
  NetplayLobbyState::create();
  net().refuseConnections(false);
  net().setStateHandlers(pm::bind(this, &ServerLobbyState::processEvent), pm::bind(this, &ServerLobbyState::onDisconnect),
                         pm::bind(this, &ServerLobbyState::onConnect));
  _backButton = pm::make<GlurbFancyButton>(
      pm::Dynamic(std::string("assets/ui/back_button_bg.png")), 78, 149, std::string("Back"),
      [this] {
        openSubState(pm::make<GlurbPopoverOptions>("Are you sure you want to disband this lobby?", true,
                                                   [this] { tweenOut(true); }));
      },
      58);
  slideIn(_backButton.get());
  add(_backButton);
  _startButton = pm::make<GlurbFancyButton>(pm::Dynamic(std::string("assets/ui/Netplay/create_game_bg.png")), 140, 149,
                                            std::string("Start Game"), [this] { startGame(); }, 102, 28,
                                            GlurbButtonFillMode::Stretch());
  add(_startButton);
  slideIn(_startButton.get());
  _keepAliveTimer = pm::make<PmTimer>();
  // The last argument, 0, is the loop count: the timer repeats every 5 s until `startGame` or
  // `onBack` cancels it.
  _keepAliveTimer->start(5.0, pm::bind(this, &ServerLobbyState::keepAlive), 0);
  _backButton->right = _startButton;
  _startButton->left = _backButton;
  _startButton->select();
  // Comes last because it links the player rows to both buttons, and it skips those links while
  // the buttons are null.
  refreshGrid();
}

void ServerLobbyState::destroy() {
  NetplayLobbyState::destroy();
  _startButton = nullptr;
  _backButton = nullptr;
  _keepAliveTimer = nullptr;
}

void ServerLobbyState::sendToRendezvous(const std::string& text) {
  // Does nothing without a rendezvous session, so callers need not check for one.
  if (!net().hasNatSession()) return;
  net().natSession().send(NetworkEvent::NATPunchMsg(text));
}

void ServerLobbyState::refreshGrid() {
  if (!_playerGrid) return;
  // The selection is remembered as a position rather than as a row, taken before the base class
  // refreshes the grid and given back afterwards.
  auto before = rows();
  std::optional<size_t> remembered;
  // The clamp keeps a negative count from turning into a huge unsigned bound.
  for (size_t i = 0; i < before.size() && i < size_t(std::max(0, _playerCount)); ++i)
    if (GlurbInteractable::_selected.get() == before[i].get()) remembered = i;
  NetplayLobbyState::refreshGrid();
  // A full game refuses a joining machine's connection (it is told it cannot connect) instead of
  // admitting it and then sending it away from the lobby.
  net().setPlayersFull(full());
  if (_lobbyIndex >= 0) sendToRendezvous("server setplayers " + std::to_string(_lobbyIndex) + " " + std::to_string(_playerCount));
  auto now = rows();
  std::vector<pm::Ref<GlurbInteractable>> items(now.begin(), now.end());
  GlurbInteractable::linkGrid(items, 3);
  if (_backButton) _backButton->up = nullptr;
  bool first = true;
  for (size_t i = 0; i < now.size(); ++i) {
    auto& row = now[i];
    if (!row->input.isLocal()) row->makeKickable([this](SessionPtr s) { kickPlayer(s); });
    else row->makeSelectable(GlurbOblongSelectMode::Color(0xff8f3d4cu), nullptr);
    if (remembered && *remembered == i && !leaving()) row->select();
    // Only rows with nothing beneath them lead down to the buttons: the first to Back, later ones
    // to Start Game, whose up link ends at the last of them. With a single such row both buttons
    // lead up to it.
    if (!row->down && _backButton && _startButton) {
      if (first) {
        row->down = _backButton;
        _backButton->up = row;
        _startButton->up = row;
        first = false;
      } else {
        row->down = _startButton;
        _startButton->up = row;
      }
    }
  }
  // The remembered position no longer holds a player: position 4 with 4 players left moves the
  // selection to the last row, or to Start Game when there are no rows.
  if (remembered && *remembered >= size_t(_playerCount) && !leaving()) {
    if (!now.empty()) now.back()->select();
    else if (_startButton) _startButton->select();
  }
}

void ServerLobbyState::addPlayer(const pm::Ref<PlayerInputObject>& input) {
  if (full()) return;
  // The local session gains the player before the broadcast below reads its count, so the clients
  // get the new number. The host's own machine is announced as index 0.
  if (net().localSession) net().localSession->addLocalPlayer(input);
  NetplayLobbyState::addPlayer(input);
  if (net().localSession) net().broadcastLobbyAction(LobbyAction::PlayerCountChange(0, net().localSession->playerCount()));
}

void ServerLobbyState::removePlayer(const PlayerInputSource& source) {
  NetplayLobbyState::removePlayer(source);
  if (net().localSession) net().broadcastLobbyAction(LobbyAction::PlayerCountChange(0, net().localSession->playerCount()));
}

void ServerLobbyState::keepAlive(PmTimer*) { sendToRendezvous("server keepalive " + std::to_string(_lobbyIndex)); }

void ServerLobbyState::processEvent(const NetworkEvent& event, SessionPtr session) {
  if (event.kind == NetworkEventKind::LobbyAct) processClientMsg(event.lobbyAction, session);
  // Lines of the rendezvous server come from its own address (its session); the transport lets
  // no other through, and neither does the lobby.
  else if (event.kind == NetworkEventKind::NATPunchMsg && session && session->isRendezvous())
    processNATServMsg(event.text);
  else net().traceRefused(session, "Got a message the Server Lobby isn't prepared for");
}

void ServerLobbyState::processNATServMsg(const std::string& text) {
  PM_TRACE("Got a message from the NATPunch server: " + text);
  std::istringstream in(text);
  std::vector<std::string> words;
  // Splits at whitespace. An empty line gives no words, which is why each test below checks the
  // size before it reads `words[0]`.
  for (std::string w; in >> w;) words.push_back(w);
  if (!words.empty() && words[0] == "connect") {
    // Checked (words, ports, names) and added on the main thread once the names are resolved.
    net().natSession().connectClientFromLine(text);
  } else if (!words.empty() && words[0] == "keepalive" && _lobbyIndex >= 0) {
    // A keepalive from the server is answered at once, in addition to the timer's own. For a game
    // that is not listed the line falls through to the trace below.
    keepAlive(nullptr);
  } else if (words.size() >= 2 && words[0] == "setplayers" && words[1] == "success") {
  } else {
    PM_TRACE("NAT Server sent us a bad message");
  }
}

// Rounds up in integer arithmetic: 6 places give 3 for each of 2 machines (7 / 2) and 2 for each
// of 4 machines (9 / 4). The shares can add up to more than the places (4 times 2 is 8), so
// `processClientMsg` tests `full()` as well. The share shrinks as machines join, but players
// already admitted are not removed for it.
int32_t ServerLobbyState::fairShare() {
  int32_t machines = 0;
  for (const auto& s : net().getSessions())
    if (s && !s->connectionPending() && !s->disconnected() && !s->isRendezvous()) ++machines;
  // Without a counted machine the division below would be by zero.
  if (machines <= 0 || _maxPlayerCount <= 0) return 1;
  return std::max(1, (_maxPlayerCount + machines - 1) / machines);
}

void ServerLobbyState::processClientMsg(const LobbyAction& action, SessionPtr session) {
  PM_TRACE("Got a message from a client");
  if (!session) return;
  auto& n = net();
  // Once Start is pressed every machine drafts from the counts sent before the start: a count
  // change after it is refused (the asking machine keeps its count; a join is denied).
  if (leaving() && (action.kind == LobbyActionKind::AddPlayer || action.kind == LobbyActionKind::RemovePlayer)) {
    n.traceRefused(session, "Refused a player count change of " + session->name() + ": the game has started");
    if (action.kind == LobbyActionKind::AddPlayer) session->send(NetworkEvent::LobbyAct(LobbyAction::DenyPlayer()));
    return;
  }
  switch (action.kind) {
    case LobbyActionKind::AddPlayer:
      // The denial goes only to the asking machine. It is traced when the machine's share was the
      // reason, not when the lobby is simply full.
      if (full() || session->playerCount() >= fairShare()) {
        if (!full())
          n.traceRefused(session, "Refused a player of " + session->name() + ": the machine holds its share of the places");
        session->send(NetworkEvent::LobbyAct(LobbyAction::DenyPlayer()));
      } else {
        // The count is raised first, so that the broadcast carries the new number.
        session->addPlayer();
        n.broadcastLobbyAction(LobbyAction::PlayerCountChange(session->index, session->playerCount()));
      }
      break;
    case LobbyActionKind::RemovePlayer:
      // Down to none: the machine then watches (every machine counts it so).
      if (session->playerCount() <= 0) {
        n.traceRefused(session, "Refused to remove a player of " + session->name() + ", which has none");
        return;
      }
      session->removePlayer();
      n.broadcastLobbyAction(LobbyAction::PlayerCountChange(session->index, session->playerCount()));
      break;
    case LobbyActionKind::Disconnect:
      session->disconnect();
      n.broadcastLobbyAction(LobbyAction::ClientRemoved(session->index));
      break;
    default:
      n.traceRefused(session, "Got a message from the client we weren't prepared for");
      return;
  }
  // Reached after a denied AddPlayer too; only the refusals that return above skip it. It also
  // sends the current count to the rendezvous server again.
  refreshGrid();
}

void ServerLobbyState::onConnect(SessionPtr session) {
  PM_TRACE("A client connected");
  if (!session) return;
  // Checked before `broadcastClientAdded`, so the other clients are not told that this machine
  // joined.
  if (full()) {
    // The lobby holds its maximum already: the new machine is sent away.
    PM_TRACE("The lobby is full: a client was refused");
    session->sendGoodbye(NetworkEvent::LobbyAct(LobbyAction::Kick()));
    refreshGrid();
    return;
  }
  net().broadcastClientAdded(session);
  refreshGrid();
}

void ServerLobbyState::onDisconnect(SessionPtr session) {
  PM_TRACE("A client disconnected");
  if (!session) return;
  net().broadcastLobbyAction(LobbyAction::ClientRemoved(session->index));
  refreshGrid();
}

void ServerLobbyState::kickPlayer(SessionPtr session) {
  if (!session || leaving()) return;
  session->sendGoodbye(NetworkEvent::LobbyAct(LobbyAction::Kick()));
  // Called directly, so the other clients hear of the removal and the grid is refreshed without
  // waiting for the connection to end.
  onDisconnect(session);
}

void ServerLobbyState::startGame() {
  if (leaving()) return;
  // The timer stops before the deregistration, so that no timed keepalive follows for a game just
  // taken off the list. New connections are refused before StartGame goes out, which keeps a
  // machine from joining between the two.
  if (_keepAliveTimer) _keepAliveTimer->cancel();
  if (_lobbyIndex >= 0) sendToRendezvous("server deregister " + std::to_string(_lobbyIndex));
  net().refuseConnections(true);
  net().broadcastLobbyAction(LobbyAction::StartGame());
  tweenOut(false);
}

void ServerLobbyState::onBack() {
  if (_keepAliveTimer) _keepAliveTimer->cancel();
  if (_lobbyIndex >= 0) sendToRendezvous("server deregister " + std::to_string(_lobbyIndex));
  // DisbandServer has to go out before `disconnect`, which ends the connections that carry it.
  net().broadcastLobbyAction(LobbyAction::DisbandServer());
  net().disconnect();
  closeSubState();
  PmG::switchState(pm::make<ServerSetupState>(true));
}

void ServerLobbyState::tweenOut(bool goBack, const std::vector<PmObject*>&) {
  // The caller's extra pieces are not used: the base class gets this screen's two buttons to move
  // out along with its own.
  NetplayLobbyState::tweenOut(goBack, {_backButton.get(), _startButton.get()});
}
