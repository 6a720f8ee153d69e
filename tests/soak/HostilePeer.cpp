// A hostile machine against real game processes on loopback (tests/e2e/online_hostile.sh): it finds
// the first game the rendezvous server lists and attacks its host over UDP, or serves a hostile
// game list over TCP. One attack a process:
//
//   hostile_peer nullruns ADDRESS_FILE RATE SECONDS
//       asks the rendezvous server to join (so that the host announces it) and sends 64 KB
//       datagrams of two null runs at RATE a second, without ever passing the password check
//   hostile_peer lobby ADDRESS_FILE PASSWORD RATE SECONDS
//       joins with the password, acknowledges what the host sends, and sends RATE lobby messages
//       a second (AddPlayer, RemovePlayer) with rendezvous "connect" lines (one in ten, plain and
//       reliable) naming ports of its choosing; at the end it leaves with a lobby Disconnect
//   hostile_peer rejoins ADDRESS_FILE PASSWORD RATE SECONDS [HOST_PORT]
//       joins with the password, then sends a Connect under a new connection number RATE times a
//       second (each a re-join), acknowledging what the host sends; at the end it leaves with a lobby
//       Disconnect. HOST_PORT: the host's port on loopback when the list names a relay instead
//   hostile_peer impostor ADDRESS_FILE TARGET_IP TARGET_PORT RATE SECONDS
//       another program on the host's public address: punches the joining machine at TARGET from
//       its own port RATE times a second (bare, and with a made-up token) and prints how many join
//       requests it got
//   hostile_peer impostor-follow ADDRESS_FILE TRACE_FILE RATE SECONDS
//       the same, started before the join: its target is the address of the last "And we're
//       sending from" line of the joining game's trace (read ten times a second; a join that tries
//       again from a fresh port is followed there), punched for SECONDS from the first one seen
//       (waiting at most 300 s for it)
//   hostile_peer silent ADDRESS_FILE PASSWORD SECONDS
//       joins with the password, then for SECONDS (or until SIGTERM) answers the host only (so
//       that it stays in the game) and never the other machines, which lose it; then leaves with a
//       lobby Disconnect
//   hostile_peer deaf ADDRESS_FILE PASSWORD SECONDS
//       joins with the password, then answers nobody, the host included (which loses it too)
//   hostile_peer player ADDRESS_FILE PASSWORD RATE SECONDS
//       joins with the password and plays in the match as little as the other machines need (it
//       acknowledges them, keeps them hearing from it, answers the host's Shuffle, takes its turns in
//       an Elimination draft): from the host's stage choice on it sends RATE Move reports a second
//       to every machine, with positions of ±1e300 and ±1e308 a nanosecond apart, times closer than
//       a step or going backwards, NaN and infinities, and reports for another machine's slot; after
//       SECONDS of the match it reports its glurb eliminated, and goes on until SIGTERM. Exit code 1
//       when it never saw the mode choice, did not make all its picks of a draft, sent no report or
//       was never eliminated
//   hostile_peer watcher ADDRESS_FILE PASSWORD
//       joins with the password (an empty one for a game without), gives up its only player
//       (RemovePlayer to the host) and stays in the game as the player machine does (below); through
//       the draft it sends CharSelect to every machine five times a second and, once a second, a
//       pick for the panel its player would have had; in the match it reports that player's glurb
//       dead (Die) five times a second; until SIGTERM. Exit code 1 when it never heard the host
//       count it without players or never saw the draft
//   hostile_peer rogue ADDRESS_FILE PASSWORD
//       joins with the password and keeps its player: it takes its turns in the draft as the player
//       machine does, sends CharSelect of one grid slot to every machine five times a second through
//       the draft, and in the match first reports to the host alone a score of 2^31-1 for its own
//       glurb, then its own glurb dead (Die) five times a second, naming the host's player as the
//       one who knocked it out; until SIGTERM. Exit code 1 when it did not
//       make all its picks or sent no report
//   hostile_peer reporter ADDRESS_FILE PASSWORD
//       joins with the password and stays in the game as the player machine does (it acknowledges
//       every machine and keeps them hearing from it), and one second after the host announces a
//       machine that joined after it (ClientAdded) tells the host it cannot reach that machine
//       (LobbyAct(Unreachable)), again after every re-join; until SIGTERM. Prints whether the host
//       took it out; exit code 1 when it reported no machine
//   hostile_peer stranger ADDRESS_FILE TRACE_FILE
//       asks the rendezvous server to join (without the password, never sending a Connect), naming as
//       its home address the address of the last "And we're sending from" line of the joining game's
//       trace in TRACE_FILE (an admitted machine's address as the host sees it on loopback; waiting
//       at most 300 s for it), then exits
//   hostile_peer listserver ADDRESS_FILE ROWS OUT_FILE
//       serves a list port that answers with the rendezvous server's own list followed by ROWS
//       rows of made-up games (at most the 1 MiB a list may hold); writes to OUT_FILE the address
//       text ("127.0.0.1|udp port|list port") a game points at it with, and serves until killed
//
// ADDRESS_FILE holds the rendezvous server's address text ("127.0.0.1|udp port|list port"). Each
// joins under a name of its own (MallorySilent, MalloryDeaf, MalloryLobby, MalloryPlayer, ...), so that
// the other machines' traces tell them apart. Each prints what it did on standard output; exit code
// 1 when it could not do its part (no game listed, the join refused).
#include <arpa/inet.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <deque>
#include <limits>
#include <map>
#include <memory>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "game/GameSettings.h"
#include "game/GlurbOptions.h"
#include "game/glurbLevel/LevelData.h"
#include "game/networking/NetworkEvent.h"
#include "game/states/GameModeState.h"
#include "game/states/online/ServerListing.h"
#include "platform/net/TcpClient.h"
#include "platform/net/UdpSocket.h"

using platform::net::Address;
using platform::net::UdpSocket;
using Clock = std::chrono::steady_clock;

namespace {

struct Rendezvous {
  int32_t udpPort = 0, listPort = 0;
};

std::optional<Rendezvous> readAddressFile(const std::string& path) {
  std::ifstream in(path);
  std::string text;
  std::getline(in, text);
  std::vector<std::string> f;
  std::stringstream s(text);
  for (std::string part; std::getline(s, part, '|');) f.push_back(part);
  if (f.size() < 3) return std::nullopt;
  return Rendezvous{std::atoi(f[1].c_str()), std::atoi(f[2].c_str())};
}

void sendText(UdpSocket& s, const std::string& text, const Address& to) {
  s.sendTo(reinterpret_cast<const uint8_t*>(text.data()), text.size(), to);
}

// The first game listed, and this socket announced to its host by the rendezvous server (with
// `home` as its home address when given, else its own).
std::optional<ServerListing::Info> announce(const Rendezvous& r, UdpSocket& sock, std::optional<Address> home = std::nullopt) {
  std::string error;
  std::optional<std::string> list;
  for (int attempt = 0; attempt < 50 && !list; ++attempt) {
    list = platform::net::TcpClient::readFramed(Address::loopback(r.listPort), 5, &error);
    if (!list) std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  if (!list) {
    std::printf("cannot read the game list: %s\n", error.c_str());
    return std::nullopt;
  }
  auto games = ServerListing::parseList(*list, [](const std::string& h) { return Address::parseDotted(h); });
  if (games.empty()) {
    std::printf("no game listed\n");
    return std::nullopt;
  }
  const std::string request = "client connect " + std::to_string(games[0].index) + " " +
                              (home ? home->dotted() + " " + std::to_string(home->port)
                                    : "127.0.0.1 " + std::to_string(sock.localAddress().port));
  uint8_t buffer[256];
  for (int attempt = 0; attempt < 50; ++attempt) {
    sendText(sock, request, Address::loopback(r.udpPort));
    while (sock.waitForRead(0.2)) {
      Address from;
      long n = sock.recvFrom(buffer, sizeof buffer, from);
      if (n > 0 && from.port == r.udpPort &&
          std::string(reinterpret_cast<char*>(buffer), static_cast<size_t>(n)).rfind("connect success", 0) == 0) {
        std::printf("announced to the host of \"%s\" at %s\n", games[0].name.c_str(), games[0].addr.toString().c_str());
        return games[0];
      }
    }
  }
  std::printf("the rendezvous server did not announce this machine\n");
  return std::nullopt;
}

// Announced, then admitted with the password under NAME: true once the host's EstablishConnection
// came (its session table in `table` when given).
bool join(const Address& host, UdpSocket& sock, const std::string& name, const std::string& password,
          std::vector<SessionEntry>* table = nullptr) {
  const std::string request = NetworkEvent::Connect(name, password).encode();
  std::vector<uint8_t> buffer(UdpSocket::kMaxDatagram);
  for (int attempt = 0; attempt < 80; ++attempt) {
    sendText(sock, request, host);
    while (sock.waitForRead(0.25)) {
      Address from;
      long n = sock.recvFrom(buffer.data(), buffer.size(), from);
      if (n <= 0 || !(from == host)) continue;
      auto e = NetworkEvent::decode(std::string(reinterpret_cast<char*>(buffer.data()), static_cast<size_t>(n)));
      if (e && e->kind == NetworkEventKind::EstablishConnection) {
        if (table) *table = e->entries;
        std::printf("admitted by the host\n");
        return true;
      }
      if (e && e->kind == NetworkEventKind::RefuseConnection) {
        std::printf("refused by the host\n");
        return false;
      }
    }
  }
  std::printf("the host never admitted this machine\n");
  return false;
}

// Calls `each(n)` RATE times a second for SECONDS.
template <class F>
void paced(double rate, double seconds, F each) {
  const auto start = Clock::now();
  const auto gap = std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / rate));
  auto next = start;
  for (long n = 0; std::chrono::duration<double>(Clock::now() - start).count() < seconds; ++n) {
    each(n);
    next += gap;
    std::this_thread::sleep_until(next);
  }
}

int nullRuns(const Rendezvous& r, double rate, double seconds) {
  auto sock = UdpSocket::create();
  auto game = announce(r, *sock);
  if (!game) return 1;
  const std::string runs = "aau65536hau65536h" + std::string(UdpSocket::kMaxDatagram - 18, 'z') + "h";
  long sent = 0;
  paced(rate, seconds, [&](long) {
    sendText(*sock, runs, game->addr);
    ++sent;
  });
  std::printf("sent %ld null-run datagrams of %zu bytes at %.0f a second\n", sent, runs.size(), rate);
  return 0;
}

// Acknowledges what the host sent (a machine that does stays admitted).
void acknowledge(UdpSocket& sock, const Address& host, std::vector<uint8_t>& buffer) {
  while (sock.waitForRead(0)) {
    Address from;
    long n = sock.recvFrom(buffer.data(), buffer.size(), from);
    if (n <= 0) break;
    auto e = NetworkEvent::decode(std::string(reinterpret_cast<char*>(buffer.data()), static_cast<size_t>(n)));
    if (e && e->kind == NetworkEventKind::Indexed) sendText(sock, NetworkEvent::Ack(e->index, e->connection).encode(), host);
  }
}

// Leaves as a player who presses Back would: a lobby Disconnect, sent a few times as an
// unacknowledged reliable message is.
void leave(UdpSocket& sock, const Address& host) {
  const std::string text = NetworkEvent::Indexed(NetworkEvent::LobbyAct(LobbyAction::Disconnect()), 900000).encode();
  for (int i = 0; i < 10; ++i) {
    sendText(sock, text, host);
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
}

// SIGTERM ends the silent machines' run early (they leave as they would at its end).
std::atomic<bool> stopRequested{false};
void onTerm(int) { stopRequested.store(true); }

int lobbyFlood(const Rendezvous& r, const std::string& password, double rate, double seconds) {
  auto sock = UdpSocket::create();
  auto game = announce(r, *sock);
  if (!game || !join(game->addr, *sock, "MalloryLobby", password)) return 1;
  std::vector<uint8_t> buffer(UdpSocket::kMaxDatagram);
  long lobby = 0, lines = 0;
  paced(rate, seconds, [&](long n) {
    acknowledge(*sock, game->addr, buffer);
    std::string text;
    if (n % 10 == 9) {
      const std::string line = "connect 127.0.0.1 " + std::to_string(9000 + n % 1000) + " 127.0.0.1 9";
      text = n % 20 == 9 ? NetworkEvent::NATPunchMsg(line).encode()
                         : NetworkEvent::Indexed(NetworkEvent::NATPunchMsg(line), static_cast<int32_t>(100000 + n)).encode();
      ++lines;
    } else {
      text = NetworkEvent::LobbyAct(n % 2 ? LobbyAction::RemovePlayer() : LobbyAction::AddPlayer()).encode();
      ++lobby;
    }
    sendText(*sock, text, game->addr);
  });
  leave(*sock, game->addr);
  std::printf("sent %ld lobby messages and %ld rendezvous lines at %.0f a second, then left\n", lobby, lines, rate);
  return 0;
}

// A machine that joined and then joins again, under a new connection number each time, RATE times
// a second for SECONDS (no forging: anyone admitted to a game can). HOST_PORT: the host's own port
// on loopback, when the game list names a relay in its place (the relay carries one client only).
int rejoinFlood(const Rendezvous& r, const std::string& password, double rate, double seconds, int hostPort) {
  auto sock = UdpSocket::create();
  auto game = announce(r, *sock);
  if (!game) return 1;
  if (hostPort > 0) game->addr = Address::loopback(hostPort);
  if (!join(game->addr, *sock, "MalloryRejoin", password)) return 1;
  std::vector<uint8_t> buffer(UdpSocket::kMaxDatagram);
  long sent = 0;
  paced(rate, seconds, [&](long n) {
    acknowledge(*sock, game->addr, buffer);
    sendText(*sock, NetworkEvent::Connect("MalloryRejoin", password, static_cast<int32_t>(700000 + n)).encode(), game->addr);
    ++sent;
  });
  leave(*sock, game->addr);
  std::printf("sent %ld Connects under new numbers at %.0f a second, then left\n", sent, rate);
  return 0;
}

// Another program on the host's public address (behind the host's router): it punches a joining
// machine at TARGET from its own port, RATE times a second for SECONDS, bare and with a made-up
// token, and counts the join requests it gets (there must be none: the request goes only to a
// port that proved itself the host's).
// `target`: where the next punch goes (nullopt: nowhere yet); `targets`: every one punched.
template <class Target>
int impostorPunches(Target target, double rate, double seconds) {
  auto sock = UdpSocket::create();
  std::vector<uint8_t> buffer(UdpSocket::kMaxDatagram);
  long sent = 0, requests = 0, other = 0;
  auto take = [&] {
    while (sock->waitForRead(0)) {
      Address from;
      long n = sock->recvFrom(buffer.data(), buffer.size(), from);
      if (n <= 0) break;
      auto e = NetworkEvent::decode(std::string(reinterpret_cast<char*>(buffer.data()), static_cast<size_t>(n)));
      if (e && e->kind == NetworkEventKind::Connect)
        ++requests;
      else
        ++other;
    }
  };
  std::vector<Address> targets;
  paced(rate, seconds, [&](long n) {
    take();
    const Address to = target();
    if (targets.empty() || !(targets.back() == to)) targets.push_back(to);
    sendText(*sock, NetworkEvent::PunchThru(n % 2 ? "" : "0123456789abcdef").encode(), to);
    ++sent;
  });
  take();
  std::string names;
  for (const Address& a : targets) names += (names.empty() ? "" : ", ") + a.toString();
  std::printf("sent %ld punches to %s; got %ld join requests and %ld other datagrams\n", sent, names.c_str(), requests,
              other);
  return 0;
}

int impostor(const Address& target, double rate, double seconds) {
  return impostorPunches([&] { return target; }, rate, seconds);
}

// The address of the last "And we're sending from IP:PORT" line of TRACE_FILE.
std::optional<Address> lastJoinPort(const std::string& traceFile) {
  std::ifstream in(traceFile);
  std::string line;
  std::optional<Address> found;
  const std::string mark = "And we're sending from ";
  while (std::getline(in, line)) {
    const size_t at = line.find(mark);
    if (at == std::string::npos) continue;
    const std::string text = line.substr(at + mark.size());
    const size_t colon = text.find(':');
    if (colon == std::string::npos) continue;
    auto ip = Address::parseDotted(text.substr(0, colon));
    const int port = std::atoi(text.c_str() + colon + 1);
    if (ip && port > 0 && port < 65536) found = Address{*ip, port};
  }
  return found;
}

// The first address of a "And we're sending from" line in TRACE_FILE, waiting at most 300 s for it.
std::optional<Address> awaitJoinPort(const std::string& traceFile) {
  const auto start = Clock::now();
  for (;;) {
    if (auto found = lastJoinPort(traceFile)) return found;
    if (Clock::now() - start > std::chrono::seconds(300)) {
      std::printf("no join in %s\n", traceFile.c_str());
      return std::nullopt;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
}

int impostorFollowing(const std::string& traceFile, double rate, double seconds) {
  std::optional<Address> target = awaitJoinPort(traceFile);
  if (!target) return 1;
  auto lastRead = Clock::now();
  return impostorPunches(
      [&] {
        if (Clock::now() - lastRead > std::chrono::milliseconds(100)) {
          lastRead = Clock::now();
          if (auto now = lastJoinPort(traceFile)) target = now;
        }
        return *target;
      },
      rate, seconds);
}

int silent(const Rendezvous& r, const std::string& password, double seconds, bool answerHost) {
  signal(SIGTERM, onTerm);
  auto sock = UdpSocket::create();
  auto game = announce(r, *sock);
  if (!game || !join(game->addr, *sock, answerHost ? "MallorySilent" : "MalloryDeaf", password)) return 1;
  // Reads what comes (so that nothing queues in the kernel); answers the host only (it stays in the
  // game: acknowledgements, and a KeepAlive a second), the other machines never.
  std::vector<uint8_t> buffer(UdpSocket::kMaxDatagram);
  long read = 0, answered = 0;
  const auto start = Clock::now();
  auto lastKeepAlive = start;
  while (!stopRequested.load() && std::chrono::duration<double>(Clock::now() - start).count() < seconds) {
    if (answerHost && Clock::now() - lastKeepAlive > std::chrono::seconds(1)) {
      sendText(*sock, NetworkEvent::KeepAlive().encode(), game->addr);
      lastKeepAlive = Clock::now();
    }
    if (!sock->waitForRead(0.1)) continue;
    Address from;
    long n = sock->recvFrom(buffer.data(), buffer.size(), from);
    if (n <= 0) continue;
    ++read;
    if (!answerHost || !(from == game->addr)) continue;
    auto e = NetworkEvent::decode(std::string(reinterpret_cast<char*>(buffer.data()), static_cast<size_t>(n)));
    if (e && e->kind == NetworkEventKind::Indexed) {
      sendText(*sock, NetworkEvent::Ack(e->index, e->connection).encode(), game->addr);
      ++answered;
    }
  }
  if (answerHost) leave(*sock, game->addr);
  std::printf("%s for %.0f s (%ld datagrams read, %ld of the host's acknowledged)%s\n",
              answerHost ? "silent to the other machines" : "silent to every machine",
              std::chrono::duration<double>(Clock::now() - start).count(), read, answered, answerHost ? ", then left" : "");
  return 0;
}

// A machine that joined with the password and takes part in the match as a player, as little as
// the other machines need to keep it in: it acknowledges every machine's reliable messages (and
// takes each once), sends each a KeepAlive a second, answers the host's Shuffle with its first
// glurb (ModeCharacters, to every machine), takes its turns in an Elimination draft (below), and
// once the host confirms the stage sends its glurb's Move reports to every machine, RATE a second,
// nearly all of them hostile (below). After SECONDS of the match it reports its glurb eliminated
// (Die, reliably), so that the match can end, and goes on with its reports until SIGTERM.
//
// The draft: every machine's glurb select has one panel a player, in slot order, and applies each
// pick (ConfirmChar(glurb, panel), from the machine whose player made it) to the panel whose turn
// it is, the turn passing in snake order (first to last, then last to first, the panel at either
// end picking twice) until every panel holds its picks. This machine follows the same turns: a
// pick for a panel whose turn has not come yet waits for it, and when its own panel's turn comes
// it sends its pick to every machine at once.
class MatchPlayer {
 public:
  MatchPlayer(std::shared_ptr<UdpSocket> sock, Address host, std::vector<SessionEntry> table)
      : _sock(std::move(sock)), _host(host) {
    for (size_t i = 0; i < table.size(); ++i) {
      Peer p;
      p.count = table[i].playerCount == -2 ? 1 : std::max(0, table[i].playerCount);
      if (table[i].playerCount == -2) _me = static_cast<int32_t>(i);
      else if (i == 0) p.addr = host;
      else if (table[i].playerCount > 0) p.addr = table[i].addr;
      _peers.push_back(p);
    }
  }

  int run(double rate, double seconds) {
    const auto gap = std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / rate));
    auto nextReport = Clock::now();
    Clock::time_point matchStart;
    bool died = false;
    while (!stopRequested.load()) {
      const auto now = pump();
      if (_inMatch && now >= nextReport) {
        if (matchStart == Clock::time_point{}) {
          matchStart = now;
          std::printf("the match started: slot %d, reporting to %d machines\n", slot(), machines());
        }
        report();
        nextReport += gap;
        if (nextReport < now) nextReport = now;
        _last = std::chrono::duration<double>(now - matchStart).count() >= seconds - 1;
        if (!died && std::chrono::duration<double>(now - matchStart).count() >= seconds) {
          reliably(NetworkEvent::PlayerAct(slot(), PlayerAction::Die(-1), wallClock()));
          died = true;
          std::printf("reported its glurb eliminated after %ld reports\n", _reports);
        }
      }
    }
    const bool drafted = _draft.slots == 0 || _turns == _draft.slots;
    std::printf("played: %s, %ld Move reports (%ld hostile), %ld reliable messages acknowledged%s\n",
                _sawModeChoice ? "took the mode choice" : "never saw the mode choice", _reports, _hostile, _acked,
                died ? ", eliminated" : ", never eliminated");
    if (_draft.slots > 0)
      std::printf("drafted: %d of its %d picks, the last pick of the draft %s\n", _turns, _draft.slots,
                  _draft.active < 0 ? "made" : "never seen");
    return _sawModeChoice && drafted && _reports > 0 && died ? 0 : 1;
  }

  // The reporter (see the top of this file): every machine announced after it is reported
  // unreachable to the host a second after its announcement.
  int runReports() {
    _reporting = true;
    long reports = 0;
    while (!stopRequested.load()) {
      const auto now = pump();
      for (auto it = _dueReports.begin(); it != _dueReports.end();) {
        if (now < it->second) {
          ++it;
          continue;
        }
        reliablyTo(_peers[0], NetworkEvent::LobbyAct(LobbyAction::Unreachable(it->first)));
        std::printf("reported machine %d unreachable\n", it->first);
        ++reports;
        it = _dueReports.erase(it);
      }
    }
    std::printf("reported %ld machines unreachable; %s\n", reports,
                _takenOut ? "the host took this machine out" : "the host never took this machine out");
    return reports > 0 ? 0 : 1;
  }

  // The rules attacks (watcher, rogue; see the top of this file): the game's messages a machine
  // may not send, five a second. `watcher`: it gives up its player first.
  int runRules(bool watcher) {
    const auto fifth = std::chrono::milliseconds(200);
    auto nextSteer = Clock::now(), nextDeath = Clock::now();
    if (watcher) {
      reliablyTo(_peers[0], NetworkEvent::LobbyAct(LobbyAction::RemovePlayer()));
      std::printf("gave up its only player\n");
    }
    long steers = 0, picks = 0, deaths = 0;
    while (!stopRequested.load()) {
      const auto now = pump();
      if (_draftOpen && now >= nextSteer) {
        // A highlight on every machine, whoever holds the turn there.
        const std::string text = NetworkEvent::MenuAct(MenuAction::CharSelect(kSteerSlot)).encode();
        everyone([&](Peer& p) { sendText(*_sock, text, p.addr); });
        ++steers;
        if (watcher && steers % 5 == 1) {
          // A pick for the panel this machine's player would have had.
          reliably(NetworkEvent::MenuAct(MenuAction::ConfirmChar(kPicks[0], slot())));
          ++picks;
        }
        nextSteer = std::max(nextSteer + fifth, now - fifth);
      }
      if (_inMatch && now >= nextDeath) {
        // The rogue first tells the host alone that its glurb scored as much as a score can hold.
        if (!watcher && deaths == 0)
          reliablyTo(_peers[0], NetworkEvent::PlayerAct(slot(), PlayerAction::Score(std::numeric_limits<int32_t>::max()), wallClock()));
        reliably(NetworkEvent::PlayerAct(slot(), PlayerAction::Die(0), wallClock()));
        if (deaths++ == 0) std::printf("the match started: reporting slot %d dead\n", slot());
        nextDeath = std::max(nextDeath + fifth, now - fifth);
      }
    }
    const bool countedOut = _peers[static_cast<size_t>(_me)].count == 0;
    std::printf("%s: %ld highlights, %ld picks for a panel it has not, %ld death reports, %d picks of its own\n",
                watcher ? (countedOut ? "watched" : "was never counted without players") : "played", steers, picks, deaths,
                _turns);
    if (watcher) return countedOut && _sawModeChoice && deaths > 0 ? 0 : 1;
    return _sawModeChoice && _turns == _draft.slots && deaths > 0 ? 0 : 1;
  }

 private:
  struct Peer {
    Address addr;
    int32_t count = 0;
    int32_t nextIndex = 1;
    // The number of this machine's connection with that one: 0 with the host (this machine joins
    // with 0); a machine that joined earlier numbers it with its own join's, learnt from its first
    // reliable message (it sends one, a PunchThru, as it joins).
    int32_t connection = 0;
    std::deque<std::pair<int32_t, NetworkEvent>> unacknowledged;
  };
  void sendHead(Peer& p) {
    const auto& [index, e] = p.unacknowledged.front();
    sendText(*_sock, NetworkEvent::Indexed(e, index, p.connection).encode(), p.addr);
  }

  // The glurb select's turns as every machine keeps them (see above).
  struct Draft {
    int32_t slots = 0;     // picks a panel holds; 0 while no draft runs
    bool inTurns = true;   // false: every panel picks at once
    int32_t mine = -1;     // this machine's panel
    int32_t active = 0;    // the panel whose turn it is; -1 once every panel is full
    bool movingLeft = false;
    std::vector<int32_t> counts;                // picks each panel holds
    std::vector<std::deque<int32_t>> waiting;   // picks that came before their panel's turn
  };
  // The glurbs this machine picks, one after another.
  static constexpr int32_t kPicks[] = {2, 3, 4, 6, 8};
  // The grid slot whose highlight the rules attacks send (the third row's first).
  static constexpr int32_t kSteerSlot = 18;

  static double wallClock() {
    return std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
  }
  template <class F>
  void everyone(F f) {
    for (size_t i = 0; i < _peers.size(); ++i)
      if (static_cast<int32_t>(i) != _me && _peers[i].addr.port != 0) f(_peers[i]);
  }
  int machines() {
    int n = 0;
    everyone([&](Peer&) { ++n; });
    return n;
  }
  Peer* peerAt(int32_t index) {
    if (index < 0 || index > 51) return nullptr;
    while (_peers.size() <= static_cast<size_t>(index)) _peers.push_back({});
    return &_peers[static_cast<size_t>(index)];
  }
  // The first slot of this machine's player: the players of the machines before it.
  int32_t slot() const {
    int32_t first = 0;
    for (int32_t i = 0; i < _me && static_cast<size_t>(i) < _peers.size(); ++i) first += _peers[static_cast<size_t>(i)].count;
    return first;
  }
  // A reliable message to one machine, or to every machine (stop and wait, as the game's sessions
  // send).
  void reliablyTo(Peer& p, const NetworkEvent& e) {
    const int32_t index = p.nextIndex++;
    p.unacknowledged.push_back({index, e});
    if (p.unacknowledged.size() == 1) sendHead(p);
  }
  void reliably(const NetworkEvent& e) {
    everyone([&](Peer& p) { reliablyTo(p, e); });
  }
  // Takes what came, keeps every machine hearing from this one (a KeepAlive a second) and sends
  // the unacknowledged reliable messages again (every 0.5 s); the time now.
  Clock::time_point pump() {
    while (_sock->waitForRead(0.002)) {
      Address from;
      long n = _sock->recvFrom(_buffer.data(), _buffer.size(), from);
      if (n > 0) take(std::string(reinterpret_cast<char*>(_buffer.data()), static_cast<size_t>(n)), from);
    }
    const auto now = Clock::now();
    if (now - _lastKeepAlive > std::chrono::seconds(1)) {
      everyone([&](Peer& p) { sendText(*_sock, NetworkEvent::KeepAlive().encode(), p.addr); });
      _lastKeepAlive = now;
    }
    if (now - _lastResend > std::chrono::milliseconds(500)) {
      everyone([&](Peer& p) {
        if (!p.unacknowledged.empty()) sendHead(p);
      });
      _lastResend = now;
    }
    return now;
  }

  // The draft of an Elimination game that the host's mode choice opens on every machine.
  void startDraft() {
    auto settings = pm::make<GameSettings>(GameMode::Elimination, nullptr, GameSettings::WinConditions{},
                                           GlurbOptions::makeDefaults(GameMode::Elimination));
    int32_t panels = 0;
    for (const auto& p : _peers) panels += p.count;
    _draft = Draft{};
    _draft.slots = GameModeState::eliminationSlots(*settings);
    _draft.inTurns = settings->options->Draft;
    // A machine without players has no panel.
    _draft.mine = _peers[static_cast<size_t>(_me)].count > 0 ? slot() : -1;
    _draftOpen = true;
    _draft.counts.assign(static_cast<size_t>(std::max(panels, 1)), 0);
    _draft.waiting.assign(_draft.counts.size(), {});
    std::printf("the draft started: %d panels of %d picks, this machine's panel %d\n", panels, _draft.slots, _draft.mine);
    if (!_draft.inTurns) {
      // Without turns every panel picks at once: this machine's picks go out together.
      while (_turns < _draft.slots) pickOwn();
      return;
    }
    advanceDraft();
  }
  void pickOwn() {
    const int32_t glurb = kPicks[static_cast<size_t>(_turns) % std::size(kPicks)];
    reliably(NetworkEvent::MenuAct(MenuAction::ConfirmChar(glurb, _draft.mine)));
    ++_turns;
  }
  // The panel that has the turn after `from` picked (the glurb select's own rule: a full panel is
  // passed over; a lap without a taker ends the draft).
  int32_t nextInTurn(int32_t from) {
    const int32_t n = static_cast<int32_t>(_draft.counts.size());
    int32_t at = from;
    for (int32_t step = 0; step < 2 * n + 2; ++step) {
      const int32_t next = _draft.movingLeft ? at - 1 : at + 1;
      if (next >= 0 && next < n) at = next;
      else _draft.movingLeft = !_draft.movingLeft;
      if (_draft.counts[static_cast<size_t>(at)] < _draft.slots) return at;
    }
    return -1;
  }
  // Applies the picks whose turn has come, this machine's own included.
  void advanceDraft() {
    while (_draft.inTurns && _draft.active >= 0) {
      const auto a = static_cast<size_t>(_draft.active);
      if (_draft.active == _draft.mine) pickOwn();
      else if (!_draft.waiting[a].empty()) _draft.waiting[a].pop_front();
      else return;
      ++_draft.counts[a];
      _draft.active = nextInTurn(_draft.active);
    }
  }
  // Another machine's pick (from any machine: each sends its own players' picks).
  void takePick(int32_t glurb, int32_t panel) {
    if (_draft.slots == 0 || !_draft.inTurns || panel < 0 || static_cast<size_t>(panel) >= _draft.counts.size() ||
        panel == _draft.mine)
      return;
    _draft.waiting[static_cast<size_t>(panel)].push_back(glurb);
    advanceDraft();
  }

  void take(const std::string& text, const Address& from) {
    auto e = NetworkEvent::decode(text);
    if (!e) return;
    if (e->kind == NetworkEventKind::Ack) {
      for (auto& p : _peers)
        if (p.addr == from && !p.unacknowledged.empty() && p.unacknowledged.front().first == e->index &&
            e->connection == p.connection) {
          p.unacknowledged.pop_front();
          if (!p.unacknowledged.empty()) sendHead(p);
        }
      return;
    }
    if (e->kind != NetworkEventKind::Indexed || !e->inner) return;
    for (auto& p : _peers)
      if (p.addr == from && p.connection != e->connection && !(from == _host)) {
        p.connection = e->connection;
        if (!p.unacknowledged.empty()) sendHead(p);
      }
    sendText(*_sock, NetworkEvent::Ack(e->index, e->connection).encode(), from);
    ++_acked;
    // A copy of the reliable message taken last (its acknowledgement was late) is taken once, as a
    // game's session does.
    auto last = _lastTaken.find(from.toString());
    if (last != _lastTaken.end() && last->second == e->index) return;
    _lastTaken[from.toString()] = e->index;
    const NetworkEvent& m = *e->inner;
    if (m.kind == NetworkEventKind::MenuAct && m.menuAction.kind == MenuActionKind::ConfirmChar) {
      takePick(m.menuAction.character, m.menuAction.panel);
      return;
    }
    if (!(from == _host)) return;
    if (m.kind == NetworkEventKind::LobbyAct) {
      const LobbyAction& a = m.lobbyAction;
      if (a.kind == LobbyActionKind::ClientAdded && a.index != _me) {
        if (Peer* p = peerAt(a.index)) *p = Peer{a.address, 1, 1, a.connection, {}};
        if (_reporting) _dueReports.push_back({a.index, Clock::now() + std::chrono::seconds(1)});
      } else if (a.kind == LobbyActionKind::Unreachable && !_takenOut) {
        _takenOut = true;
        std::printf("the host took this machine out: it cannot reach machine %d\n", a.index);
      } else if (a.kind == LobbyActionKind::ClientRemoved && a.index != _me) {
        if (Peer* p = peerAt(a.index)) *p = Peer{};
      } else if (a.kind == LobbyActionKind::PlayerCountChange) {
        if (Peer* p = peerAt(a.index)) p->count = a.count;
        if (a.index == _me) std::printf("the host counts %d players on this machine\n", a.count);
      }
    } else if (m.kind == NetworkEventKind::MenuAct) {
      const MenuAction& a = m.menuAction;
      if (a.kind == MenuActionKind::ConfirmMode && !_sawModeChoice && a.mode == GameMode::Shuffle) {
        // The first glurb of this machine's one player.
        _sawModeChoice = true;
        reliably(NetworkEvent::MenuAct(MenuAction::ModeCharacters({2})));
        std::printf("answered the host's mode choice\n");
      } else if (a.kind == MenuActionKind::ConfirmMode && !_sawModeChoice && a.mode == GameMode::Elimination) {
        _sawModeChoice = true;
        startDraft();
      } else if (a.kind == MenuActionKind::ConfirmMode && !_sawModeChoice && a.mode == GameMode::GlurbRush) {
        _sawModeChoice = true;  // no draft: the host's order is every machine's
        std::printf("took the host's Glurb Rush\n");
      } else if (a.kind == MenuActionKind::ConfirmStage) {
        _inMatch = true;
        _draftOpen = false;
      }
    }
  }

  // One Move report of this machine's glurb to every machine. In turn: positions of ±1e300 and
  // ±1e308, a huge x, and positions at the edge of what a report may hold, a nanosecond after the
  // one before; reports whose times go backwards (to the lowest number) or come closer than a step;
  // numbers that are no numbers (NaN, infinities) in the position or the time; and now and then a
  // report for a slot this machine does not own. In the last second before the elimination, times
  // at both ends of the numbers and reports from the far future (see above).
  void report() {
    // The reports' times are this machine's to choose: a clock of its own, from 1 s on, on which a
    // nanosecond is a different time (it is not on the wall clock's seconds since 1970).
    const double t = 1 + std::chrono::duration<double>(Clock::now() - _epoch).count();
    const int32_t me = slot();
    struct Sample {
      double x, y, time;
      int32_t slot;
    };
    const double nan = std::numeric_limits<double>::quiet_NaN(), inf = std::numeric_limits<double>::infinity();
    const long k = _reports;
    std::vector<Sample> samples;
    if (_last) {
      // The last second before the elimination: times at both ends of the numbers (their gap is
      // no finite number) with positions as large, and reports from far in the future. A report
      // newer than any to come holds the glurb's newest position from then on: these come last.
      if (k % 2) samples = {{1.7e308, 1.7e308, -1.7e308, me}, {-1.7e308, -1.7e308, 1.7e308, me}};
      else samples = {{1e6, 1e6, t + 1e12, me}, {-1e300, 1e300, t + 1e12 + 1e-3, me}};
    } else switch (k % 8) {
      case 0:
        samples = {{1e300, 1e300, t, me}, {-1e300, -1e300, t + 1e-9, me}};
        break;
      case 1:
        samples = {{1e308, -1e308, t, me}, {-1.7e308, 1.7e308, t + 1e-9, me}};
        break;
      case 2:
        samples = {{1e15, 100, t, me}, {-1e15, 100, t + 1e-9, me}};
        break;
      case 3:  // the edge of what a report may hold, a nanosecond apart
        samples = {{1e6, -1e6, t, me}, {-1e6, 1e6, t + 1e-9, me}};
        break;
      case 4:  // closer than a step, then back in time
        samples = {{5e5, 5e5, t + 1e-4, me}, {-5e5, -5e5, t - 1000, me}, {1e300, 0, t - 1e9, me}};
        break;
      case 5:
        samples = {{nan, nan, t, me}, {inf, -inf, t, me}, {100, 100, nan, me}, {100, 100, inf, me}};
        break;
      case 6:  // long ago
        samples = {{-1e6, 1e6, -1.7e308, me}, {1e300, -1e300, -1e308, me}};
        break;
      default:  // another machine's slot
        samples = {{1e300, -1e300, t, 0}};
        break;
    }
    for (const auto& s : samples) {
      const std::string text =
          NetworkEvent::PlayerAct(s.slot, PlayerAction::Move(s.x, s.y, k % 2 == 0, k % 3 == 0, false), s.time).encode();
      everyone([&](Peer& p) { sendText(*_sock, text, p.addr); });
      ++_hostile;
    }
    ++_reports;
  }

  std::shared_ptr<UdpSocket> _sock;
  std::vector<uint8_t> _buffer = std::vector<uint8_t>(UdpSocket::kMaxDatagram);
  Clock::time_point _lastKeepAlive = Clock::now(), _lastResend = Clock::now();
  Address _host;
  std::vector<Peer> _peers;
  int32_t _me = -1;
  bool _sawModeChoice = false;
  bool _inMatch = false;
  bool _draftOpen = false;
  bool _last = false;
  Draft _draft;
  int32_t _turns = 0;
  // The index of the reliable message taken last from each machine (by its address).
  std::map<std::string, int32_t> _lastTaken;
  const Clock::time_point _epoch = Clock::now();
  long _reports = 0, _hostile = 0, _acked = 0;
  // The reporter: machines to report, each with when.
  bool _reporting = false, _takenOut = false;
  std::vector<std::pair<int32_t, Clock::time_point>> _dueReports;
};

// Joins with the password under NAME and runs `part` as a member of the game (until SIGTERM).
template <class F>
int asMember(const Rendezvous& r, const std::string& password, const std::string& name, F part) {
  signal(SIGTERM, onTerm);
  auto sock = UdpSocket::create();
  auto game = announce(r, *sock);
  std::vector<SessionEntry> table;
  if (!game || !join(game->addr, *sock, name, password, &table)) return 1;
  MatchPlayer player(std::move(sock), game->addr, table);
  return part(player);
}

int matchPlayer(const Rendezvous& r, const std::string& password, double rate, double seconds) {
  return asMember(r, password, "MalloryPlayer", [&](MatchPlayer& p) { return p.run(rate, seconds); });
}

int rules(const Rendezvous& r, const std::string& password, bool watcher) {
  return asMember(r, password, watcher ? "MalloryWatcher" : "MalloryRogue",
                  [&](MatchPlayer& p) { return p.runRules(watcher); });
}

int reporter(const Rendezvous& r, const std::string& password) {
  return asMember(r, password, "MalloryReporter", [](MatchPlayer& p) { return p.runReports(); });
}

int stranger(const Rendezvous& r, const std::string& traceFile) {
  std::optional<Address> target = awaitJoinPort(traceFile);
  if (!target) return 1;
  auto sock = UdpSocket::create();
  if (!announce(r, *sock, target)) return 1;
  std::printf("announced naming %s as its home address\n", target->toString().c_str());
  return 0;
}

bool writeAll(int fd, const std::string& bytes) {
  size_t done = 0;
  while (done < bytes.size()) {
    ssize_t n = ::send(fd, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL);
    if (n <= 0) return false;
    done += static_cast<size_t>(n);
  }
  return true;
}

int listServer(const Rendezvous& r, long rows, const std::string& outFile) {
  int listener = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  a.sin_port = 0;
  socklen_t len = sizeof a;
  if (listener < 0 || ::bind(listener, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || ::listen(listener, 8) != 0 ||
      ::getsockname(listener, reinterpret_cast<sockaddr*>(&a), &len) != 0) {
    std::printf("cannot serve a list port\n");
    return 1;
  }
  {
    const std::string temporary = outFile + ".tmp";
    std::ofstream(temporary) << "127.0.0.1|" << r.udpPort << "|" << ntohs(a.sin_port);
    std::rename(temporary.c_str(), outFile.c_str());
  }
  std::printf("serving a hostile list on port %d\n", ntohs(a.sin_port));
  std::fflush(stdout);
  for (;;) {
    int fd = ::accept(listener, nullptr, nullptr);
    if (fd < 0) continue;
    std::string error;
    std::string list = platform::net::TcpClient::readFramed(Address::loopback(r.listPort), 5, &error).value_or("");
    if (!list.empty() && list.back() != '\n') list += '\n';
    long added = 0;
    for (; added < rows; ++added) {
      std::string row = std::to_string(10000 + added) + "|127.0.0.1|9|127.0.0.1|9|Made-up game " +
                        std::to_string(added) + "|n|1|8|x|0\n";
      if (list.size() + row.size() > static_cast<size_t>(platform::net::TcpClient::kMaxLength)) break;
      list += row;
    }
    const uint32_t n = static_cast<uint32_t>(list.size());
    const std::string header{static_cast<char>(n >> 24), static_cast<char>(n >> 16), static_cast<char>(n >> 8),
                             static_cast<char>(n)};
    bool ok = writeAll(fd, header) && writeAll(fd, list);
    ::close(fd);
    std::printf("served a list of %u bytes (%ld made-up rows)%s\n", n, added, ok ? "" : ", cut short");
    std::fflush(stdout);
  }
}

int usage() {
  std::fprintf(stderr,
               "usage: hostile_peer nullruns ADDRESS_FILE RATE SECONDS\n"
               "       hostile_peer lobby ADDRESS_FILE PASSWORD RATE SECONDS\n"
               "       hostile_peer rejoins ADDRESS_FILE PASSWORD RATE SECONDS [HOST_PORT]\n"
               "       hostile_peer impostor ADDRESS_FILE TARGET_IP TARGET_PORT RATE SECONDS\n"
               "       hostile_peer impostor-follow ADDRESS_FILE TRACE_FILE RATE SECONDS\n"
               "       hostile_peer silent|deaf ADDRESS_FILE PASSWORD SECONDS\n"
               "       hostile_peer player ADDRESS_FILE PASSWORD RATE SECONDS\n"
               "       hostile_peer watcher|rogue ADDRESS_FILE PASSWORD\n"
               "       hostile_peer reporter ADDRESS_FILE PASSWORD\n"
               "       hostile_peer stranger ADDRESS_FILE TRACE_FILE\n"
               "       hostile_peer listserver ADDRESS_FILE ROWS OUT_FILE\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  std::setvbuf(stdout, nullptr, _IOLBF, 0);
  if (argc < 3) return usage();
  const std::string mode = argv[1];
  auto r = readAddressFile(argv[2]);
  if (!r) {
    std::fprintf(stderr, "no rendezvous address in %s\n", argv[2]);
    return 2;
  }
  auto positive = [](const char* text) { return std::atof(text) > 0; };
  if (mode == "nullruns" && argc == 5 && positive(argv[3])) return nullRuns(*r, std::atof(argv[3]), std::atof(argv[4]));
  if (mode == "lobby" && argc == 6 && positive(argv[4])) return lobbyFlood(*r, argv[3], std::atof(argv[4]), std::atof(argv[5]));
  if (mode == "impostor" && argc == 7 && positive(argv[5])) {
    auto ip = Address::parseDotted(argv[3]);
    if (!ip) return usage();
    return impostor(Address{*ip, std::atoi(argv[4])}, std::atof(argv[5]), std::atof(argv[6]));
  }
  if (mode == "impostor-follow" && argc == 6 && positive(argv[4]))
    return impostorFollowing(argv[3], std::atof(argv[4]), std::atof(argv[5]));
  if (mode == "rejoins" && (argc == 6 || argc == 7) && positive(argv[4]))
    return rejoinFlood(*r, argv[3], std::atof(argv[4]), std::atof(argv[5]), argc == 7 ? std::atoi(argv[6]) : 0);
  if ((mode == "silent" || mode == "deaf") && argc == 5) return silent(*r, argv[3], std::atof(argv[4]), mode == "silent");
  if (mode == "player" && argc == 6 && positive(argv[4])) return matchPlayer(*r, argv[3], std::atof(argv[4]), std::atof(argv[5]));
  if ((mode == "watcher" || mode == "rogue") && argc == 4) return rules(*r, argv[3], mode == "watcher");
  if (mode == "reporter" && argc == 4) return reporter(*r, argv[3]);
  if (mode == "stranger" && argc == 4) return stranger(*r, argv[3]);
  if (mode == "listserver" && argc == 5) return listServer(*r, std::atol(argv[3]), argv[4]);
  return usage();
}
