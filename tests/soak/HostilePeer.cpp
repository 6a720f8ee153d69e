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
//   hostile_peer silent ADDRESS_FILE PASSWORD SECONDS
//       joins with the password, then for SECONDS (or until SIGTERM) answers the host only (so
//       that it stays in the game) and never the other machines, which lose it; then leaves with a
//       lobby Disconnect
//   hostile_peer deaf ADDRESS_FILE PASSWORD SECONDS
//       joins with the password, then answers nobody, the host included (which loses it too)
//   hostile_peer listserver ADDRESS_FILE ROWS OUT_FILE
//       serves a list port that answers with the rendezvous server's own list followed by ROWS
//       rows of made-up games (at most the 1 MiB a list may hold); writes to OUT_FILE the address
//       text ("127.0.0.1|udp port|list port") a game points at it with, and serves until killed
//
// ADDRESS_FILE holds the rendezvous server's address text ("127.0.0.1|udp port|list port"). Each
// prints what it did on standard output; exit code 1 when it could not do its part (no game
// listed, the join refused).
#include <arpa/inet.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "game/networking/NetworkEvent.h"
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

// The first game listed, and this socket announced to its host by the rendezvous server.
std::optional<ServerListing::Info> announce(const Rendezvous& r, UdpSocket& sock) {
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
  const std::string request = "client connect " + std::to_string(games[0].index) + " 127.0.0.1 " +
                              std::to_string(sock.localAddress().port);
  uint8_t buffer[256];
  for (int attempt = 0; attempt < 50; ++attempt) {
    sendText(sock, request, Address::loopback(r.udpPort));
    while (sock.waitForRead(0.2)) {
      Address from;
      long n = sock.recvFrom(buffer, sizeof buffer, from);
      if (n > 0 && from.port == r.udpPort &&
          std::string(reinterpret_cast<char*>(buffer), static_cast<size_t>(n)) == "connect success") {
        std::printf("announced to the host of \"%s\" at %s\n", games[0].name.c_str(), games[0].addr.toString().c_str());
        return games[0];
      }
    }
  }
  std::printf("the rendezvous server did not announce this machine\n");
  return std::nullopt;
}

// Announced, then admitted with the password: true once the host's EstablishConnection came.
bool join(const Address& host, UdpSocket& sock, const std::string& password) {
  const std::string request = NetworkEvent::Connect("Mallory", password).encode();
  std::vector<uint8_t> buffer(UdpSocket::kMaxDatagram);
  for (int attempt = 0; attempt < 80; ++attempt) {
    sendText(sock, request, host);
    while (sock.waitForRead(0.25)) {
      Address from;
      long n = sock.recvFrom(buffer.data(), buffer.size(), from);
      if (n <= 0 || !(from == host)) continue;
      auto e = NetworkEvent::decode(std::string(reinterpret_cast<char*>(buffer.data()), static_cast<size_t>(n)));
      if (e && e->kind == NetworkEventKind::EstablishConnection) {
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
    if (e && e->kind == NetworkEventKind::Indexed) sendText(sock, NetworkEvent::Ack(e->index).encode(), host);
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
  if (!game || !join(game->addr, *sock, password)) return 1;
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

int silent(const Rendezvous& r, const std::string& password, double seconds, bool answerHost) {
  signal(SIGTERM, onTerm);
  auto sock = UdpSocket::create();
  auto game = announce(r, *sock);
  if (!game || !join(game->addr, *sock, password)) return 1;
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
      sendText(*sock, NetworkEvent::Ack(e->index).encode(), game->addr);
      ++answered;
    }
  }
  if (answerHost) leave(*sock, game->addr);
  std::printf("%s for %.0f s (%ld datagrams read, %ld of the host's acknowledged)%s\n",
              answerHost ? "silent to the other machines" : "silent to every machine",
              std::chrono::duration<double>(Clock::now() - start).count(), read, answered, answerHost ? ", then left" : "");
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
               "       hostile_peer silent|deaf ADDRESS_FILE PASSWORD SECONDS\n"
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
  if ((mode == "silent" || mode == "deaf") && argc == 5) return silent(*r, argv[3], std::atof(argv[4]), mode == "silent");
  if (mode == "listserver" && argc == 5) return listServer(*r, std::atol(argv[3]), argv[4]);
  return usage();
}
