/*
 * Exchanges plain text lines with the rendezvous server. construct loads the server's address,
 * from the cached file or the website, resolves it and maps this session to it.
 * RenewServerRegistration announces the game, and a connect line can be handled in two ways:
 * openRouterForLine punches at once towards dotted addresses, while connectClientFromLine has
 * workers resolve the names and adds the client on the main thread. _addrMutex guards the server's
 * name and ports, _lookupMutex the lookup queue, its counters and the early-line budget.
 */
#include "game/networking/NATPunchSession.h"

#include <sstream>

#include "core/Error.h"
#include "core/Trace.h"
#include "pebblemint/util/PmStringUtil.h"
#include "game/networking/Networking.h"
#include "game/networking/WireReader.h"
#include "platform/fs/FileSystem.h"
#include "platform/net/HttpClient.h"
#include "platform/net/TcpClient.h"

using platform::net::Address;
using platform::net::UdpSocket;

NATPunchSession::NATPunchSession(Networking* net) : Session(net, -1) {}

// Kept out of the constructor because mapping uses shared_from_this, which needs an object already
// owned by a shared pointer. A failed load or resolution is traced and does not clear _pending.
void NATPunchSession::construct() {
  try {
    if (!LoadNATPunchAddress(false)) return;
    resolveAndMap();
  } catch (const std::exception& e) {
    PM_TRACE(std::string("Failed to connect to NAT Punch-through server: ") + e.what());
  }
}

void NATPunchSession::resolveAndMap() {
  std::string url;
  int32_t port;
  {
    // The fields are copied out so that the name lookup, which may block, runs without the lock.
    std::lock_guard<std::mutex> lock(_addrMutex);
    url = _url;
    port = _port;
  }
  std::string error;
  auto r = platform::net::Resolver::resolve(url, &error);
  if (!r) throw pm::Error(error);
  if (!r->ipv4) throw pm::Error("No IPv4 address for " + url);
  Address a{*r->ipv4, port};
  if (!a.hasValidPort()) throw pm::Error("Invalid port " + std::to_string(port));
  {
    std::lock_guard<std::mutex> lock(_addrMutex);
    _host = r;
  }
  // The order matters: the address is set before _pending is cleared, since remap(false) takes a
  // cleared _pending as the sign that address() can be mapped.
  setAddress(a);
  _pending.store(false);
  _net->mapSession(a, std::static_pointer_cast<Session>(shared_from_this()));
}

// With resolve the name is looked up again; without it the known address is mapped anew, which
// fails while none has been resolved yet. Standard exceptions become false.
bool NATPunchSession::remap(bool resolve) {
  try {
    if (resolve) {
      resolveAndMap();
      return true;
    }
    if (_pending.load()) return false;
    _net->mapSession(address(), std::static_pointer_cast<Session>(shared_from_this()));
    return true;
  } catch (const std::exception& e) {
    PM_TRACE(std::string("Failed to connect to NAT Punch-through server: ") + e.what());
    return false;
  }
}

void NATPunchSession::send(const NetworkEvent& event) { sendImmediate(event); }

void NATPunchSession::sendImmediate(const NetworkEvent& event) {
  if (event.kind != NetworkEventKind::NATPunchMsg) {
    PM_TRACE("you're trying to send the wrong thing to the NATPunch server");
    return;
  }
  _net->sendPlaintext(event.text, address());
}

std::optional<NetworkEvent> NATPunchSession::getMessage(const uint8_t* bytes, size_t length, std::string*) {
  return NetworkEvent::NATPunchMsg(std::string(reinterpret_cast<const char*>(bytes), length));
}

int32_t NATPunchSession::setPlayerCount(int32_t) {
  PM_TRACE("The NATPunch session can't have players");
  return 0;
}

bool NATPunchSession::verify(UdpSocket& socket) {
  const auto& s = _net->settings;
  try {
    // A wrong or missing answer may mean that the cached address is out of date, so the address is
    // fetched from the website, resolved and asked once more. A fetch that throws ends in false.
    if (sendDirect(socket, s.requestWord) == s.answerWord) return true;
    LoadNATPunchAddress(true);
    remap(true);
    return sendDirect(socket, s.requestWord) == s.answerWord;
  } catch (const std::exception& e) {
    PM_TRACE(std::string("Failed to verify NAT Punch-through server: ") + e.what());
    return false;
  }
}

// Reads the socket itself, so nothing else may receive on it meanwhile, or the answer could be
// taken elsewhere. An empty string means that every attempt failed.
std::string NATPunchSession::sendDirect(UdpSocket& socket, const std::string& text) {
  const auto& s = _net->settings;
  uint8_t buffer[128];
  Address server = address();
  // What waits on the socket came before this request, so it answers none of it: an earlier
  // request's late answer (a slow server answered its first attempt after the wait, and its second
  // one too) would otherwise be taken for this one's (a join read the verification's word and
  // failed). At most kMaxStale are read.
  for (size_t stale = 0; stale < kMaxStale && Networking::waitForRead(socket, 0); ++stale) {
    Address from;
    std::string error;
    long n = socket.recvFrom(buffer, sizeof buffer, from, &error);
    if (n < 0) break;
    if (from == server)
      PM_TRACE("Dropped a late answer of the NATpunch server to an earlier request: " +
               WireReader::quote(std::string(reinterpret_cast<const char*>(buffer), static_cast<size_t>(n))));
    else
      PM_TRACE("Something other than the NATpunch server sent us a response");
  }
  for (int attempt = 0; attempt < s.rendezvousAttempts; ++attempt) {
    PM_TRACE("Sending message to NATpunch server...");
    std::string error;
    if (!socket.sendTo(reinterpret_cast<const uint8_t*>(text.data()), text.size(), server, &error)) {
      PM_TRACE("Socket exception: SocketError: " + error);
      continue;
    }
    PM_TRACE("Awaiting response from NATpunch server...");
    if (!Networking::waitForRead(socket, s.rendezvousWait)) continue;
    Address from;
    long n = socket.recvFrom(buffer, sizeof buffer, from, &error);
    // A datagram from another sender does not use up the attempt: the wait starts again, for at
    // most 20 datagrams, so that a stream of strangers cannot hold this loop forever.
    for (int pass = 0; pass < 20 && n >= 0; ++pass) {
      if (from == server) return std::string(reinterpret_cast<const char*>(buffer), static_cast<size_t>(n));
      PM_TRACE("Something other than the NATpunch server sent us a response");
      if (!Networking::waitForRead(socket, s.rendezvousWait)) break;
      n = socket.recvFrom(buffer, sizeof buffer, from, &error);
    }
    if (n < 0) {
      PM_TRACE("Socket exception: SocketError: " + error);
      continue;
    }
    PM_TRACE("Didn't recieve response from NATpunch server");
  }
  return "";
}

// The password itself is not sent, only y or n. A game named Arena without a password, with 2 of 4
// players, gives "server register Arena n 2 4", followed by the local address and port.
std::string NATPunchSession::RegisterMessage(const std::string& name, const std::string& password, int32_t current,
                                             int32_t max, const std::string& localIP, int32_t localPort) {
  return "server register " + name + " " + (password.empty() ? "n" : "y") + " " + std::to_string(current) + " " +
         std::to_string(max) + " " + localIP + " " + std::to_string(localPort);
}

// Reads a leading number and ignores what follows it: "0x1F90" gives 8080, "80ab" gives 80, "-1"
// gives -1. The arithmetic is unsigned, so long input wraps modulo 2^32. Without digits the result
// is 0, and hadDigits tells that apart from a real zero. The port range is left to the callers.
int32_t NATPunchSession::readPortField(const std::string& f, bool* hadDigits) {
  size_t i = 0;
  uint32_t v = 0;
  bool digits = false;
  if (f.size() >= 2 && f[0] == '0' && (f[1] == 'x' || f[1] == 'X')) {
    for (i = 2; i < f.size(); ++i) {
      char c = f[i];
      int d = (c >= '0' && c <= '9') ? c - '0' : (c >= 'a' && c <= 'f') ? c - 'a' + 10 : (c >= 'A' && c <= 'F') ? c - 'A' + 10 : -1;
      if (d < 0) break;
      v = v * 16u + static_cast<uint32_t>(d);
      digits = true;
    }
  } else {
    while (i < f.size() && (f[i] == ' ' || f[i] == '\t' || f[i] == '\n' || f[i] == '\r')) ++i;
    bool neg = false;
    if (i < f.size() && (f[i] == '-' || f[i] == '+')) neg = f[i++] == '-';
    for (; i < f.size() && f[i] >= '0' && f[i] <= '9'; ++i) {
      v = v * 10u + static_cast<uint32_t>(f[i] - '0');
      digits = true;
    }
    if (neg) v = 0u - v;
  }
  if (hadDigits) *hadDigits = digits;
  return digits ? static_cast<int32_t>(v) : 0;
}

std::optional<int32_t> NATPunchSession::ParseRegisterResponse(const std::string& text) {
  auto f = PmStringUtil::split(text, ' ');
  if (f.size() < 2 || f[0] != "register" || f[1] != "success" || f.size() < 3) return std::nullopt;
  bool digits = false;
  int32_t id = readPortField(f[2], &digits);
  if (!digits) return std::nullopt;
  return id;
}

void NATPunchSession::RenewServerRegistration(std::function<void(std::optional<int32_t>)> callback) {
  auto info = _net->lobbyInfo();
  auto local = _net->getLocalAddress();
  std::string line = RegisterMessage(info.name, info.password, _net->getPlayerCount(), info.maxPlayers, local.ip,
                                     local.port);
  // The handler holds itself through this shared pointer, so that it can unregister from inside
  // its own call. That is a cycle, which lasts until *handler is set to null, on the answer or in
  // dropPendingRenewals.
  auto handler = std::make_shared<Networking::EventHandler>();
  pm::Ref<Networking::EventSignal> signal = _net->onEvent;
  *handler = Networking::EventHandler([this, signal, handler, callback](const NetworkEvent& e, SessionPtr from) {
    // Only the rendezvous server's own lines (its session, found by its address) count.
    if (e.kind != NetworkEventKind::NATPunchMsg || !from || !from->isRendezvous()) return;
    // Only a register answer ends the wait: keep-alive and player-count lines pass by.
    if (e.text.rfind("register", 0) != 0 || (e.text.size() > 8 && e.text[8] != ' ')) return;
    // The running handler stays alive through this copy while it lets go of itself.
    Networking::EventHandler self = *handler;
    auto done = callback;
    signal->remove(self);
    std::erase(_pendingRenewals, handler);
    *handler = nullptr;
    done(ParseRegisterResponse(e.text));
  });
  _pendingRenewals.push_back(handler);
  // Listening starts before the line is sent, so that the answer cannot come before its handler.
  signal->add(*handler);
  sendImmediate(NetworkEvent::NATPunchMsg(line));
}

// Unregisters every renewal still waiting for its answer, without calling its callback. Clearing
// each handler also breaks its hold on itself.
void NATPunchSession::dropPendingRenewals() {
  auto pending = std::move(_pendingRenewals);
  _pendingRenewals.clear();
  for (auto& h : pending) {
    _net->onEvent->remove(*h);
    *h = nullptr;
  }
}

// Expects url, port and list port, as in "host|7000|7001", and changes nothing when the shape is
// wrong. Port values are not checked here; resolveAndMap rejects an invalid UDP port.
bool NATPunchSession::parseConnString(const std::string& text) {
  auto f = PmStringUtil::split(text, '|');
  if (f.size() != 3 || f[0].empty()) return false;
  std::lock_guard<std::mutex> lock(_addrMutex);
  _url = f[0];
  _port = readPortField(f[1]);
  _listPort = readPortField(f[2]);
  return true;
}

// Without forceWeb the cached file comes first; a missing, unreadable or malformed one falls
// through to the website. False means the site's text did not parse, while a failed request
// throws. Writing waits for the parse, so a malformed response does not replace the cached
// address.
bool NATPunchSession::LoadNATPunchAddress(bool forceWeb) {
  const auto& s = _net->settings;
  if (!forceWeb && platform::FileSystem::exists(s.addressFile)) {
    std::string text;
    try {
      text = platform::FileSystem::readAllText(s.addressFile);
    } catch (const std::exception& e) {
      PM_TRACE(std::string("Cannot read the rendezvous address: ") + e.what());
    }
    if (parseConnString(text)) return true;
  }
  PM_TRACE("Requesting NAT punch-thru server address from website...");
  std::string error;
  auto body = platform::net::HttpClient::get(s.webHost, s.webPath, s.webPort, s.webTimeout, &error);
  if (!body) throw pm::Error(error);
  PM_TRACE("Response: " + *body);
  if (!parseConnString(*body)) return false;
  try {
    platform::FileSystem::writeAllText(s.addressFile, *body);
  } catch (const std::exception& e) {
    // The fetched address is good all the same.
    PM_TRACE(std::string("Cannot write the rendezvous address: ") + e.what());
  }
  return true;
}

// A line reads connect, host, port, host, port, then perhaps a token. The names may need a
// blocking lookup, so the line is only queued here, and a worker is started while fewer than
// kLookupWorkers run.
void NATPunchSession::connectClientFromLine(const std::string& line) {
  auto f = PmStringUtil::split(line, ' ');
  if (f.size() < 5 || f[0] != "connect") {
    PM_TRACE("NAT Server sent us a bad message");
    return;
  }
  int32_t p1 = readPortField(f[2]), p2 = readPortField(f[4]);
  if (p1 < 1 || p1 > 65535 || p2 < 1 || p2 > 65535) {
    PM_TRACE("Ignored a connect line with an invalid port: " + WireReader::quote(line));
    return;
  }
  // The join's token, which the server gives the joining machine too (its proof that a punch comes
  // from this host): a sixth word, when the server sends one.
  std::string token;
  if (f.size() >= 6) {
    if (Networking::isJoinToken(f[5]))
      token = f[5];
    else
      PM_TRACE("Ignored the join token of a connect line: " + WireReader::quote(f[5]));
  }
  bool startWorker = false, firstRefusal = false;
  {
    std::lock_guard<std::mutex> lock(_lookupMutex);
    if (_lookups.size() >= kLookupQueue) {
      ++_lookupsRefused;
      // True only for the first of a run of refusals, so a flood of lines leaves one trace until a
      // line is queued again.
      firstRefusal = !_refusingLookups;
      _refusingLookups = true;
    } else {
      _refusingLookups = false;
      _lookups.push_back({line, f[1], f[3], p1, p2, token});
      if (_lookupWorkers < kLookupWorkers) {
        ++_lookupWorkers;
        startWorker = true;
      }
    }
  }
  if (firstRefusal) PM_TRACE("Refusing connect lines: " + std::to_string(kLookupQueue) + " wait for their names already");
  if (!startWorker) return;
  auto self = std::static_pointer_cast<NATPunchSession>(shared_from_this());
  _net->runOnWorker([self] { self->runLookups(); });
}

// The quick path for a line whose hosts are both dotted addresses: it needs no lookup, so the
// punch does not wait for a worker. A line with a name is left alone, and a punchRepeat of zero or
// less turns this off.
void NATPunchSession::openRouterForLine(const std::string& line, bool learn) {
  if (_net->settings.punchRepeat <= 0) return;
  auto f = PmStringUtil::split(line, ' ');
  if (f.size() < 5 || f[0] != "connect") return;
  const int32_t p1 = readPortField(f[2]), p2 = readPortField(f[4]);
  const auto a = Address::parseDotted(f[1]);
  const auto b = Address::parseDotted(f[3]);
  if (!a || !b || p1 < 1 || p1 > 65535 || p2 < 1 || p2 > 65535) return;
  const std::string token = f.size() >= 6 && Networking::isJoinToken(f[5]) ? f[5] : std::string();
  {
    std::lock_guard<std::mutex> lock(_lookupMutex);
    const double now = Session::monotonicNow();
    // At most kLookupQueue lines pass per window. With a window started at 10.0, a line at 10.9
    // still counts in it, while one at 11.2 opens a new one.
    if (now - _earlySecond >= 1.0) {
      _earlySecond = now;
      _earlyLines = 0;
    }
    if (_earlyLines >= kLookupQueue) return;
    ++_earlyLines;
  }
  const Address first{*a, p1}, second{*b, p2};
  if (learn && first.isUsablePeer()) _net->learnOwnRouter(first);
  if (first.isUsablePeer()) _net->openRouterTowardClient(first, token);
  if (second.isUsablePeer() && !(second == first)) _net->openRouterTowardClient(second, token);
}

void NATPunchSession::runLookups() {
  Networking* net = _net;
  for (;;) {
    Lookup job;
    {
      std::lock_guard<std::mutex> lock(_lookupMutex);
      // The worker signs off under the same lock that connectClientFromLine queues under, so a new
      // line either meets a counted worker or can start one.
      if (_lookups.empty()) {
        --_lookupWorkers;
        return;
      }
      job = std::move(_lookups.front());
      _lookups.pop_front();
      // Raised under the same lock as the pop, so lookupsInFlight does not miss a job between
      // queue and lookup.
      ++_lookupsRunning;
    }
    auto a = platform::net::Resolver::resolve(job.host1);
    auto b = platform::net::Resolver::resolve(job.host2);
    {
      std::lock_guard<std::mutex> lock(_lookupMutex);
      --_lookupsRunning;
    }
    if (!a || !a->ipv4 || !b || !b->ipv4) {
      PM_TRACE("Ignored a connect line with a name that does not resolve: " + WireReader::quote(job.line));
      continue;
    }
    Address first{*a->ipv4, job.port1}, second{*b->ipv4, job.port2};
    net->runOnMainThread([net, first, second, token = job.token] {
      // The game may have ended during the lookup, so this is asked on the main thread just before
      // adding.
      if (net->isNetworked()) net->addClient(first, second, token);
    });
  }
}

size_t NATPunchSession::lookupsInFlight() const {
  std::lock_guard<std::mutex> lock(_lookupMutex);
  return _lookups.size() + _lookupsRunning;
}

uint64_t NATPunchSession::lookupsRefused() const {
  std::lock_guard<std::mutex> lock(_lookupMutex);
  return _lookupsRefused;
}

// Needs a host resolved earlier by resolveAndMap and does no lookup of its own; before that it
// returns nullopt with an error text. The list comes over TCP from the list port, not the UDP one.
std::optional<std::string> NATPunchSession::fetchGameList(std::string* error) {
  auto host = resolvedHost();
  if (!host || !host->ipv4) {
    if (error) *error = "The rendezvous server is not known";
    return std::nullopt;
  }
  return platform::net::TcpClient::readFramed(Address{*host->ipv4, listPort()}, _net->settings.listTimeout, error);
}

// These getters return copies taken under the lock, as a reload may replace the fields meanwhile.
std::string NATPunchSession::url() const {
  std::lock_guard<std::mutex> lock(_addrMutex);
  return _url;
}
int32_t NATPunchSession::udpPort() const {
  std::lock_guard<std::mutex> lock(_addrMutex);
  return _port;
}
int32_t NATPunchSession::listPort() const {
  std::lock_guard<std::mutex> lock(_addrMutex);
  return _listPort;
}
std::optional<platform::net::Resolved> NATPunchSession::resolvedHost() const {
  std::lock_guard<std::mutex> lock(_addrMutex);
  return _host;
}
