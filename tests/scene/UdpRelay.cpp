// udp_relay: stands between two game processes on loopback and passes their datagrams on with
// loss, duplicates, delay and reordering, and can stall one direction for a while (the end-to-end
// checks of online play over a real link).
//
//   udp_relay HOST_PORT CLIENT_PORT PORTS_FILE [--loss P] [--duplicate P] [--delay P]
//             [--min-delay MS] [--max-delay MS] [--seed N] [--stall FILE] [--stall-seconds S]
//             [--stall-direction to-host|to-client] [--drop-to-host TEXT]
//
// It opens two sockets on 127.0.0.1: the client sends to the first (the "client side"), and the
// host sees the client at the second (the "host side"). What reaches the client side goes on to
// HOST_PORT from the host side; what reaches the host side goes on to CLIENT_PORT from the client
// side. A port of 0 is learnt: the source of the latest datagram that reached the other side (a
// rendezvous server that names the relay's sides to the two games lets them meet through it; the
// client's datagrams before the host's first are dropped, as a link not yet open would; a client
// that joins again from a new socket is followed there, and the host sees it at the same address,
// as behind a router that keeps its mapping). With --drop-to-host TEXT every datagram toward the
// host that holds TEXT is dropped (a message the host must never get, whatever its copies). Each
// datagram is dropped with chance --loss, copied twice with chance --duplicate, and each copy held
// back --min-delay (default 1) to --max-delay ms with chance --delay (held copies overtake nothing:
// they are sent when due, so later datagrams pass them). With --stall FILE, once FILE exists the
// datagrams of one direction (--stall-direction, default to-host: the client's) are all dropped for
// --stall-seconds (default 8) of real time, once. The chances come from one generator seeded with
// --seed (default 1), drawn in the order the datagrams arrive. The two ports are written to
// PORTS_FILE as "CLIENT_SIDE HOST_SIDE" once both are bound. Runs until killed; prints its counts
// on SIGTERM (each direction's datagrams passed, dropped, duplicated, delayed, sent out of their
// order of arrival, dropped by the stall, and dropped for holding the text).
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <random>
#include <string>
#include <vector>

namespace {

volatile sig_atomic_t stopping = 0;
void onSignal(int) { stopping = 1; }

int bound() {
  int fd = ::socket(AF_INET, SOCK_DGRAM, 0);
  if (fd < 0) return -1;
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) return -1;
  return fd;
}

int portOf(int fd) {
  sockaddr_in a{};
  socklen_t len = sizeof a;
  ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
  return ntohs(a.sin_port);
}

sockaddr_in loopback(int port) {
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  a.sin_port = htons(static_cast<uint16_t>(port));
  return a;
}

struct Held {
  int direction;  // 0: to the host, 1: to the client
  uint64_t arrival;  // its number among the datagrams of its direction, in order of arrival
  std::vector<char> bytes;
};

// The counts of one direction.
struct Counts {
  long passed = 0, dropped = 0, duplicated = 0, delayed = 0, reordered = 0, stalled = 0, unknown = 0, matched = 0;
  uint64_t arrivals = 0, lastSent = 0;
};

double number(const char* text, const char* what) {
  char* end = nullptr;
  double v = std::strtod(text, &end);
  if (!end || *end) {
    std::fprintf(stderr, "udp_relay: bad %s \"%s\"\n", what, text);
    std::exit(2);
  }
  return v;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 4) {
    std::fprintf(stderr,
                 "usage: udp_relay HOST_PORT CLIENT_PORT PORTS_FILE [--loss P] [--duplicate P] [--delay P] "
                 "[--min-delay MS] [--max-delay MS] [--seed N] [--stall FILE] [--stall-seconds S] "
                 "[--stall-direction to-host|to-client] [--drop-to-host TEXT]\n");
    return 2;
  }
  int hostPort = static_cast<int>(number(argv[1], "host port"));
  int clientPort = static_cast<int>(number(argv[2], "client port"));
  std::string portsFile = argv[3];
  double loss = 0, duplicate = 0, delay = 0, minDelay = 1, maxDelay = 40, stallSeconds = 8;
  unsigned seed = 1;
  std::string stallFile, dropToHost;
  int stallDirection = 0;
  for (int i = 4; i + 1 < argc; i += 2) {
    std::string o = argv[i];
    if (o == "--stall") {
      stallFile = argv[i + 1];
      continue;
    }
    if (o == "--drop-to-host") {
      dropToHost = argv[i + 1];
      if (dropToHost.empty()) {
        std::fprintf(stderr, "udp_relay: --drop-to-host needs a text\n");
        return 2;
      }
      continue;
    }
    if (o == "--stall-direction") {
      std::string d = argv[i + 1];
      if (d != "to-host" && d != "to-client") {
        std::fprintf(stderr, "udp_relay: bad stall direction \"%s\" (to-host or to-client)\n", d.c_str());
        return 2;
      }
      stallDirection = d == "to-host" ? 0 : 1;
      continue;
    }
    double v = number(argv[i + 1], o.c_str());
    if (o == "--loss") loss = v;
    else if (o == "--duplicate") duplicate = v;
    else if (o == "--delay") delay = v;
    else if (o == "--min-delay") minDelay = v;
    else if (o == "--max-delay") maxDelay = v;
    else if (o == "--seed") seed = static_cast<unsigned>(v);
    else if (o == "--stall-seconds") stallSeconds = v;
    else {
      std::fprintf(stderr, "udp_relay: unknown option %s\n", o.c_str());
      return 2;
    }
  }
  if (minDelay < 0 || maxDelay < minDelay || hostPort < 0 || hostPort > 65535 || clientPort < 0 || clientPort > 65535) {
    std::fprintf(stderr, "udp_relay: bad ports or delays\n");
    return 2;
  }
  ::signal(SIGTERM, onSignal);
  ::signal(SIGINT, onSignal);

  int clientSide = bound(), hostSide = bound();
  if (clientSide < 0 || hostSide < 0) {
    std::perror("udp_relay: socket");
    return 1;
  }
  {
    std::ofstream out(portsFile + ".tmp");
    out << portOf(clientSide) << " " << portOf(hostSide) << "\n";
  }
  std::rename((portsFile + ".tmp").c_str(), portsFile.c_str());

  using Clock = std::chrono::steady_clock;
  std::mt19937 rng(seed);
  std::uniform_real_distribution<double> u(0, 1);
  std::multimap<Clock::time_point, Held> held;
  Counts counts[2];
  // Where each direction goes: the host (learnt from the host side when HOST_PORT is 0), the client.
  sockaddr_in peers[2] = {loopback(hostPort), loopback(clientPort)};
  bool known[2] = {hostPort != 0, clientPort != 0};
  const bool learnt[2] = {hostPort == 0, clientPort == 0};
  const int outOf[2] = {hostSide, clientSide};
  bool stallSeen = false;
  Clock::time_point stallEnd{};
  std::vector<char> buffer(65536);

  auto sendOut = [&](int direction, uint64_t arrival, const char* bytes, size_t n) {
    Counts& c = counts[direction];
    if (!known[direction]) {
      ++c.unknown;
      return;
    }
    ::sendto(outOf[direction], bytes, n, 0, reinterpret_cast<const sockaddr*>(&peers[direction]), sizeof peers[direction]);
    ++c.passed;
    if (arrival < c.lastSent) ++c.reordered;
    c.lastSent = std::max(c.lastSent, arrival);
  };

  while (!stopping) {
    int timeout = 20;
    if (!held.empty()) {
      auto wait = std::chrono::duration_cast<std::chrono::milliseconds>(held.begin()->first - Clock::now()).count();
      timeout = static_cast<int>(std::max<long long>(0, std::min<long long>(wait, 20)));
    }
    if (!stallFile.empty() && !stallSeen && ::access(stallFile.c_str(), F_OK) == 0) {
      stallSeen = true;
      stallEnd = Clock::now() + std::chrono::milliseconds(static_cast<long long>(stallSeconds * 1000));
      std::printf("relay: stalling %s for %g s\n", stallDirection == 0 ? "to-host" : "to-client", stallSeconds);
      std::fflush(stdout);
    }
    bool stalling = stallSeen && Clock::now() < stallEnd;
    pollfd fds[2] = {{clientSide, POLLIN, 0}, {hostSide, POLLIN, 0}};
    ::poll(fds, 2, timeout);
    for (int k = 0; k < 2; ++k) {
      if (!(fds[k].revents & POLLIN)) continue;
      sockaddr_in from{};
      socklen_t fromLen = sizeof from;
      long n = ::recvfrom(fds[k].fd, buffer.data(), buffer.size(), 0, reinterpret_cast<sockaddr*>(&from), &fromLen);
      if (n < 0) continue;
      // From the client (at the client side): on to the host from the host side; from the host: on
      // to the client from the client side. A side whose peer is learnt takes it from this datagram
      // (the latest source: a program that comes back on another port is followed).
      int direction = k == 0 ? 0 : 1;
      int source = 1 - direction;
      if (learnt[source]) {
        peers[source] = from;
        known[source] = true;
      }
      Counts& c = counts[direction];
      uint64_t arrival = ++c.arrivals;
      if (stalling && direction == stallDirection) {
        ++c.stalled;
        continue;
      }
      if (direction == 0 && !dropToHost.empty() &&
          std::search(buffer.begin(), buffer.begin() + n, dropToHost.begin(), dropToHost.end()) != buffer.begin() + n) {
        ++c.matched;
        continue;
      }
      if (u(rng) < loss) {
        ++c.dropped;
        continue;
      }
      int copies = u(rng) < duplicate ? 2 : 1;
      if (copies == 2) ++c.duplicated;
      for (int copy = 0; copy < copies; ++copy) {
        if (u(rng) < delay) {
          ++c.delayed;
          double ms = minDelay + u(rng) * (maxDelay - minDelay);
          auto due = Clock::now() + std::chrono::microseconds(static_cast<long long>(ms * 1000));
          held.emplace(due, Held{direction, arrival, std::vector<char>(buffer.begin(), buffer.begin() + n)});
        } else {
          sendOut(direction, arrival, buffer.data(), static_cast<size_t>(n));
        }
      }
    }
    while (!held.empty() && held.begin()->first <= Clock::now()) {
      Held& h = held.begin()->second;
      sendOut(h.direction, h.arrival, h.bytes.data(), h.bytes.size());
      held.erase(held.begin());
    }
  }
  for (int d = 0; d < 2; ++d) {
    const Counts& c = counts[d];
    std::printf("relay %s: passed %ld dropped %ld duplicated %ld delayed %ld reordered %ld stalled %ld unknown %ld "
                "matched %ld\n",
                d == 0 ? "to-host" : "to-client", c.passed, c.dropped, c.duplicated, c.delayed, c.reordered, c.stalled,
                c.unknown, c.matched);
  }
  std::printf("relay: passed %ld dropped %ld duplicated %ld delayed %ld\n", counts[0].passed + counts[1].passed,
              counts[0].dropped + counts[1].dropped, counts[0].duplicated + counts[1].duplicated,
              counts[0].delayed + counts[1].delayed);
  ::close(clientSide);
  ::close(hostSide);
  return 0;
}
