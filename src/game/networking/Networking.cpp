#include "game/networking/Networking.h"

#include "game/networking/PeerPaths.h"

#include <sys/time.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <random>

#include "core/Trace.h"
#include "game/GlurbInteractable.h"
#include "game/networking/ConnectionHistory.h"
#include "game/networking/JoinHandshake.h"
#include "game/networking/LocalSession.h"
#include "game/networking/NATPunchSession.h"
#include "game/networking/PeerPaths.h"
#include "game/networking/TraceRate.h"
#include "game/networking/WireReader.h"
#include "pebblemint/PmG.h"
#include "pebblemint/PmGame.h"
#include "pebblemint/PmState.h"
#include "pebblemint/system/frontEnds/SignalFrontEnd.h"
#include "platform/app/Lib.h"
#include "platform/display/Stage.h"
#include "platform/net/Resolver.h"
#include "platform/xml/Xml.h"

using platform::net::Address;
using platform::net::UdpSocket;

// ---------------------------------------------------------------------------------------------
// Construction and the engine hooks

namespace {
Networking* standIn = nullptr;
}

Networking::StandIn::StandIn(Networking& net) : _previous(standIn) { standIn = &net; }
Networking::StandIn::~StandIn() { standIn = _previous; }

Networking& Networking::get() {
  if (standIn) return *standIn;
  // Lives for the whole process (never destroyed); online play is stopped by the window's quit
  // handler, and its threads are joined when the program's run ends however it ends.
  static Networking* net = [] {
    auto* n = new Networking(PmG::signals->preUpdate, PmG::signals->stateSwitched);
    n->_isGame = true;
    platform::Lib::atRunEnd([n] { n->stopForExit(); });
    return n;
  }();
  return *net;
}

Networking::Networking(pm::Ref<PmSignal0> preUpdate, pm::Ref<PmSignal0> stateSwitched)
    : onConnect(pm::make<SessionSignal>()),
      onDisconnect(pm::make<SessionSignal>()),
      onEvent(pm::make<EventSignal>()),
      _preUpdate(std::move(preUpdate)),
      _stateSwitched(std::move(stateSwitched)) {
  _stepCallback = pm::Callback<void()>([this] { engineStep(); });
  if (_preUpdate) _preUpdate->add(_stepCallback);
  _switchCallback = pm::Callback<void()>([this] { _eventsHeld = false; });
  if (_stateSwitched) _stateSwitched->add(_switchCallback);
}

Networking::~Networking() {
  stopForExit();
  if (_preUpdate) _preUpdate->remove(_stepCallback);
  if (_stateSwitched) _stateSwitched->remove(_switchCallback);
}

void Networking::runOnWorker(std::function<void()> job) {
  auto done = std::make_shared<std::atomic<bool>>(false);
  std::thread t([job = std::move(job), done] {
    job();
    done->store(true);
  });
  std::lock_guard<std::mutex> lock(_workersMutex);
  _workers.emplace_back(std::move(t), done);
}

void Networking::joinWorkers(bool wait) {
  std::lock_guard<std::mutex> lock(_workersMutex);
  for (auto it = _workers.begin(); it != _workers.end();) {
    if (wait || it->second->load()) {
      it->first.join();
      it = _workers.erase(it);
    } else {
      ++it;
    }
  }
}

void Networking::engineStep() {
  pumpMainThread();
  if (_networking.load()) update(PmG::elapsed);
}

void Networking::runOnMainThread(std::function<void()> task) { _mainTasks.push(std::move(task)); }

void Networking::pumpMainThread() {
  for (auto& t : _mainTasks.drain()) t();
  joinOldListeners();
  joinWorkers(false);
}

void Networking::joinOldListeners() {
  for (auto& t : _oldListeners)
    if (t.joinable()) t.join();
  _oldListeners.clear();
}

void Networking::setLobbyInfo(const LobbyInfo& info) {
  std::lock_guard<std::mutex> lock(_tableMutex);
  _lobbyInfo = info;
}

Networking::LobbyInfo Networking::lobbyInfo() const {
  std::lock_guard<std::mutex> lock(_tableMutex);
  return _lobbyInfo;
}

void Networking::setStageFolders(const StageFolders& stages) {
  std::lock_guard<std::mutex> lock(_tableMutex);
  _stages = stages;
}

StageFolders Networking::stageFolders() const {
  std::lock_guard<std::mutex> lock(_tableMutex);
  return _stages;
}

std::shared_ptr<UdpSocket> Networking::socket() const {
  std::lock_guard<std::mutex> lock(_sockMutex);
  return _sock;
}

void Networking::attachSocket(std::shared_ptr<UdpSocket> sock) {
  std::lock_guard<std::mutex> lock(_sockMutex);
  _sock = std::move(sock);
}

void Networking::mapSession(const Address& address, SessionPtr session) {
  std::lock_guard<std::mutex> lock(_tableMutex);
  _addrMap.set(address, std::move(session));
}

SessionPtr Networking::sessionAt(const Address& address) const {
  std::lock_guard<std::mutex> lock(_tableMutex);
  return _addrMap.get(address);
}

// ---------------------------------------------------------------------------------------------
// Start and stop

void Networking::startNetworking(std::shared_ptr<UdpSocket> sock, bool startListener) {
  PM_TRACE("Starting Network Session");
  joinOldListeners();
  _unreachablePeer.clear();
  _networking.store(true);
  {
    std::lock_guard<std::mutex> lock(_sockMutex);
    _sock = sock;
  }
  _fastNetworking.store(false);
  _refuseConnections.store(false);
  if (auto* stage = PmG::get_stage(); stage && _isGame) {
    auto previous = stage->onQuit;
    stage->onQuit = [this, previous] {
      if (_networking.load()) onGameClose();
      if (previous) previous();
    };
  }
  {
    std::lock_guard<std::mutex> lock(_recvQueueMutex);
    _recvQueue.clear();
  }
  onConnect = pm::make<SessionSignal>();
  onDisconnect = pm::make<SessionSignal>();
  onEvent = pm::make<EventSignal>();
  _kill = std::make_shared<std::atomic<bool>>(false);
  if (startListener) _listenerThread = std::thread([this, sock] { listen(sock); });
}

void Networking::disconnect() {
  if (_kill) _kill->store(true);
  if (_networking.load()) traceChannelStats("to the end");
  // The last message to each machine (a disband, sent in the step that stops online play) gets no
  // resend: it goes out a few more times, so that a lossy link still delivers it.
  for (auto& s : std::vector<SessionPtr>(_sessions)) {
    s->sendFarewell(Session::kFarewellCopies);
    s->disconnect();
  }
  std::shared_ptr<UdpSocket> sock;
  {
    std::lock_guard<std::mutex> lock(_sockMutex);
    sock = std::move(_sock);
  }
  if (sock) sock->close();
  // The listener may be waiting for the receive queue, which a delivering handler holds: it is
  // joined once the queue is free (the next step, the next start, or the end of the transport).
  if (_listenerThread.joinable()) _oldListeners.push_back(std::move(_listenerThread));
  _networking.store(false);
  _hosting.store(false);
  {
    std::lock_guard<std::mutex> lock(_tableMutex);
    _sessions.clear();
    _addrMap.clear();
    _admission.clear();
    _renewed.clear();
    _pairTokens.clear();
  }
  _takeOut.clear();
  _punches.clear();
  _sessionLimit.store(kMaxSessionIndex);
  _playersFull.store(false);
  _eventsHeld = false;
  _kept.clear();
  if (hasNatSession()) {
    natSession().dropPendingRenewals();
    natSession().remap(false);
  }
  onEvent->removeAll();
  onDisconnect->removeAll();
  onConnect->removeAll();
  // The menus take their input back: the first player at this machine drives them (nobody when
  // this machine has no player).
  pm::Ref<PlayerInputObject> first;
  if (localSession && !localSession->localInputs().empty()) first = localSession->localInputs().front();
  GlurbInteractable::setInput(first);
  PM_TRACE("Networking disconnected");
}

void Networking::leaveLobby() {
  // Through the reliable channel, behind whatever waits there: on stopping, the transport sends the
  // whole queue several times over (Session::sendFarewell), so the leave arrives across loss.
  SessionPtr host;
  {
    std::lock_guard<std::mutex> lock(_tableMutex);
    if (!_sessions.empty()) host = _sessions.front();
  }
  if (host && host != localSession) host->send(NetworkEvent::LobbyAct(LobbyAction::Disconnect()));
  disconnect();
}

void Networking::onGameClose() {
  if (!_networking.load()) return;
  for (auto& s : std::vector<SessionPtr>(_sessions)) s->send(NetworkEvent::AbruptDisconnect());
  disconnect();
}

void Networking::stopForExit() {
  if (_networking.load()) disconnect();
  joinOldListeners();
  joinWorkers(true);
}

bool Networking::isServer() const { return _networking.load() && localSession && localSession->index == 0; }

void Networking::setSessionLimit(int32_t limit) {
  _sessionLimit.store(std::clamp(limit, int32_t{1}, kMaxSessionIndex));
}

int32_t Networking::admittedLocked() const {
  int32_t n = 0;
  for (auto& s : _sessions)
    if (!s->connectionPending() && !s->disconnected()) ++n;
  return n;
}

int32_t Networking::admittedSessions() const {
  std::lock_guard<std::mutex> lock(_tableMutex);
  return admittedLocked();
}

void Networking::refuseConnections(bool refuse) {
  _refuseConnections.store(refuse);
  if (refuse) onConnect->removeAll();
}

bool Networking::eventsHeld() const {
  if (_eventsHeld) return true;
  // Only the game's own transport follows the engine's screens (tests drive theirs by hand).
  return _isGame && PmG::game && PmG::game->_requestedState != PmG::game->_state;
}

bool Networking::keepForNextHandlers(const NetworkEvent& event, const SessionPtr& from) {
  if (_kept.size() >= kMaxKeptEvents) return false;
  // Each machine's own share: what another machine keeps never takes its place.
  const size_t fromThere =
      static_cast<size_t>(std::count_if(_kept.begin(), _kept.end(), [&](const KeptEntry& k) { return k.src == from; }));
  if (fromThere >= kMaxKeptFromOne) return false;
  _kept.push_back({event, from, _registrations});
  return true;
}

void Networking::setStateHandlers(const EventHandler& eventHandler, const SessionHandler& disconnectHandler,
                                  const SessionHandler& connectHandler) {
  if (!_stateSwitched) _eventsHeld = false;
  if (!_networking.load()) return;
  ++_registrations;
  onEvent->add(eventHandler);
  if (disconnectHandler) onDisconnect->add(disconnectHandler);
  if (connectHandler) onConnect->add(connectHandler);
  if (!_stateSwitched) return;
  pm::Ref<EventSignal> ev = onEvent;
  pm::Ref<SessionSignal> dis = onDisconnect, con = onConnect;
  _stateSwitched->addOnce(pm::Callback<void()>([ev, dis, con, eventHandler, disconnectHandler, connectHandler] {
    ev->remove(eventHandler);
    if (disconnectHandler) dis->remove(disconnectHandler);
    if (connectHandler) con->remove(connectHandler);
  }));
}

// ---------------------------------------------------------------------------------------------
// The listener thread

// Trace lines about datagrams dropped: a flood of junk must not become a flood of trace lines.
static TraceRate dropTrace() {
  return TraceRate([](uint64_t n) { return "Dropped " + std::to_string(n) + " more datagrams without a trace line"; });
}

void Networking::listen(std::shared_ptr<UdpSocket> sock) {
  PM_TRACE("Starting listener thread");
  auto kill = _kill;
  std::vector<uint8_t> buffer(UdpSocket::kMaxDatagram);
  TraceRate drops = dropTrace();
  // Between matches every message is traced as it comes: a peer's flood gets a bounded share.
  TraceRate waits([](uint64_t n) { return "Waited for " + std::to_string(n) + " more messages without a trace line"; });
  bool dropped = false;
  for (;;) {
    if (kill->load()) {
      PM_TRACE("Stopping listener thread");
      return;
    }
    // Not after a dropped datagram: junk gets its one (rate-limited) line and no more.
    if (!_fastNetworking.load() && !dropped && waits.admit()) PM_TRACE("Waiting for message...");
    Address from;
    std::string error;
    long n = sock->recvFrom(buffer.data(), buffer.size(), from, &error);
    if (n < 0) {
      if (!kill->load()) PM_TRACE("Listener error: SocketError: " + error);
      if (sock->isClosed()) {
        // A closed socket never reads again: only a stop closes it.
        if (!kill->load()) return;
      }
      continue;
    }
    _counts.received.fetch_add(1);
    // Whatever one datagram does, the listener goes on with the next.
    dropped = true;
    try {
      takeDatagram(buffer.data(), static_cast<size_t>(n), from, kill, drops, dropped);
    } catch (const std::exception& e) {
      _counts.failed.fetch_add(1);
      if (drops.admit()) PM_TRACE("Dropped a datagram from " + from.toString() + ": " + WireReader::quote(e.what()));
    } catch (...) {
      _counts.failed.fetch_add(1);
      if (drops.admit()) PM_TRACE("Dropped a datagram from " + from.toString() + ": unknown failure");
    }
  }
}

void Networking::takeDatagram(const uint8_t* bytes, size_t length, const Address& from,
                              const std::shared_ptr<std::atomic<bool>>& kill, TraceRate& drops, bool& dropped) {
  SessionPtr session = sessionAt(from);
  if (!session) session = adoptPath(bytes, length, from);
  if (!session) {
    _counts.unknownSource.fetch_add(1);
    if (drops.admit()) PM_TRACE("Got a message from unknown source " + from.dotted());
    return;
  }
  Received got = readDatagram(*session, bytes, length);
  if (got.notAdmitted) {
    _counts.notAdmitted.fetch_add(1);
    if (drops.admit()) {
      if (length > kMaxPendingDatagram) {
        PM_TRACE("Ignored a datagram of " + std::to_string(length) + " bytes from " + from.toString() + ", not admitted yet");
      } else {
        // Rendered for the (rate-limited) line only: a short datagram.
        auto e = NetworkEvent::decode(std::string(reinterpret_cast<const char*>(bytes), length));
        PM_TRACE("Ignored a message from " + from.toString() + ", not admitted yet: " +
                 WireReader::quote(e ? e->toString() : std::string(reinterpret_cast<const char*>(bytes), length)));
      }
    }
    return;
  }
  if (!got.event) {
    _counts.undecodable.fetch_add(1);
    if (drops.admit()) PM_TRACE("Dropped a datagram from " + from.toString() + ": " + got.error);
    return;
  }
  if (kill->load()) return;
  heardOnPath(session, from);
  std::optional<NetworkEvent>& event = got.event;
  using K = NetworkEventKind;
  // Rendezvous lines come from the rendezvous server's address only (its session turns them into
  // NATPunchMsg); a peer that sends one, encoded, does not speak for the server.
  const NetworkEvent* inner = event->kind == K::Indexed && event->inner ? event->inner.get() : &*event;
  if (inner->kind == K::NATPunchMsg && !session->isRendezvous()) {
    _counts.refused.fetch_add(1);
    if (drops.admit()) PM_TRACE("Ignored a rendezvous line from " + from.toString() + ", which is no rendezvous server");
    return;
  }
  // Lobby messages and menu actions of the other machines within their budgets (the host's, at
  // index 0 of a client, are the lobby and the set-up screens themselves: a Kick must not be lost);
  // the first refused one of a burst is traced. A player's presses come far below the budget.
  Session::Budget* budget = session->index != 0 ? session->budgetFor(inner->kind) : nullptr;
  if (budget && !budget->take(Session::monotonicNow())) {
    _counts.refused.fetch_add(1);
    if (budget->refusals == 1)
      PM_TRACE(std::string(budget->what) + " over the budget from " + from.toString() + " (session " +
               std::to_string(session->index) + "): the rest of this burst is dropped");
    // Not acknowledged: a reliable one comes again and is taken once the budget allows.
    return;
  }
  dropped = false;
  // A host told of a joining machine opens its router towards it before the line waits for the
  // main thread (JoinOrder: the joining machine's first datagram comes a quarter second after).
  if (inner->kind == K::NATPunchMsg && _hosting.load() && inner->text.rfind("connect ", 0) == 0)
    natSession().openRouterForLine(inner->text, true);
  processIncomingMessage(*event, session, from, drops);
}

Networking::Received Networking::readDatagram(Session& session, const uint8_t* bytes, size_t length) {
  Received got;
  using K = NetworkEventKind;
  if (session.connectionPending() && !session.isRendezvous()) {
    // Until its password passes, a machine gets nothing but the handshake through: what is longer,
    // or begins as another message, is not worth decoding.
    if (length > kMaxPendingDatagram) {
      got.notAdmitted = true;
      return got;
    }
    auto kind = NetworkEvent::peekKind(std::string_view(reinterpret_cast<const char*>(bytes), length));
    if (!kind || (*kind != K::Connect && *kind != K::PunchThru && *kind != K::KeepAlive)) {
      got.notAdmitted = true;
      return got;
    }
  }
  got.event = session.getMessage(bytes, length, &got.error);
  return got;
}

Networking::ListenerCounts Networking::listenerCounts() const {
  ListenerCounts c;
  c.received = _counts.received.load();
  c.unknownSource = _counts.unknownSource.load();
  c.undecodable = _counts.undecodable.load();
  c.notAdmitted = _counts.notAdmitted.load();
  c.failed = _counts.failed.load();
  c.refused = _counts.refused.load();
  c.otherConnection = _counts.otherConnection.load();
  return c;
}

void Networking::traceOtherConnection(const NetworkEvent& event, const SessionPtr& session, const Address& src,
                                      TraceRate& drops) {
  _counts.otherConnection.fetch_add(1);
  if (drops.admit())
    PM_TRACE("Ignored a message of another connection from " + src.toString() + " (connection " +
             std::to_string(event.connection) + ", this one " + std::to_string(session->connection()) + ")");
}

SessionPtr Networking::replaceSession(const SessionPtr& old, bool now) {
  auto fresh = std::make_shared<Session>(this, old->index);
  old->history()->ended(old->connection());
  fresh->continueHistory(old->history());
  std::lock_guard<std::mutex> lock(_tableMutex);
  _addrMap.replace(old.get(), fresh);
  _admission.take(old.get());
  if (now) {
    const auto i = static_cast<size_t>(fresh->index);
    if (i < _sessions.size() && _sessions[i] == old) _sessions[i] = fresh;
  } else {
    // The session list belongs to the main thread: the new session takes its place there at the
    // next update, before anything queued is delivered.
    _renewed.push_back({old, fresh});
  }
  return fresh;
}

std::string Networking::unreachablePeer() const { return _unreachablePeer; }

void Networking::stepPaths(double elapsed) {
  std::shared_ptr<UdpSocket> sock = socket();
  if (!sock) return;
  for (const SessionPtr& s : std::vector<SessionPtr>(_sessions)) {
    std::shared_ptr<PeerPaths> paths = s->paths();
    if (!paths || s->disconnected() || s->connectionPending()) continue;
    for (const PeerPaths::Punch& p : paths->step(elapsed)) {
      if (p.shortLived) {
        PM_TRACE("Opening the router towards " + s->name() + " at " + p.to.toString());
        openRouterToward(*sock, p.to);
      } else {
        sendPunch(p.to, pairToken(*s), false);
      }
    }
  }
}

void Networking::heardOnPath(const SessionPtr& session, const Address& from) {
  std::shared_ptr<PeerPaths> paths = session->paths();
  if (!paths || paths->answered()) return;
  paths->heard(from);
  if (auto path = paths->path()) {
    session->moveTo(*path);
    PM_TRACE("Reaching " + session->name() + " at " + path->toString());
  }
}

SessionPtr Networking::adoptPath(const uint8_t* bytes, size_t length, const Address& from) {
  if (length > kMaxPendingDatagram) return nullptr;
  auto kind = NetworkEvent::peekKind(std::string_view(reinterpret_cast<const char*>(bytes), length));
  if (!kind || *kind != NetworkEventKind::PunchThru) return nullptr;
  auto punch = NetworkEvent::decode(std::string(reinterpret_cast<const char*>(bytes), length));
  if (!punch) return nullptr;
  std::lock_guard<std::mutex> lock(_tableMutex);
  for (const SessionPtr& s : _sessions) {
    std::shared_ptr<PeerPaths> paths = s->paths();
    if (!paths || s->disconnected() || paths->answered() || !paths->sameHost(from)) continue;
    // Only that machine knows the pair's token: a punch without it is another program's.
    const std::string token = pairToken(*s);
    if (token.empty() || punch->text != token) continue;
    if (!paths->adopt(from)) return nullptr;
    _addrMap.set(from, s);
    s->moveTo(from);
    PM_TRACE("Reaching " + s->name() + " at " + from.toString() + ", a port of its router that it punched from");
    return s;
  }
  return nullptr;
}

void Networking::reportUnreachable(const SessionPtr& peer) {
  std::string tried;
  if (auto paths = peer->paths())
    for (const Address& a : paths->addresses()) tried += (tried.empty() ? "" : ", ") + a.toString();
  SessionPtr host = _sessions.empty() ? nullptr : _sessions.front();
  const bool tell = localSession && host && host != localSession && !host->disconnected();
  PM_TRACE("Cannot reach " + peer->name() + " (session " + std::to_string(peer->index) + ") at " + tried + ": " +
           (tell ? "told the host, which asks that machine: when it cannot reach this one either the later of the two "
                   "to join leaves the game, when it hears this one this one leaves"
                 : "no host to tell"));
  if (tell) host->send(NetworkEvent::LobbyAct(LobbyAction::Unreachable(peer->index)));
}

bool Networking::takeUnreachable(const NetworkEvent& event, const SessionPtr& from) {
  if (event.kind != NetworkEventKind::LobbyAct) return false;
  const LobbyActionKind kind = event.lobbyAction.kind;
  if (kind != LobbyActionKind::Unreachable && kind != LobbyActionKind::Hears) return false;
  const int32_t index = event.lobbyAction.index;
  SessionPtr peer = index >= 0 && static_cast<size_t>(index) < _sessions.size() ? _sessions[static_cast<size_t>(index)] : nullptr;
  const std::string what = kind == LobbyActionKind::Hears ? "hearing" : "unreachable";
  if (isServer()) {
    TakeOutRule::TakeOut decision;
    const TakeOutRule::Outcome outcome =
        kind == LobbyActionKind::Hears ? _takeOut.hears(from, peer, &decision) : _takeOut.report(from, peer, &decision);
    switch (outcome) {
      case TakeOutRule::Outcome::Ignored:
        traceRefused(from, "Ignored a report of an " + what + " machine for session " + std::to_string(index));
        break;
      case TakeOutRule::Outcome::Ask:
        PM_TRACE(from->name() + " (session " + std::to_string(from->index) + ") cannot reach " + peer->name() +
                 " (session " + std::to_string(index) + "): asking that machine whether it hears it");
        peer->send(NetworkEvent::LobbyAct(LobbyAction::Hears(from->index)));
        break;
      case TakeOutRule::Outcome::Waiting:
        break;
      case TakeOutRule::Outcome::TakenOut:
        takeOut(decision);
        break;
    }
    return true;
  }
  SessionPtr host = _sessions.empty() ? nullptr : _sessions.front();
  if (!from || from != host || !localSession || host->disconnected()) {
    traceRefused(from, "Ignored a report of an " + what + " machine from a machine that is not the host");
    return true;
  }
  if (kind == LobbyActionKind::Hears) {
    // The host asks whether this machine hears that one, which reported it unreachable.
    if (!peer || peer == localSession || peer == host || peer->connectionPending()) return true;
    const std::optional<bool> hears = TakeOutRule::hearing(*peer);
    PM_TRACE("The host asks whether this machine hears " + peer->name() + " (session " + std::to_string(index) +
             "): " + (!hears ? "not known yet" : *hears ? "it does" : "it does not"));
    if (!hears)
      _takeOut.asked(peer);
    else
      host->send(NetworkEvent::LobbyAct(*hears ? LobbyAction::Hears(index) : LobbyAction::Unreachable(index)));
    return true;
  }
  _unreachablePeer = peer ? machineLabel(peer) : std::string("?");
  PM_TRACE("The host took this machine out of the game: it cannot reach " + _unreachablePeer + " (session " +
           std::to_string(index) + ")");
  // The others hear the leave at once (the host dropped this machine already).
  for (const SessionPtr& s : std::vector<SessionPtr>(_sessions))
    if (s != localSession && s != host && !s->connectionPending() && !s->disconnected())
      s->sendGoodbye(NetworkEvent::AbruptDisconnect());
  host->disconnect();
  onDisconnect->dispatch(host);
  return true;
}

void Networking::takeOut(const TakeOutRule::TakeOut& t) {
  const std::string who = t.out->name() + " (session " + std::to_string(t.out->index) + ")";
  const std::string other = t.cannotReach->name() + " (session " + std::to_string(t.cannotReach->index) + ")";
  PM_TRACE(t.contradicted ? who + " reported " + other + ", which hears it: " + who + " is out of the game"
                          : who + " and " + other + " cannot reach each other: " + who +
                                ", the later to join, is out of the game");
  t.out->sendGoodbye(NetworkEvent::LobbyAct(LobbyAction::Unreachable(t.cannotReach->index)));
  // As any machine lost: the screens tell the others and drop its players.
  onDisconnect->dispatch(t.out);
}

std::string Networking::machineLabel(const SessionPtr& session) const {
  int32_t before = 0;
  for (const SessionPtr& s : _sessions) {
    if (s == session) break;
    if (s && !s->connectionPending() && !s->disconnected()) before += std::max(0, s->playerCount());
  }
  const int32_t count = std::max(0, session->playerCount());
  if (count == 0) return session->name();
  const std::string first = "P" + std::to_string(before + 1), last = "P" + std::to_string(before + count);
  return session->name() + " (" + (count == 1 ? first : count == 2 ? first + ", " + last : first + "-" + last) + ")";
}

void Networking::installRenewed() {
  std::lock_guard<std::mutex> lock(_tableMutex);
  for (auto& [old, fresh] : _renewed) {
    const auto i = static_cast<size_t>(fresh->index);
    if (i < _sessions.size() && _sessions[i] == old) _sessions[i] = fresh;
  }
  _renewed.clear();
}

int32_t Networking::newConnectionNumber() {
  static std::mutex numberMutex;
  static std::mt19937 numbers = [] {
    std::random_device device;
    std::seed_seq seed{device(), device(), static_cast<unsigned>(std::chrono::steady_clock::now().time_since_epoch().count())};
    return std::mt19937(seed);
  }();
  std::lock_guard<std::mutex> lock(numberMutex);
  return std::uniform_int_distribution<int32_t>(1, INT32_MAX)(numbers);
}

void Networking::queueMessage(const NetworkEvent& event, const SessionPtr& session) {
  if (_kill && _kill->load()) return;
  // A machine marked gone sends nothing more to the screens (its own leave, queued as it is marked,
  // is the last).
  if (session && session->disconnected() && event.kind != NetworkEventKind::AbruptDisconnect) return;
  std::lock_guard<std::mutex> lock(_recvQueueMutex);
  _recvQueue.push_back({event, session});
}

void Networking::admitConnect(const NetworkEvent& event, const SessionPtr& session, const Address& src,
                              TraceRate& drops) {
  HostAdmission::ConnectFacts facts;
  facts.hosting = _hosting.load() && !session->isRendezvous();
  facts.live = !session->connectionPending() && !session->disconnected();
  facts.pending = session->connectionPending();
  facts.sameConnection = event.connection == session->connection();
  facts.numbered = event.connection != 0;
  facts.endedConnection = session->history()->hasEnded(event.connection);
  facts.refusing = _refuseConnections.load();
  facts.passwordRight = event.password == lobbyInfo().password;
  facts.playersFull = _playersFull.load();
  facts.limit = _sessionLimit.load();
  {
    std::lock_guard<std::mutex> lock(_tableMutex);
    facts.admitted = admittedLocked();
  }
  const HostAdmission::Verdict verdict = HostAdmission::judgeConnect(facts);
  switch (verdict) {
    case HostAdmission::Verdict::AnswerAgain:
      if (drops.admit()) PM_TRACE("Resending client connection info");
      establishConn(session);
      return;
    case HostAdmission::Verdict::Ended:
      // A late copy of the Connect of a connection that is over: it starts nothing.
      if (drops.admit()) PM_TRACE("Ignored a Connect of an ended connection from " + src.toString());
      return;
    case HostAdmission::Verdict::Ignore:
      return;
    case HostAdmission::Verdict::Refuse:
    case HostAdmission::Verdict::Full:
      // Nothing changes for a machine connected at that address.
      if (drops.admit())
        PM_TRACE(verdict == HostAdmission::Verdict::Full
                     ? "Denying client connection: the game is full"
                     : "Denying client connection");
      send(NetworkEvent::RefuseConnection(), src);
      return;
    case HostAdmission::Verdict::Admit:
      break;
  }
  // Connected or gone: a Connect that passes puts a new session in its place (a re-join).
  const bool rejoin = facts.hosting && !facts.pending;
  if (rejoin && !session->history()->takeRejoin(Session::monotonicNow())) {
    // Not answered: an honest machine asks again and is taken once the budget allows.
    _counts.refused.fetch_add(1);
    if (drops.admit())
      PM_TRACE("A re-join over the lobby budget from " + src.toString() + " (session " + std::to_string(session->index) +
               "): not taken");
    return;
  }
  SessionPtr s = session;
  if (rejoin) {
    // The machine at this address connects anew (it joined again, or its program started again,
    // before this host heard it leave): its last connection is over, with whatever of it is still
    // on the way, and the new one is a session of its own.
    s = replaceSession(session, false);
    if (facts.live) {
      PM_TRACE("Session " + session->name() + " connected again: its last connection is over");
      session->disconnect();
      // Reported as a machine that left: the screens make their broadcasts for it.
      queueMessage(NetworkEvent::AbruptDisconnect(), session);
    }
  }
  std::optional<HostAdmission::Announced> announced;
  {
    std::lock_guard<std::mutex> lock(_tableMutex);
    announced = _admission.take(s.get());
    if (announced) {
      _punches.stop(announced->address);
      if (announced->address2) _punches.stop(*announced->address2);
    }
  }
  _punches.stop(src);
  PM_TRACE("Establishing client connection");
  s->setConnection(event.connection);
  s->connect(event.text, src);
  // Its other address goes to the other machines with the one it came from (PeerPaths).
  if (announced)
    if (auto other = PeerPaths::otherAddress(src, announced->address, announced->address2)) s->setOtherAddress(*other);
  establishConn(s);
  queueMessage(event, s);
}

void Networking::processIncomingMessage(const NetworkEvent& event, const SessionPtr& session, const Address& src,
                                        TraceRate& drops) {
  using K = NetworkEventKind;
  switch (event.kind) {
    case K::Connect:
      admitConnect(event, session, src, drops);
      return;
    case K::PunchThru:
    case K::KeepAlive:
      return;
    case K::Indexed:
      // Only what this connection sent is taken, and only what is taken is acknowledged: a copy from
      // an earlier connection of the same address, or a message to a machine already marked gone,
      // is neither (its sender must not believe it arrived).
      if (event.connection != session->connection()) {
        traceOtherConnection(event, session, src, drops);
        return;
      }
      if (session->disconnected()) return;
      if (event.inner && session->checkRecvIndex(event.index)) processIncomingMessage(*event.inner, session, src, drops);
      session->sendImmediate(NetworkEvent::Ack(event.index, session->connection()));
      return;
    case K::Ack:
      if (event.connection != session->connection()) {
        traceOtherConnection(event, session, src, drops);
        return;
      }
      session->acknowledge(event.index);
      return;
    case K::AbruptDisconnect:
      if (session->disconnected()) return;  // it is gone already: reported once
      PM_TRACE("Session " + session->name() + " disconnected abruptly");
      session->disconnect();
      queueMessage(event, session);
      return;
    case K::MenuAct:
      if (event.menuAction.hostOnly() && session->index != 0) {
        if (drops.admit())
          PM_TRACE("Ignored a host's menu action from session " + std::to_string(session->index));
        return;
      }
      queueMessage(event, session);
      return;
    default:
      queueMessage(event, session);
      return;
  }
}

// ---------------------------------------------------------------------------------------------
// Delivery on the main thread

size_t Networking::queuedMessages() const {
  auto& m = const_cast<std::mutex&>(_recvQueueMutex);
  std::lock_guard<std::mutex> lock(m);
  return _recvQueue.size();
}

void Networking::update(double elapsed) {
  if (!_networking.load()) return;
  {
    std::lock_guard<std::mutex> lock(_recvQueueMutex);
    installRenewed();
    while (!eventsHeld()) {
      // What a screen kept for the handlers after it goes first: it came before what waits here.
      if (_networking.load() && !_kept.empty() && _kept.front().registration < _registrations) {
        KeptEntry k = std::move(_kept.front());
        _kept.pop_front();
        if (k.src && k.src->disconnected()) continue;
        PM_TRACE("Handing on a message that came before its screen: " + WireReader::quote(k.msg.toString()));
        onEvent->dispatch(k.msg, k.src);
        continue;
      }
      if (_recvQueue.empty()) break;
      QueueEntry e = std::move(_recvQueue.front());
      _recvQueue.pop_front();
      if (!_networking.load()) continue;  // a handler stopped online play: the rest reaches nobody
      // A machine marked gone since (a lobby's leave taken, a kick, its loss, its next connection):
      // what it sent before reaches no screen; the report of its leave itself does.
      if (e.src && e.src->disconnected() && e.msg.kind != NetworkEventKind::AbruptDisconnect) continue;
      processQueuedMessage(e.msg, e.src);
    }
  }
  joinOldListeners();
  if (!_networking.load()) return;
  for (const PunchSchedule::Punch& p : _punches.due(Session::monotonicNow())) sendPunch(p.to, p.token, false);
  if (!isServer() && !_sessions.empty() && !_sessions.front()->disconnected())
    for (const SessionPtr& peer : _takeOut.heardNow(elapsed)) {
      PM_TRACE("This machine hears " + peer->name() + " (session " + std::to_string(peer->index) + "): told the host");
      _sessions.front()->send(NetworkEvent::LobbyAct(LobbyAction::Hears(peer->index)));
    }
  if (isServer())
    for (const TakeOutRule::Lapsed& l : _takeOut.step(elapsed))
      PM_TRACE(l.reported->name() + " (session " + std::to_string(l.reported->index) + ") gave no word on " +
               l.reporter->name() + " (session " + std::to_string(l.reporter->index) +
               "), which cannot reach it: nobody leaves");
  stepPaths(elapsed);
  for (size_t i = 0; i < _sessions.size(); ++i) {
    SessionPtr s = _sessions[i];
    s->update(elapsed);
    if (s->connectionLost()) {
      s->disconnect();
      // Another machine of the game (not the host) that this one no longer hears, whether it never
      // answered or stopped answering (mid-match): the host still has it, so one of the two leaves.
      if (s->paths()) reportUnreachable(s);
      onDisconnect->dispatch(s);
      if (!_networking.load()) return;
    }
  }
}

void Networking::processQueuedMessage(const NetworkEvent& event, const SessionPtr& session) {
  if (takeUnreachable(event, session)) return;
  if (!_fastNetworking.load()) {
    // A player's reports (a match's stream, which a peer may keep sending on the result screen) get
    // at most TraceRate's lines a second for each machine, so that one peer's flood neither fills
    // the trace nor hides the others' messages; every other message (menus, lobby, the match's
    // end: what players and scripts follow) is traced as it comes. Menu actions from a machine
    // that is not the host get the same rate, on a count of their own: a player's presses stay far
    // below it.
    TraceRate* rate = nullptr;
    if (event.kind == NetworkEventKind::PlayerAct)
      rate = session ? &session->processedTrace() : &_processedTrace;
    else if (event.kind == NetworkEventKind::MenuAct && session && session->index != 0)
      rate = &session->menuTrace();
    if (!rate || rate->admit())
      PM_TRACE("Processing message: " + WireReader::quote(event.toString()));
  }
  if (event.kind == NetworkEventKind::Connect) {
    // Admitted (the listener queues only a Connect that passed): it joined after every machine
    // admitted before it.
    if (isServer()) _takeOut.joined(session);
    onConnect->dispatch(session);
  } else if (event.kind == NetworkEventKind::AbruptDisconnect) {
    onDisconnect->dispatch(session);
  } else {
    onEvent->dispatch(event, session);
  }
}

// ---------------------------------------------------------------------------------------------
// Broadcasting

void Networking::broadcast(const NetworkEvent& event, bool reliable) {
  for (auto& s : std::vector<SessionPtr>(_sessions)) {
    if (!_fastNetworking.load() || reliable)
      s->send(event);
    else
      s->sendImmediate(event);
  }
}

double Networking::wallClock() {
  timeval tv{};
  if (::gettimeofday(&tv, nullptr) != 0) return 0;
  return static_cast<double>(tv.tv_sec) + static_cast<double>(tv.tv_usec) / 1e6;
}

void Networking::traceRefused(const SessionPtr& from, const std::string& line) {
  TraceRate& rate = from ? from->refusedTrace() : _refusedTrace;
  if (rate.admit()) PM_TRACE(line);
}

void Networking::broadcastPlayerAction(int32_t player, const PlayerAction& action, bool reliable) {
  if (!_networking.load()) return;
  NetworkEvent event = NetworkEvent::PlayerAct(player, action, wallClock());
  if (reliable) {
    broadcast(event, true);
    return;
  }
  // A report that is not reliable (a position, a jump, an attack, a switch) is worth only while it
  // is fresh, and the next one follows a step later: it goes out at once whether or not fast
  // sending is on. Queued behind the reliable channel (one message a round trip) the reports of a
  // match running under its result overlay would hold back everything queued after them.
  for (auto& s : std::vector<SessionPtr>(_sessions)) s->sendImmediate(event);
}

void Networking::setFastSend(bool fast) {
  if (_fastNetworking.exchange(fast) == fast) return;
  // The reliable channel's figures of the part of the session that ends here (the set-up screens
  // before a match, the match itself).
  traceChannelStats(fast ? "before the match" : "in the match");
}

void Networking::traceChannelStats(const char* part) {
  for (auto& s : std::vector<SessionPtr>(_sessions)) {
    if (s->connectionPending() || s->disconnected() || s == localSession || s->isRendezvous()) continue;
    Session::ChannelStats st = s->takeChannelStats();
    if (st.sent == 0) continue;
    char wait[32];
    std::snprintf(wait, sizeof wait, "%.3f", st.longestWait);
    PM_TRACE("Reliable channel to " + s->name() + " " + part + ": " + std::to_string(st.sent) + " messages, " +
             std::to_string(st.replaced) + " replaced by a newer state, " + std::to_string(st.acknowledged) +
             " acknowledged, queue at most " + std::to_string(st.deepest) + ", longest wait " + wait + " s");
  }
}
void Networking::broadcastLobbyAction(const LobbyAction& action) {
  if (_networking.load()) broadcast(NetworkEvent::LobbyAct(action));
}
void Networking::broadcastMenuAction(const MenuAction& action) {
  if (_networking.load()) broadcast(NetworkEvent::MenuAct(action));
}
void Networking::broadcastGameEndAction(const GameEndAction& action) {
  if (_networking.load()) broadcast(NetworkEvent::GameEndAct(action));
}

// ---------------------------------------------------------------------------------------------
// Single datagrams

bool Networking::send(const NetworkEvent& event, const Address& to) {
  // Between matches every datagram is traced, but a running match's player reports (sent at once,
  // a step apart, from the main thread) at the trace rate.
  if (!_fastNetworking.load() && (event.kind != NetworkEventKind::PlayerAct || _sentReportsTrace.admit()))
    PM_TRACE("Sending message: " + event.toString());
  std::string text = event.encode();
  return sendBuff(reinterpret_cast<const uint8_t*>(text.data()), text.size(), to);
}

bool Networking::sendPlaintext(const std::string& text, const Address& to) {
  PM_TRACE("Sending plaintext message: " + text);
  return sendBuff(reinterpret_cast<const uint8_t*>(text.data()), text.size(), to);
}

bool Networking::sendBuff(const uint8_t* bytes, size_t length, const Address& to) {
  std::shared_ptr<UdpSocket> sock = socket();
  std::lock_guard<std::mutex> lock(_sockSendMutex);
  for (int attempt = 0; attempt < 6; ++attempt) {
    std::string error = "Socket closed";
    if (sock && sock->sendTo(bytes, length, to, &error)) return true;
    PM_TRACE("Sender Error: SocketError: " + error);
    PM_TRACE("Sending to: " + std::to_string(to.host) + ":" + std::to_string(to.port));
  }
  PM_TRACE("Unable to send message");
  return false;
}

bool Networking::waitForRead(UdpSocket& sock, double seconds) { return sock.waitForRead(seconds); }

// ---------------------------------------------------------------------------------------------
// Connection set-up

void Networking::StartServer(PlayerInputObject* input, std::shared_ptr<UdpSocket> sock) {
  _hosting.store(true);
  _ownRouter.store(-1);
  startNetworking(std::move(sock));
  localSession = std::make_shared<LocalSession>(this, 0, SessionName, pm::Ref<PlayerInputObject>(input));
  std::lock_guard<std::mutex> lock(_tableMutex);
  _sessions.push_back(localSession);
}

void Networking::openRouterToward(UdpSocket& sock, const Address& to, const std::string& token) {
  const std::string punch = NetworkEvent::PunchThru(token).encode();
  std::string error;
  if (!sock.sendLimited(reinterpret_cast<const uint8_t*>(punch.data()), punch.size(), to, _routerHops.load(), &error))
    PM_TRACE("Could not open the router towards " + to.toString() + ": " + error);
}

int Networking::openRoutersToward(UdpSocket& sock, const Address& to) {
  const std::string punch = NetworkEvent::PunchThru("").encode();
  const auto* bytes = reinterpret_cast<const uint8_t*>(punch.data());
  int hops = kRouterHops;
  for (;;) {
    std::string error;
    std::optional<int32_t> router = sock.probeLimited(bytes, punch.size(), to, hops, kRouterAnswerWait, &error);
    if (!error.empty()) {
      PM_TRACE("Could not open the router towards " + to.toString() + ": " + error);
      break;
    }
    if (!router) break;
    const std::string at = Address{*router, 0}.dotted();
    // A router with a public address is on the internet's side: this machine's own end before it.
    if (!isPrivateHost(*router)) break;
    if (hops >= kMostRouterHops) {
      PM_TRACE("The router at " + at + " (" + std::to_string(hops) + " hops) has a private address; no more hops");
      break;
    }
    PM_TRACE("The punch towards " + to.toString() + " ended at the router " + at + " (" + std::to_string(hops) +
             " hops), which has a private address: one more hop");
    ++hops;
  }
  if (hops != kRouterHops) PM_TRACE("Opened " + std::to_string(hops - 1) + " routers of this machine's own");
  _routerHops.store(hops);
  return hops;
}

bool Networking::ConnectToServer(PlayerInputObject* input, std::shared_ptr<UdpSocket> sock, const Address& address,
                                 std::optional<Address> address2, const std::optional<std::string>& password,
                                 const std::string& joinToken, bool* unheard) {
  if (unheard) *unheard = false;
  PM_TRACE("Connecting to server at " + address.toString());
  auto host = std::make_shared<Session>(this, 0);
  // This join's number: every connection it makes in the game carries it.
  const int32_t connection = newConnectionNumber();
  host->setConnection(connection);
  mapSession(address, host);
  if (address2) {
    PM_TRACE("And also " + address2->toString());
    mapSession(*address2, host);
  }
  auto local = platform::net::Resolver::localAddressToward(address);
  const Address me{local.value_or(0), sock->localAddress().port};
  PM_TRACE("And we're sending from " + me.toString());
  JoinHandshake join(*sock, *host, address, address2, NetworkEvent::Connect(SessionName, password.value_or(""), connection),
                     joinToken, settings, unheard != nullptr);
  std::optional<JoinHandshake::Answer> answer = join.run();
  if (unheard) *unheard = join.unheard();
  if (!answer) return false;
  // The rest happens on the main thread; the answer's source becomes the host's address.
  auto done = std::make_shared<std::promise<void>>();
  auto finished = done->get_future();
  runOnMainThread([this, table = std::move(answer->table), stages = std::move(answer->stages), host,
                   from = answer->from, input, done, sock] {
    finishJoin(table, stages, host, from, input, sock);
    done->set_value();
  });
  finished.wait();
  return true;
}

bool Networking::checkSessionTable(const std::vector<SessionEntry>& table, std::string* why) {
  auto refuse = [&](const std::string& reason) {
    if (why) *why = reason;
    return false;
  };
  if (table.empty()) return refuse("no sessions");
  if (table.size() > kMaxSessions) return refuse(std::to_string(table.size()) + " sessions");
  if (table[0].playerCount < 0) return refuse("the host's count is " + std::to_string(table[0].playerCount));
  int selves = 0;
  int64_t players = 1;  // this machine's player
  for (size_t i = 0; i < table.size(); ++i) {
    const SessionEntry& en = table[i];
    std::string entry = "entry " + std::to_string(i);
    if (en.playerCount < -2) return refuse(entry + " has the count " + std::to_string(en.playerCount));
    if (en.playerCount == -2) {
      if (i == 0) return refuse("the host's entry names this machine");
      ++selves;
      continue;
    }
    if (en.playerCount <= 0) continue;
    players += en.playerCount;
    if (players > Session::kMaxPlayers) return refuse("more than " + std::to_string(Session::kMaxPlayers) + " players");
    if (i > 0 && !en.addr.isUsablePeer()) return refuse(entry + " has the address " + en.addr.toString());
  }
  if (selves != 1) return refuse("this machine is named " + std::to_string(selves) + " times");
  return true;
}

void Networking::finishJoin(std::vector<SessionEntry> table, StageFolders stages, SessionPtr host, Address from,
                            PlayerInputObject* input, std::shared_ptr<UdpSocket> sock) {
  // The listener starts once the session table is in place: the host may send at once after its
  // answer (a full lobby sends Kick in the step the join completes), and a listener that read that
  // while the host's session was still pending would drop it as from a machine not admitted yet.
  // Until then what arrives waits in the socket.
  _hosting.store(false);
  startNetworking(sock, false);
  // The join screen compares it with this machine's own before the lobby opens (StageFoldersCheck).
  setStageFolders(stages);
  syncState(table, host, from, input);
  refuseConnections(true);
  // The host may answer the join at once, before the screen that follows the join screen has its
  // handlers: what comes waits for it.
  holdEventsForNextScreen();
  _listenerThread = std::thread([this, sock] { listen(sock); });
}

void Networking::syncState(const std::vector<SessionEntry>& table, SessionPtr hostSession, const Address& from,
                           PlayerInputObject* input) {
  std::vector<SessionPtr> list;
  std::vector<std::pair<Address, SessionPtr>> maps;
  if (!table.empty()) {
    hostSession->connect(table[0].name, from);
    hostSession->setPlayerCount(table[0].playerCount);
  }
  list.push_back(hostSession);
  // The answer's source is the host's address even when it is neither address it was asked at.
  maps.push_back({from, hostSession});
  std::vector<SessionPtr> punch;
  // The other machines of the game are reached by whichever of their addresses answers.
  std::vector<std::pair<Address, SessionPtr>> otherPaths;
  for (size_t i = 1; i < table.size(); ++i) {
    const SessionEntry& en = table[i];
    SessionPtr s;
    if (en.playerCount == -2) {
      localSession =
          std::make_shared<LocalSession>(this, static_cast<int32_t>(i), SessionName, pm::Ref<PlayerInputObject>(input));
      s = localSession;
    } else {
      s = std::make_shared<Session>(this, static_cast<int32_t>(i));
      s->setConnection(hostSession->connection());
      if (en.playerCount == -1) {
        s->disconnect();
      } else if (en.playerCount > 0 || en.addr.isUsablePeer()) {
        // A count of 0 with an address is a machine that gave up its players and watches (one
        // still connecting carries no address).
        s->connect(en.name, en.addr);
        s->setPlayerCount(en.playerCount);
        // A machine that joined before this one: it tells the host when the two cannot meet.
        s->setPaths(std::make_shared<PeerPaths>(std::vector<Address>{en.addr, en.addr2},
                                                PeerPaths::kGiveUp + PeerPaths::kLaterWait));
        s->setPairToken(en.token);
        if (en.addr2.isUsablePeer() && en.addr2 != en.addr) otherPaths.push_back({en.addr2, s});
        punch.push_back(s);
      }
    }
    list.push_back(s);
    maps.push_back({en.addr, s});
  }
  {
    std::lock_guard<std::mutex> lock(_tableMutex);
    _sessions = std::move(list);
    for (auto& m : maps) _addrMap.set(m.first, m.second);
    // A second address never takes another machine's (two home networks may use the same numbers).
    for (auto& m : otherPaths)
      if (!_addrMap.exists(m.first)) _addrMap.set(m.first, m.second);
  }
  for (auto& s : punch) s->send(NetworkEvent::PunchThru(pairToken(*s)));
}

void Networking::establishConn(const SessionPtr& target) {
  std::vector<SessionPtr> sessions;
  StageFolders stages;
  {
    std::lock_guard<std::mutex> lock(_tableMutex);
    sessions = _sessions;
    stages = _stages.sent();
  }
  std::vector<SessionEntry> table;
  for (auto& s : sessions) {
    // The target's place (a machine's new connection may not have taken it in the list yet).
    if (s == target || s->index == target->index)
      table.push_back({{}, "", -2});
    else if (s->disconnected())
      table.push_back({{}, "", -1});
    else if (s->connectionPending())
      table.push_back({{}, "", 0});
    else
      table.push_back({s->address(), s->name(), s->playerCount(), s->otherAddress(),
                       s->index == 0 ? std::string() : pairTokenBetween(*target, *s)});
  }
  target->sendImmediate(NetworkEvent::EstablishConnection(std::move(table), target->connection(), std::move(stages)));
}

int32_t Networking::addClient(const Address& address, std::optional<Address> address2, const std::string& token) {
  if (!address.hasValidPort() || (address2 && !address2->hasValidPort())) {
    PM_TRACE("Ignored a client with an invalid port: " + address.toString() +
             (address2 ? " " + address2->toString() : std::string()));
    return -1;
  }
  SessionPtr known = sessionAt(address);
  int32_t index = -1;
  // Its home address when it leads to another machine's session (an admitted one, or another
  // announcement): left out, neither mapped nor punched.
  std::optional<Address> taken;
  // Maps the introduction's addresses to `s` (table lock held): the second only where no other
  // machine's session is.
  auto mapIntroduced = [&](const SessionPtr& s) {
    _addrMap.set(address, s);
    if (address2 && !HostAdmission::mayTake(_addrMap, *address2, s.get())) {
      taken = address2;
      address2.reset();
    }
    if (address2) _addrMap.set(*address2, s);
    _admission.announce(s.get(), Session::monotonicNow(), address, address2);
  };
  if (!known) {
    SessionPtr s;
    std::string refusal;
    {
      std::lock_guard<std::mutex> lock(_tableMutex);
      if (admittedLocked() >= _sessionLimit.load()) {
        refusal = "the game is full";
      } else if (_sessions.size() < kMaxSessions) {
        s = std::make_shared<Session>(this, static_cast<int32_t>(_sessions.size()));
        _sessions.push_back(s);
      } else if (const Session* old = _admission.oldestWaiting(Session::monotonicNow(), settings.pendingGrace)) {
        // The list is at its longest: the client takes the place of the one announced longest ago
        // that was never admitted, once that one has had its time to join.
        std::optional<HostAdmission::Announced> was = _admission.take(old);
        for (const std::optional<Address>& a : {std::optional<Address>(was->address), was->address2}) {
          if (a && _addrMap.get(*a).get() == old) _addrMap.remove(*a);
          if (a) _punches.stop(*a);
        }
        const int32_t place = old->index;
        s = std::make_shared<Session>(this, place);
        _sessions[static_cast<size_t>(place)] = s;
      } else {
        refusal = "the session list is full";
      }
      if (s) mapIntroduced(s);
    }
    if (!s) {
      PM_TRACE("Refused a client (" + refusal + "): " + address.toString());
      return -1;
    }
    PM_TRACE("Client added");
    index = s->index;
  } else {
    // Named by what it was (a session that takes a left machine's place has no name yet).
    const std::string who = known->connectionPending() ? address.toString() : known->name();
    if (known->disconnected()) {
      // A machine that left, back: a new session in its place, pending until its Connect passes.
      SessionPtr fresh = replaceSession(known, true);
      std::lock_guard<std::mutex> lock(_tableMutex);
      mapIntroduced(fresh);
      known = fresh;
    } else if (address2) {
      std::lock_guard<std::mutex> lock(_tableMutex);
      if (!HostAdmission::mayTake(_addrMap, *address2, known.get())) {
        taken = address2;
        address2.reset();
      }
    }
    PM_TRACE("Client reconnected: " + who);
    {
      std::lock_guard<std::mutex> lock(_tableMutex);
      for (size_t i = 0; i < _sessions.size(); ++i)
        if (_sessions[i] == known) index = static_cast<int32_t>(i);
    }
    if (index < 0) return -1;
  }
  if (taken)
    PM_TRACE("Left out the home address " + taken->toString() + " of a client announced at " + address.toString() +
             ": it leads to another machine of the game");
  // Punched whether or not the address was known: the client's router (or the host's) may have
  // forgotten it, and the first punch may be lost. At once only through this machine's router, in
  // full from the first repeat on, through the join's window (JoinOrder).
  const double now = Session::monotonicNow();
  for (const std::optional<Address>& to : {std::optional<Address>(address), address2}) {
    if (!to) continue;
    openRouterTowardClient(*to, token);
    _punches.start(*to, token, now, joinWindow(), settings.punchRepeat);
  }
  return index;
}

bool Networking::isPrivateHost(int32_t host) {
  // Address's host form: the first octet in the low byte.
  const auto u = static_cast<uint32_t>(host);
  const uint32_t a = u & 0xFF, b = (u >> 8) & 0xFF;
  return a == 10 || (a == 172 && b >= 16 && b <= 31) || (a == 192 && b == 168) || (a == 100 && b >= 64 && b <= 127) ||
         (a == 169 && b == 254);
}

void Networking::learnOwnRouter(const Address& to) {
  if (_ownRouter.load() >= 0) return;
  // Decided once: an address that cannot be learnt counts as behind a router (its short punch costs
  // nothing), so no later line waits for the lookup again.
  auto own = platform::net::Resolver::localAddressToward(to);
  _ownRouter.store(own && !isPrivateHost(*own) ? 0 : 1);
}

void Networking::openRouterTowardClient(const Address& to, const std::string& token) {
  std::shared_ptr<UdpSocket> sock = socket();
  if (settings.punchRepeat <= 0 || !sock) {
    sendPunch(to, token, true);
    return;
  }
  // On the internet itself: nothing to open; the first full punch comes with the first repeat.
  if (_ownRouter.load() == 0) return;
  PM_TRACE("Opening the router towards " + to.toString());
  openRouterToward(*sock, to, token);
}

double Networking::joinWindow() const {
  return settings.punchWait + settings.connectTries * settings.connectWait + 1.0;
}

bool Networking::isJoinToken(const std::string& text) {
  if (text.empty() || text.size() > 32) return false;
  return std::all_of(text.begin(), text.end(), [](char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
  });
}

std::string Networking::pairToken(const Session& peer) { return peer.pairToken(); }

std::string Networking::pairTokenBetween(const Session& a, const Session& b) {
  const std::pair<uint64_t, uint64_t> key = std::minmax(a.serial, b.serial);
  std::lock_guard<std::mutex> lock(_tableMutex);
  if (auto it = _pairTokens.find(key); it != _pairTokens.end()) return it->second;
  // Pairs of sessions no longer in the list go (a machine's next connection is a new session and
  // gets new tokens; one that takes its place at the next update counts as listed).
  std::erase_if(_pairTokens, [&](const auto& entry) {
    auto listed = [&](uint64_t serial) {
      return std::any_of(_sessions.begin(), _sessions.end(), [&](const SessionPtr& s) { return s->serial == serial; }) ||
             std::any_of(_renewed.begin(), _renewed.end(), [&](const auto& r) { return r.second->serial == serial; });
    };
    return !listed(entry.first.first) || !listed(entry.first.second);
  });
  // From the system's source of randomness: a machine that learns its own pairs' tokens learns
  // nothing of the others'.
  static constexpr char kLetters[] = "0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ";
  std::random_device device;
  std::uniform_int_distribution<size_t> pick(0, sizeof kLetters - 2);
  std::string token;
  for (size_t i = 0; i < kPairTokenLength; ++i) token += kLetters[pick(device)];
  _pairTokens.emplace(key, token);
  return token;
}

void Networking::broadcastClientAdded(const SessionPtr& joined) {
  if (!_networking.load() || !joined) return;
  for (auto& s : std::vector<SessionPtr>(_sessions)) {
    // Each machine gets the token of its own pair with the new one (none for the host itself and
    // the new machine, which has its table).
    const bool pair = s != joined && s != localSession && s->index != 0;
    s->send(NetworkEvent::LobbyAct(LobbyAction::ClientAdded(joined->index, joined->name(), joined->address(),
                                                            joined->connection(), joined->otherAddress(),
                                                            pair ? pairTokenBetween(*s, *joined) : std::string())));
  }
}

void Networking::sendPunch(const Address& to, const std::string& token, bool trace) {
  const NetworkEvent punch = NetworkEvent::PunchThru(token);
  if (trace) {
    send(punch, to);
    return;
  }
  const std::string text = punch.encode();
  sendBuff(reinterpret_cast<const uint8_t*>(text.data()), text.size(), to);
}

void Networking::addClientInfo(int32_t index, const std::string& name, const Address& address, int32_t connection,
                               const Address& other, const std::string& token) {
  if (index < 0 || index > kMaxSessionIndex) {
    PM_TRACE("Ignored client info for session index " + std::to_string(index));
    return;
  }
  if (!address.isUsablePeer()) {
    PM_TRACE("Ignored client info with the address " + address.toString());
    return;
  }
  SessionPtr s;
  {
    std::lock_guard<std::mutex> lock(_tableMutex);
    while (_sessions.size() <= static_cast<size_t>(index))
      _sessions.push_back(std::make_shared<Session>(this, static_cast<int32_t>(_sessions.size())));
    s = _sessions[static_cast<size_t>(index)];
  }
  if (s == localSession) {
    PM_TRACE("Client info names this machine; nothing to add");
    return;
  }
  // A machine's new connection in the place of one that left: a session of its own (what the last
  // one still sends finds that one, gone, or carries its number).
  if (!s->connectionPending() && (s->disconnected() || s->connection() != connection)) s = replaceSession(s, true);
  if (!s->connectionPending()) PM_TRACE("We're overwriting some session info.  This might be bad");
  s->setConnection(connection);
  s->connect(name, address);
  s->setPaths(std::make_shared<PeerPaths>(std::vector<Address>{address, other}));
  s->setPairToken(token);
  s->send(NetworkEvent::PunchThru(pairToken(*s)));
  mapSession(address, s);
  if (other.isUsablePeer() && other != address) {
    std::lock_guard<std::mutex> lock(_tableMutex);
    if (!_addrMap.exists(other)) _addrMap.set(other, s);
  }
}

std::vector<PlayerInputSource> Networking::getInputs() const {
  std::vector<PlayerInputSource> out;
  for (auto& s : _sessions) {
    auto in = s->getInputs();
    out.insert(out.end(), in.begin(), in.end());
  }
  return out;
}

int32_t Networking::getPlayerCount() const {
  int32_t n = 0;
  for (auto& s : _sessions)
    if (!s->connectionPending() && !s->disconnected()) n += s->playerCount();
  return n;
}

Networking::LocalAddress Networking::getLocalAddress() {
  LocalAddress out;
  std::optional<int32_t> ip;
  if (hasNatSession() && !natSession().connectionPending())
    ip = platform::net::Resolver::localAddressToward(natSession().address());
  else
    ip = platform::net::Resolver::hostNameAddress();
  out.ip = Address{ip.value_or(0), 0}.dotted();
  if (auto s = socket()) out.port = s->localAddress().port;
  return out;
}

void Networking::saveNetplayOptions(platform::XmlNode& document) const {
  auto e = platform::Xml::createElement("NetplayOptions");
  e->set("playername", SessionName);
  document.addChild(e);
  settings.save(document);
}

void Networking::loadNetplayOptions(const platform::XmlNode& node) {
  pm::Ref<platform::XmlNode> element;
  if (node.kind() == platform::XmlNodeKind::Document)
    element = node.firstElement("NetplayOptions");
  else if (node.isElement() && node.name() == "NetplayOptions")
    element = pm::Ref<platform::XmlNode>(const_cast<platform::XmlNode*>(&node));
  if (element) {
    // Without the attribute the name stays as it was.
    if (auto name = element->get("playername")) SessionName = *name;
  }
  settings.load(node);
  PM_TRACE("Player name: " + SessionName);
}

NATPunchSession& Networking::natSession() {
  std::lock_guard<std::mutex> lock(_natMutex);
  if (!_nat) {
    auto nat = std::make_shared<NATPunchSession>(this);
    nat->construct();
    _nat = nat;
    _natReady.store(true);
  }
  return *_nat;
}

bool Networking::hasNatSession() const { return _natReady.load(); }
