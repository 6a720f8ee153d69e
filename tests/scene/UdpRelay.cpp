// udp_relay: stands between two game processes on loopback and passes their datagrams on with
// loss, duplicates and reordering (the end-to-end check of online matches under loss).
//
//   udp_relay HOST_PORT CLIENT_PORT PORTS_FILE [--loss P] [--duplicate P] [--delay P] [--max-delay MS] [--seed N]
//
// It opens two sockets on 127.0.0.1: the client sends to the first (the "client side"), and the
// host sees the client at the second (the "host side"). What reaches the client side goes on to
// HOST_PORT from the host side; what reaches the host side goes on to CLIENT_PORT from the client
// side. Each datagram is dropped with chance --loss, copied twice with chance --duplicate, and each
// copy held back 1 to --max-delay ms with chance --delay (held copies overtake nothing: they are
// sent when due, so later datagrams pass them). The two ports are written to PORTS_FILE as
// "CLIENT_SIDE HOST_SIDE" once both are bound. Runs until killed; prints its counts on SIGTERM.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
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
  int fd;
  sockaddr_in to;
  std::vector<char> bytes;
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
                 "[--max-delay MS] [--seed N]\n");
    return 2;
  }
  int hostPort = static_cast<int>(number(argv[1], "host port"));
  int clientPort = static_cast<int>(number(argv[2], "client port"));
  std::string portsFile = argv[3];
  double loss = 0, duplicate = 0, delay = 0, maxDelay = 40;
  unsigned seed = 1;
  for (int i = 4; i + 1 < argc; i += 2) {
    std::string o = argv[i];
    double v = number(argv[i + 1], o.c_str());
    if (o == "--loss") loss = v;
    else if (o == "--duplicate") duplicate = v;
    else if (o == "--delay") delay = v;
    else if (o == "--max-delay") maxDelay = v;
    else if (o == "--seed") seed = static_cast<unsigned>(v);
    else {
      std::fprintf(stderr, "udp_relay: unknown option %s\n", o.c_str());
      return 2;
    }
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
  long passed = 0, dropped = 0, duplicated = 0, delayed = 0;
  const sockaddr_in toHost = loopback(hostPort), toClient = loopback(clientPort);
  std::vector<char> buffer(65536);

  while (!stopping) {
    int timeout = 50;
    if (!held.empty()) {
      auto wait = std::chrono::duration_cast<std::chrono::milliseconds>(held.begin()->first - Clock::now()).count();
      timeout = static_cast<int>(std::max<long long>(0, std::min<long long>(wait, 50)));
    }
    pollfd fds[2] = {{clientSide, POLLIN, 0}, {hostSide, POLLIN, 0}};
    ::poll(fds, 2, timeout);
    for (int k = 0; k < 2; ++k) {
      if (!(fds[k].revents & POLLIN)) continue;
      long n = ::recv(fds[k].fd, buffer.data(), buffer.size(), 0);
      if (n < 0) continue;
      // From the client: on to the host from the host side; from the host: on to the client.
      int out = k == 0 ? hostSide : clientSide;
      const sockaddr_in& to = k == 0 ? toHost : toClient;
      if (u(rng) < loss) {
        ++dropped;
        continue;
      }
      int copies = u(rng) < duplicate ? 2 : 1;
      if (copies == 2) ++duplicated;
      for (int c = 0; c < copies; ++c) {
        if (u(rng) < delay) {
          ++delayed;
          auto due = Clock::now() + std::chrono::milliseconds(1 + static_cast<int>(u(rng) * maxDelay));
          held.emplace(due, Held{out, to, std::vector<char>(buffer.begin(), buffer.begin() + n)});
        } else {
          ::sendto(out, buffer.data(), static_cast<size_t>(n), 0, reinterpret_cast<const sockaddr*>(&to), sizeof to);
          ++passed;
        }
      }
    }
    while (!held.empty() && held.begin()->first <= Clock::now()) {
      Held& h = held.begin()->second;
      ::sendto(h.fd, h.bytes.data(), h.bytes.size(), 0, reinterpret_cast<const sockaddr*>(&h.to), sizeof h.to);
      ++passed;
      held.erase(held.begin());
    }
  }
  std::printf("relay: passed %ld dropped %ld duplicated %ld delayed %ld\n", passed, dropped, duplicated, delayed);
  ::close(clientSide);
  ::close(hostSide);
  return 0;
}
