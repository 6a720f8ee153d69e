#include "game/networking/Session.h"

#include <algorithm>
#include <chrono>

#include "core/Trace.h"
#include "game/networking/ConnectionHistory.h"
#include "game/networking/Networking.h"
#include "game/networking/PeerPaths.h"

using platform::net::Address;

namespace {
std::atomic<uint64_t> nextSerial{1};
}

Session::Session(Networking* net, int32_t index)
    : index(index), serial(nextSerial.fetch_add(1)), _net(net), _history(std::make_shared<ConnectionHistory>()) {}

std::string Session::name() const {
  std::lock_guard<std::mutex> lock(_infoMutex);
  return _name;
}
Address Session::address() const {
  std::lock_guard<std::mutex> lock(_infoMutex);
  return _address;
}
int32_t Session::playerCount() const {
  std::lock_guard<std::mutex> lock(_infoMutex);
  return _playerCount;
}

void Session::setInfo(const std::string& name, const Address& address, int32_t count) {
  std::lock_guard<std::mutex> lock(_infoMutex);
  _name = name;
  _address = address;
  _playerCount = count;
}

void Session::setAddress(const Address& address) {
  std::lock_guard<std::mutex> lock(_infoMutex);
  _address = address;
}

std::shared_ptr<PeerPaths> Session::paths() const {
  std::lock_guard<std::mutex> lock(_infoMutex);
  return _paths;
}

void Session::setPaths(std::shared_ptr<PeerPaths> paths) {
  std::lock_guard<std::mutex> lock(_infoMutex);
  _paths = std::move(paths);
}

Address Session::otherAddress() const {
  std::lock_guard<std::mutex> lock(_infoMutex);
  return _otherAddress;
}

void Session::setOtherAddress(const Address& other) {
  std::lock_guard<std::mutex> lock(_infoMutex);
  _otherAddress = other;
}

std::string Session::pairToken() const {
  std::lock_guard<std::mutex> lock(_infoMutex);
  return _pairToken;
}

void Session::setPairToken(const std::string& token) {
  std::lock_guard<std::mutex> lock(_infoMutex);
  _pairToken = token;
}

void Session::setPlayerCountRaw(int32_t count) {
  std::lock_guard<std::mutex> lock(_infoMutex);
  _playerCount = count;
}

void Session::connect(const std::string& name, const Address& address) {
  PM_TRACE("connecting session " + name);
  setInfo(name, address, 1);
  {
    std::lock_guard<std::mutex> lock(_qMutex);
    _stats = ChannelStats{};
  }
  // A machine connected anew numbers its reliable messages from 1 again.
  _lastRecvIndex.store(-1);
  _pending.store(false);
}

void Session::disconnect() {
  PM_TRACE("disconnecting session " + this->name());
  _pending.store(false);
  {
    std::lock_guard<std::mutex> lock(_qMutex);
    _msgQueue.clear();
    _queueResendTimer = 0;
    _queueTotalTimer = 0;
  }
  _disconnected.store(true);
}

void Session::update(double elapsed) {
  if (_pending.load() || _disconnected.load()) return;
  // While the path to another machine is being found, its messages are not judged lost: the bound
  // of an unacknowledged message starts once the path answers.
  // Nor does anything go there before: the search's punches go alone (send).
  const bool searching = searchingPath();
  {
    std::lock_guard<std::mutex> lock(_qMutex);
    if (!_msgQueue.empty() && !searching) {
      _queueTotalTimer += elapsed;
      _queueResendTimer -= elapsed;
      if (_queueResendTimer <= 0) iSend(_msgQueue.front().event);
    }
  }
  double sent = _lastSendTimer.fetch_add(elapsed) + elapsed;
  if (sent >= KEEP_ALIVE_TIME && !searching) {
    _net->send(NetworkEvent::KeepAlive(), address());
    _lastSendTimer.store(0);
  }
  _lastRecvTimer.fetch_add(elapsed);
}

bool Session::searchingPath() const {
  const std::shared_ptr<PeerPaths> paths = this->paths();
  return paths && !paths->answered();
}

bool Session::connectionLost() const {
  if (_disconnected.load()) return false;
  // Nothing of it was heard yet: the path search keeps its own window (PeerPaths::kGiveUp).
  if (const std::shared_ptr<PeerPaths> paths = this->paths(); paths && !paths->answered()) return paths->givenUp();
  double total;
  {
    std::lock_guard<std::mutex> lock(_qMutex);
    total = _queueTotalTimer;
  }
  return _lastRecvTimer.load() > DISCONNECT_TIME || total > DISCONNECT_TIME;
}

void Session::iSend(const NetworkEvent& event) {
  _net->send(NetworkEvent::Indexed(event, _lastSentIndex.load(), _connection.load()), address());
  _lastSendTimer.store(0);
  _queueResendTimer = RESEND_TIME;
}

void Session::send(const NetworkEvent& event) {
  if (_pending.load() || _disconnected.load()) return;
  double now = monotonicNow();
  const bool searching = searchingPath();
  std::lock_guard<std::mutex> lock(_qMutex);
  ++_stats.sent;
  // A newer state takes the place of the same state waiting last in the queue (never of the head,
  // which is on its way under its index): the order of the messages stays, the peer skips a state
  // that nothing else depended on. A glurb's score takes the place of its score waiting anywhere
  // behind the head: the peer shows at most what its match credited and applies the score again
  // as the knock-outs behind it arrive (one explosion's hits and scores alternate in the queue).
  if (_msgQueue.size() >= 2) {
    const bool score =
        event.kind == NetworkEventKind::PlayerAct && event.playerAction.kind == PlayerActionKind::Score;
    const auto first = score ? _msgQueue.begin() + 1 : _msgQueue.end() - 1;
    for (auto it = _msgQueue.end(); it != first;) {
      --it;
      if (supersedes(event, it->event)) {
        it->event = event;
        ++_stats.replaced;
        return;
      }
    }
  }
  if (_msgQueue.empty()) {
    _lastSentIndex.fetch_add(1);
    // While the path is searched the head waits for its answer (update sends it then).
    if (searching)
      _queueResendTimer = 0;
    else
      iSend(event);
    _queueTotalTimer = 0;
  }
  _msgQueue.push_back({event, now});
  _stats.deepest = std::max(_stats.deepest, _msgQueue.size());
}

bool Session::supersedes(const NetworkEvent& newer, const NetworkEvent& older) {
  using K = NetworkEventKind;
  if (newer.kind != older.kind) return false;
  if (newer.kind == K::MenuAct) {
    MenuActionKind k = newer.menuAction.kind;
    return k == older.menuAction.kind &&
           (k == MenuActionKind::ModeSelect || k == MenuActionKind::CharSelect || k == MenuActionKind::StageSelect);
  }
  if (newer.kind == K::PlayerAct) {
    // A score is a state (the peer shows at most what its match credited and applies it again every
    // update): a glurb's newer score stands for its older one. Hits and deaths count, each one.
    return newer.player == older.player && newer.playerAction.kind == PlayerActionKind::Score &&
           older.playerAction.kind == PlayerActionKind::Score;
  }
  if (newer.kind == K::GameEndAct) {
    // A choice's hold let go (progress 0) queues behind the progress it reached: the peer shows how
    // far the hold came before the button goes back.
    const GameEndAction &a = newer.gameEndAction, &b = older.gameEndAction;
    return a.kind == GameEndActionKind::Progress && b.kind == GameEndActionKind::Progress && a.option == b.option &&
           a.progress != 0;
  }
  return false;
}

Session::ChannelStats Session::takeChannelStats(double now) {
  std::lock_guard<std::mutex> lock(_qMutex);
  ChannelStats out = _stats;
  if (!_msgQueue.empty()) out.longestWait = std::max(out.longestWait, now - _msgQueue.front().at);
  _stats = ChannelStats{};
  return out;
}

void Session::sendFarewell(int copies) {
  if (_pending.load() || _disconnected.load() || searchingPath()) return;
  std::lock_guard<std::mutex> lock(_qMutex);
  if (_msgQueue.empty()) return;
  // The head is on its way under _lastSentIndex; each message behind it would have had the next.
  const size_t first = _msgQueue.size() > kFarewellMessages ? _msgQueue.size() - kFarewellMessages : 0;
  const Address to = address();
  const int32_t connection = _connection.load();
  for (int round = 0; round < copies; ++round)
    for (size_t k = first; k < _msgQueue.size(); ++k)
      _net->send(NetworkEvent::Indexed(_msgQueue[k].event, _lastSentIndex.load() + static_cast<int32_t>(k), connection), to);
  _lastSendTimer.store(0);
}

void Session::sendGoodbye(const NetworkEvent& event) {
  send(event);
  sendFarewell(kFarewellCopies);
  disconnect();
}

void Session::sendImmediate(const NetworkEvent& event) {
  if (_pending.load() || _disconnected.load() || searchingPath()) return;
  _net->send(event, address());
  _lastSendTimer.store(0);
}

Session::Budget* Session::budgetFor(NetworkEventKind kind) {
  if (kind == NetworkEventKind::LobbyAct) return &_history->lobbyBudget();
  return kind == NetworkEventKind::MenuAct ? &_menuBudget : nullptr;
}

bool Session::Budget::take(double now, double cost) {
  if (now > at) {
    tokens = std::min(burst, tokens + (now - at) * rate);
    at = now;
  }
  if (now - refusedAt > 1.0) refusals = 0;
  if (tokens >= cost) {
    tokens -= cost;
    return true;
  }
  refusedAt = now;
  ++refusals;
  return false;
}

double Session::monotonicNow() {
  using namespace std::chrono;
  return duration<double>(steady_clock::now().time_since_epoch()).count();
}

bool Session::checkRecvIndex(int32_t index) {
  int32_t last = _lastRecvIndex.load();
  if (last >= 0 && index <= last) return false;
  _lastRecvIndex.store(index);
  return true;
}

void Session::acknowledge(int32_t index) {
  double now = monotonicNow();
  std::lock_guard<std::mutex> lock(_qMutex);
  if (index != _lastSentIndex.load()) return;
  if (!_msgQueue.empty()) {
    _stats.longestWait = std::max(_stats.longestWait, now - _msgQueue.front().at);
    ++_stats.acknowledged;
    _msgQueue.pop_front();
  }
  _queueTotalTimer = 0;
  if (!_msgQueue.empty()) {
    _lastSentIndex.fetch_add(1);
    iSend(_msgQueue.front().event);
  }
}

void Session::addPlayer() {
  std::lock_guard<std::mutex> lock(_infoMutex);
  ++_playerCount;
}

void Session::removePlayer() {
  bool none;
  {
    std::lock_guard<std::mutex> lock(_infoMutex);
    none = _playerCount <= 0;
    if (none)
      _playerCount = 0;
    else
      --_playerCount;
  }
  if (none) PM_TRACE("Can't remove a player if there aren't any");
}

int32_t Session::setPlayerCount(int32_t count) {
  if (count >= 0 && count <= kMaxPlayers) {
    setPlayerCountRaw(count);
    return count;
  }
  PM_TRACE("Invalid player count: " + std::to_string(count));
  return playerCount();
}

std::vector<std::string> Session::getPlayers() const {
  std::vector<std::string> out;
  if (_disconnected.load()) return out;
  std::string n = name();
  int32_t count = playerCount();
  if (count == 1) out.push_back(n);
  for (int32_t i = 1; count > 1 && i <= count; ++i) out.push_back(n + " (" + std::to_string(i) + ")");
  return out;
}

std::vector<PlayerInputSource> Session::getInputs() const {
  if (_disconnected.load()) return {};
  int32_t count = playerCount();
  return std::vector<PlayerInputSource>(count > 0 ? static_cast<size_t>(count) : 0, PlayerInputSource::Remote());
}

std::optional<NetworkEvent> Session::getMessage(const uint8_t* bytes, size_t length, std::string* error) {
  auto event = NetworkEvent::decode(std::string(reinterpret_cast<const char*>(bytes), length), error);
  // Only a datagram that is a message is a sign of life: junk from the peer's address keeps
  // nobody alive.
  if (event) _lastRecvTimer.store(0);
  return event;
}

size_t Session::queuedCount() const {
  std::lock_guard<std::mutex> lock(_qMutex);
  return _msgQueue.size();
}
