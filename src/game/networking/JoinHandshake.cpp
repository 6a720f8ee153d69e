/*
 * Joins a host over UDP: run first waits for a punch, then sends the connect request in spaced
 * tries until an answer, a refusal, a closed socket or the last try ends it. listenUntil receives
 * one datagram at a time and take sorts it into a Heard value, which run turns into its next step.
 * Along the way take and takeStrangerPunch fill the shared state: _answer, _refused, _heardHost
 * and the further host addresses in _learnt, to which later requests go as well.
 */
#include "game/networking/JoinHandshake.h"

#include <algorithm>
#include <chrono>

#include "core/Trace.h"
#include "game/networking/Networking.h"
#include "game/networking/WireReader.h"

using platform::net::Address;
using platform::net::UdpSocket;

// The request is encoded once, so each repeat sends the same bytes with the same connection
// number; _connection keeps that number to match the host's answer against.
JoinHandshake::JoinHandshake(UdpSocket& socket, Session& host, const Address& address, std::optional<Address> address2,
                             const NetworkEvent& request, std::string token, const NetworkingSettings& settings,
                             bool endsUnheard)
    : _socket(socket),
      _host(host),
      _address(address),
      _address2(std::move(address2)),
      _connection(request.connection),
      _request(request.encode()),
      _token(std::move(token)),
      _settings(settings),
      _buffer(UdpSocket::kMaxDatagram),
      _endsUnheard(endsUnheard),
      _strangers([](uint64_t n) { return "Ignored " + std::to_string(n) + " more datagrams without a trace line"; }) {}

// A steady clock, so that a change of the system time can neither stretch nor cut a wait.
double JoinHandshake::clock() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

std::optional<JoinHandshake::Answer> JoinHandshake::run() {
  // 1. The punch wait: ends with the host's punch (or its answer to an earlier join's request).
  if (_settings.punchWait > 0) {
    const double end = clock() + _settings.punchWait;
    for (;;) {
      // Heard::Nothing loops again towards the same end, so unrelated datagrams do not lengthen
      // the wait.
      Heard h = listenUntil(end);
      if (h == Heard::Answer) return _answer;
      if (h == Heard::Refused || h == Heard::Closed) return std::nullopt;
      if (h == Heard::Punch || h == Heard::TimeUp || h == Heard::EndsTry) break;
    }
    // Nothing from the host through the whole wait: this port may be held by an entry that an
    // early datagram of this machine left in the host's router; the join screen tries again from
    // another port.
    if (_endsUnheard && !_heardHost) {
      PM_TRACE("Heard nothing from the server through the punch wait");
      _unheard = true;
      return std::nullopt;
    }
  }
  // 2. The tries.
  for (int tries = 0; tries < _settings.connectTries; ++tries) {
    const bool sent = sendRequest(true);
    if (!sent && _socket.isClosed()) return std::nullopt;
    const double end = clock() + _settings.connectWait;
    // Within a try the request is repeated. With a connectWait of 3 s and a repeat of 1 s, for
    // example, it goes out at 0, 1 and 2 s, and the try ends at 3 s.
    double repeat = clock() + kRequestRepeat;
    for (;;) {
      Heard h = listenUntil(std::min(end, repeat));
      if (h == Heard::Answer) return _answer;
      if (h == Heard::Refused || h == Heard::Closed) return std::nullopt;
      if (h == Heard::EndsTry) break;
      // A punch or an ignored datagram leaves both deadlines as they are; if one has passed
      // meanwhile, the next listenUntil reports TimeUp at once.
      if (h != Heard::TimeUp) continue;
      if (clock() >= end) break;
      // A failed send still waits out its try (so that the tries stay spaced), unrepeated.
      if (sent) sendRequest(false);
      repeat = clock() + kRequestRepeat;
    }
  }
  return std::nullopt;
}

// Handles at most one datagram per call, so the caller checks its deadlines between datagrams. A
// closed socket is told apart from a passed deadline because it ends the whole join, not just the
// wait.
JoinHandshake::Heard JoinHandshake::listenUntil(double until) {
  const double left = until - clock();
  if (left <= 0 || !Networking::waitForRead(_socket, left)) return _socket.isClosed() ? Heard::Closed : Heard::TimeUp;
  Address from;
  std::string error;
  long n = _socket.recvFrom(_buffer.data(), _buffer.size(), from, &error);
  if (n < 0) {
    PM_TRACE("Socket exception: SocketError: " + error);
    return _socket.isClosed() ? Heard::Closed : Heard::EndsTry;
  }
  return take(_buffer.data(), static_cast<size_t>(n), from);
}

bool JoinHandshake::fromHost(const Address& a) const {
  return a == _address || (_address2 && a == *_address2) || std::find(_learnt.begin(), _learnt.end(), a) != _learnt.end();
}

// The sender is checked before the bytes are decoded: only a known host address may end a try or
// refuse the join. An unknown port on the host's main address gets a chance to prove itself by a
// punch, while fewer than kLearntPorts ports are learnt.
JoinHandshake::Heard JoinHandshake::take(const uint8_t* bytes, size_t length, const Address& from) {
  if (!fromHost(from)) {
    if (from.host == _address.host && from.hasValidPort() && _learnt.size() < kLearntPorts)
      return takeStrangerPunch(bytes, length, from);
    if (_strangers.admit()) PM_TRACE("Ignored a datagram from " + from.toString() + ", which this join did not ask");
    return Heard::Nothing;
  }
  // Set before decoding: even an unreadable datagram shows that the host's packets get through,
  // which is what the punch wait asks.
  _heardHost = true;
  std::optional<NetworkEvent> answer;
  std::string error;
  try {
    answer = _host.getMessage(bytes, length, &error);
  } catch (const std::exception& e) {
    error = e.what();
  }
  if (!answer) {
    PM_TRACE("Socket exception: DecodeError: " + WireReader::quote(error));
    return Heard::EndsTry;
  }
  switch (answer->kind) {
    case NetworkEventKind::RefuseConnection:
      PM_TRACE("The server refused the connection");
      _refused = true;
      return Heard::Refused;
    case NetworkEventKind::PunchThru:
      // The host's router is open towards this machine.
      return Heard::Punch;
    case NetworkEventKind::KeepAlive:
    case NetworkEventKind::Indexed:
    case NetworkEventKind::Ack:
      // What the host's session of an earlier connection from this address still sends (a machine
      // that joins again before the host heard it leave): no answer, and no try.
      return Heard::Nothing;
    case NetworkEventKind::EstablishConnection: {
      // An answer to an earlier join from this port carries another connection number; taking it
      // would start the game on a connection this join did not ask for.
      if (answer->connection != _connection) {
        PM_TRACE("Ignored the server's answer to another join");
        return Heard::Nothing;
      }
      std::string why;
      // The table is checked before _answer is filled, so a caller never receives entries that
      // failed the check. A bad table counts as a refusal and ends the join without further tries.
      if (!Networking::checkSessionTable(answer->entries, &why)) {
        PM_TRACE("Refused the server's session table: " + WireReader::quote(why));
        _refused = true;
        return Heard::Refused;
      }
      // Keeps the address the answer came from, which may be the second or a learnt one.
      _answer = Answer{answer->entries, answer->stages, from};
      return Heard::Answer;
    }
    default:
      PM_TRACE("Got a bad message when trying to connect to the server: " + WireReader::quote(answer->toString()));
      return Heard::EndsTry;
  }
}

// Decodes without the host session, since the sender is not yet known to be the host. Bytes that
// fail to decode leave punch empty and are ignored like any other stranger's datagram, without
// ending the try.
JoinHandshake::Heard JoinHandshake::takeStrangerPunch(const uint8_t* bytes, size_t length, const Address& from) {
  std::optional<NetworkEvent> punch;
  try {
    punch = NetworkEvent::decode(std::string(reinterpret_cast<const char*>(bytes), length));
  } catch (const std::exception&) {
  }
  if (!punch || punch->kind != NetworkEventKind::PunchThru) {
    if (_strangers.admit()) PM_TRACE("Ignored a datagram from " + from.toString() + ", which this join did not ask");
    return Heard::Nothing;
  }
  // An empty token matches nothing, so a join without one learns no new ports.
  if (_token.empty() || punch->text != _token) {
    if (_strangers.admit())
      PM_TRACE("Ignored a punch from " + from.toString() + " without this join's token: no proof of the host");
    return Heard::Nothing;
  }
  // From here on fromHost accepts this address, so the answer may come from it. The request goes
  // there at once instead of waiting for the next repeat.
  _learnt.push_back(from);
  _heardHost = true;
  PM_TRACE("The server punched from " + from.toString() + "; sending there too");
  sendTo(from);
  return Heard::Punch;
}

void JoinHandshake::sendTo(const Address& to) {
  _socket.sendTo(reinterpret_cast<const uint8_t*>(_request.data()), _request.size(), to);
}

// Sends to each known address, but only the send to _address decides the result; failures towards
// the others are passed over. report is false for repeats, so that a failing socket is traced once
// per try.
bool JoinHandshake::sendRequest(bool report) {
  if (_address2) sendTo(*_address2);
  for (const Address& a : _learnt) sendTo(a);
  std::string error;
  if (_socket.sendTo(reinterpret_cast<const uint8_t*>(_request.data()), _request.size(), _address, &error)) return true;
  if (report) PM_TRACE("Socket exception: SocketError: " + error);
  return false;
}
