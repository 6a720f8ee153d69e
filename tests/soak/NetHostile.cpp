// The online transport under attack on loopback: a hosting transport, an honest client that joined
// it and keeps exchanging reliable menu messages with it (20 a second each way: choices, which the
// channel never folds into a newer one, so that each one counts), and hostile machines that flood
// the host with random, truncated, oversized and amplifying datagrams, from unknown ports, from
// announced machines that never pass the password check and from a machine that joined, and that
// join from many ports. Prints a line a second (honest messages delivered,
// resident memory, heap in use, what the host's listener dropped, trace lines) and a verdict.
//
//   net_hostile [--seconds N] [--attack full|bombs|junk|none] [--rate DATAGRAMS_PER_SECOND]
//               [--nullruns DATAGRAMS_PER_SECOND] [--lobby MESSAGES_PER_SECOND] [--judge all|outcomes]
//               [--quiet]
//
// --nullruns R adds 64 KB datagrams of null runs at R a second from a machine the rendezvous server
// announced (no password needed). --lobby R makes the machine that joined send R lobby messages a
// second (AddPlayer, RemovePlayer) and rendezvous "connect" lines (one in ten, plain and reliable):
// the host answers lobby messages as its lobby does (a count to every machine), and a rendezvous
// line that reached the host's screens would have made it send to ports of the sender's choosing.
//
// --attack junk floods with random, truncated and oversized datagrams only (no amplifying ones,
// no joins); --attack bombs adds the small amplifying datagrams (a few bytes that would decode into
// tens of MB without the decoding budget) from the machine that joined: the bounded floods against
// which the honest client's rate is measured. Exit code 1
// when an honest message was lost or came out of order, the host's memory grew after the warm-up
// (not judged under the sanitizers, see kJudgeMeasures), a machine lost the other or the host
// stopped hearing the client, and with `--judge all` (the default, the hand-run mode) when the
// honest client fell behind (its rates and latency). `--judge outcomes` (CI) reports the rates and
// latency but judges only what holds however loaded the machine is: every honest message delivered
// once and in order, memory, threads, trace and the budgets.
#include <malloc.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <map>
#include <mutex>
#include <random>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

#include "core/Trace.h"
#include "game/glurbInput/PlayerInputObject.h"
#include "game/networking/Networking.h"

using platform::net::Address;
using platform::net::UdpSocket;
using Clock = std::chrono::steady_clock;

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define NET_HOSTILE_SANITIZED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
#define NET_HOSTILE_SANITIZED 1
#endif
#endif

namespace {

// Under the sanitizers (debug builds besides) freed memory is held back for a while (and the heap
// is theirs), and every step runs several times slower on machines that also run other tests: the
// listener refuses the flood's heaviest datagram (an EstablishConnection around 30,000 nulls,
// within its budget) in tenths of a second under ThreadSanitizer against a few milliseconds, and
// under AddressSanitizer on a busy machine the honest rate fell to a quarter. Memory, the honest
// rates and the timing of single seconds then measure the instrumented build and the machine's
// load rather than the transport: they are reported, and judged only in the plain build. The
// sanitized run looks for memory errors and data races while every thread is busy, and judges that
// the machines keep each other, that the host still hears the client after the attack and the trace.
#ifdef NET_HOSTILE_SANITIZED
constexpr bool kJudgeMeasures = false;
#else
constexpr bool kJudgeMeasures = true;
#endif

double secondsSince(Clock::time_point t) { return std::chrono::duration<double>(Clock::now() - t).count(); }

long rssKb() {
  std::ifstream f("/proc/self/statm");
  long pages = 0, resident = 0;
  f >> pages >> resident;
  return resident * (sysconf(_SC_PAGESIZE) / 1024);
}
long heapKb() { return static_cast<long>(mallinfo2().uordblks / 1024); }
int threadCount() {
  std::ifstream f("/proc/self/status");
  std::string line;
  while (std::getline(f, line))
    if (line.rfind("Threads:", 0) == 0) return std::atoi(line.c_str() + 8);
  return 0;
}

template <class N>
void setLimit(N& net, int32_t limit) {
  if constexpr (requires { net.setSessionLimit(limit); }) net.setSessionLimit(limit);
}
template <class N>
std::string listenerText(const N& net) {
  if constexpr (requires { net.listenerCounts(); }) {
    auto c = net.listenerCounts();
    return "read " + std::to_string(c.received) + " unknown " + std::to_string(c.unknownSource) + " undecodable " +
           std::to_string(c.undecodable) + " not-admitted " + std::to_string(c.notAdmitted) + " failed " +
           std::to_string(c.failed);
  } else {
    return "(no listener counts)";
  }
}

// The lobby message budget of a session (its burst, then a rate).
constexpr double kLobbyBurst = 30, kLobbyRate = 10;
template <class S>
bool isRendezvous(const S& s) {
  if constexpr (requires { s.isRendezvous(); }) return s.isRendezvous();
  else return s.index < 0;
}

struct Machine {
  explicit Machine(const std::string& name) {
    net.SessionName = name;
    net.settings.connectWait = 0.5;
    net.settings.connectTries = 20;
  }
  ~Machine() {
    if (net.isNetworked()) net.disconnect();
  }
  Networking net;
  std::shared_ptr<UdpSocket> sock = UdpSocket::create();
  pm::Ref<PlayerInputObject> input = pm::make<PlayerInputObject>();
  Address addr() const { return Address::loopback(sock->localAddress().port); }
  void step(double dt) {
    net.pumpMainThread();
    net.update(dt);
  }
};

void sendText(UdpSocket& s, const std::string& text, const Address& to) {
  s.sendTo(reinterpret_cast<const uint8_t*>(text.data()), text.size(), to);
}

// The datagrams of a flood.
class Junk {
 public:
  explicit Junk(uint32_t seed) : rng_(seed) {
    Address a{*Address::parseDotted("10.1.2.3"), 4444};
    honest_ = {
        NetworkEvent::Indexed(NetworkEvent::LobbyAct(LobbyAction::ClientAdded(2, "Red One", a)), 3).encode(),
        NetworkEvent::PlayerAct(1, PlayerAction::Move(1.5, 2.5, true, false, true), 1765500000.5).encode(),
        NetworkEvent::EstablishConnection({{{}, "Host", 2}, {a, "A", 1}, {{}, "", -2}}).encode(),
        NetworkEvent::MenuAct(MenuAction::ConfirmMode(GameMode::Shuffle, std::vector<int32_t>{3, 0, -1})).encode(),
        NetworkEvent::Connect("Mallory", "guess").encode(),
    };
    std::string refs = "ay1000:" + std::string(1000, 'x');
    for (int i = 0; i < 20000; ++i) refs += "R0";
    std::string runs = "a";
    for (int i = 0; i < 4000; ++i) runs += "au65536h";
    amplifying_ = {"au65536h",
                   "aau60000hau60000hau60000hau60000hh",
                   "wy23:networking.NetworkEventy7:Indexed:3au65536hi1z",
                   refs + "h",
                   runs + "h",
                   std::string(UdpSocket::kMaxDatagram, 'a'),
                   "wy60000:" + std::string(60000, 'n') + "y1:a:0",
                   "wy23:networking.NetworkEventy19:EstablishConnection:5a" + std::string(30000, 'n') + "h"};
  }
  // Random bytes, a truncated or mutated message, or an oversized datagram.
  std::string junk() {
    int kind = pick(10);
    if (kind < 4) {
      std::string s(static_cast<size_t>(pick(1400)), '\0');
      for (auto& c : s) c = static_cast<char>(pick(256));
      return s;
    }
    std::string h = honest_[static_cast<size_t>(pick(static_cast<int>(honest_.size())))];
    if (kind < 7) return h.substr(0, static_cast<size_t>(pick(static_cast<int>(h.size()))));
    if (kind < 9) {
      for (int k = 0; k < 3; ++k) h[static_cast<size_t>(pick(static_cast<int>(h.size())))] = static_cast<char>(pick(256));
      return h;
    }
    std::string big(UdpSocket::kMaxDatagram, 'z');
    for (int k = 0; k < 200; ++k) big[static_cast<size_t>(pick(static_cast<int>(big.size())))] = static_cast<char>(pick(256));
    return big;
  }
  std::string amplifying() { return amplifying_[static_cast<size_t>(pick(static_cast<int>(amplifying_.size())))]; }
  // The small ones only: each grows into at most a few tens of MB without a decoding budget.
  std::string smallBomb() { return amplifying_[static_cast<size_t>(pick(3))]; }
  int pick(int n) { return n <= 0 ? 0 : std::uniform_int_distribution<int>(0, n - 1)(rng_); }

 private:
  std::mt19937 rng_;
  std::vector<std::string> honest_, amplifying_;
};

// Paces a thread at `rate` datagrams a second.
class Pace {
 public:
  explicit Pace(double rate) : gap_(rate > 0 ? 1.0 / rate : 1.0), next_(Clock::now()) {}
  void wait() {
    next_ += std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(gap_));
    std::this_thread::sleep_until(next_);
  }

 private:
  double gap_;
  Clock::time_point next_;
};

}  // namespace

int main(int argc, char** argv) {
  double seconds = 60;
  std::string attack = "full";
  double rate = 3000;
  bool quiet = false;
  double nullRuns = 0, lobbyRate = 0;
  bool judgeTiming = true;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    if (a == "--seconds" && i + 1 < argc) seconds = std::atof(argv[++i]);
    else if (a == "--attack" && i + 1 < argc) attack = argv[++i];
    else if (a == "--rate" && i + 1 < argc) rate = std::atof(argv[++i]);
    else if (a == "--quiet") quiet = true;
    else if (a == "--nullruns" && i + 1 < argc) nullRuns = std::atof(argv[++i]);
    else if (a == "--lobby" && i + 1 < argc) lobbyRate = std::atof(argv[++i]);
    else if (a == "--judge" && i + 1 < argc && (std::string(argv[i + 1]) == "all" || std::string(argv[i + 1]) == "outcomes"))
      judgeTiming = std::string(argv[++i]) == "all";
    else {
      std::fprintf(stderr, "usage: net_hostile [--seconds N] [--attack full|bombs|junk|none] [--rate R] [--nullruns R] [--lobby R] [--judge all|outcomes] [--quiet]\n");
      return 2;
    }
  }
  const bool full = attack == "full", bombs = attack == "bombs", flood = attack != "none";
  if (!full && !bombs && flood && attack != "junk") {
    std::fprintf(stderr, "unknown attack %s\n", attack.c_str());
    return 2;
  }

  std::atomic<uint64_t> traceLines{0}, traceBytes{0};
  pm::setTraceFunction([&](const pm::Dynamic& v, const pm::PosInfos*) {
    traceLines.fetch_add(1);
    traceBytes.fetch_add(v.toString().size());
  });

  // --- the host and the honest client
  Machine host("Hosty"), client("Honest");
  host.net.setLobbyInfo({"Hostile test", "pw", 8});
  host.net.StartServer(host.input.get(), host.sock);
  setLimit(host.net, 8);
  host.net.addClient(client.addr(), std::nullopt);
  std::atomic<int> joined{-1};
  std::thread joiner([&] {
    joined = client.net.ConnectToServer(client.input.get(), client.sock, host.addr(), std::nullopt, std::string("pw")) ? 1 : 0;
  });
  auto until = [&](auto done, double limit) {
    auto start = Clock::now();
    while (!done() && secondsSince(start) < limit) {
      host.step(1.0 / 60);
      client.step(1.0 / 60);
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return done();
  };
  until([&] { return joined.load() >= 0; }, 15);
  if (joined.load() != 1) client.sock->close();
  joiner.join();
  if (joined.load() != 1) {
    std::printf("the honest client could not join\n");
    return 1;
  }

  std::mutex statsMutex;
  std::map<int, double> sentAt;  // client's message number -> when sent
  int hostGot = 0, clientGot = 0, lost = 0;
  // Each side's honest messages are numbered 1, 2, ...: the next number each side expects, and how
  // many came out of order, twice or after a gap (the reliable channel allows none).
  int hostNext = 1, clientNext = 1, disorder = 0;
  bool hostGotLast = false;
  auto inOrder = [&](int number, int& next) {
    if (number < 0) {  // the client's last message, after the attack
      hostGotLast = true;
      return;
    }
    if (number != next) ++disorder;
    next = number + 1;
  };
  double worstLatency = 0;
  auto start = Clock::now();
  std::atomic<int> peerLines{0}, malloryTaken{0};
  // The machine that joins with the password (in the floods).
  auto mallory = UdpSocket::create();
  Address malloryAddr = Address::loopback(mallory->localAddress().port);
  host.net.setStateHandlers(
      [&](const NetworkEvent& e, SessionPtr s) {
        // What the host lobby would act on: a rendezvous line, and another machine's lobby message
        // (answered with its count, to every machine).
        if (e.kind == NetworkEventKind::NATPunchMsg && !isRendezvous(*s)) ++peerLines;
        if (s->index > 1 && e.kind == NetworkEventKind::LobbyAct) {
          if (s->address() == malloryAddr) ++malloryTaken;
          host.net.broadcastLobbyAction(LobbyAction::PlayerCountChange(s->index, 1));
          return;
        }
        if (s->index != 1 || e.kind != NetworkEventKind::MenuAct) return;
        std::lock_guard<std::mutex> lock(statsMutex);
        ++hostGot;
        inOrder(e.menuAction.character, hostNext);
        auto it = sentAt.find(e.menuAction.character);
        if (it != sentAt.end()) {
          worstLatency = std::max(worstLatency, secondsSince(start) - it->second);
          sentAt.erase(it);
        }
      },
      [&](SessionPtr s) {
        if (s->index == 1) ++lost;
      });
  client.net.setStateHandlers(
      [&](const NetworkEvent& e, SessionPtr s) {
        if (s->index != 0 || e.kind != NetworkEventKind::MenuAct) return;
        std::lock_guard<std::mutex> lock(statsMutex);
        ++clientGot;
        inOrder(e.menuAction.character, clientNext);
      },
      [&](SessionPtr s) {
        if (s->index == 0) ++lost;
      });

  // --- the hostile machines
  std::atomic<bool> stop{false};
  std::vector<std::thread> attackers;
  attackers.reserve(8);
  const double share = rate / (full ? 5.0 : 2.0);
  // Unknown ports: junk to the host and to the client.
  if (flood) attackers.emplace_back([&] {
    Junk j(1);
    std::vector<std::shared_ptr<UdpSocket>> socks;
    for (int i = 0; i < 8; ++i) socks.push_back(UdpSocket::create());
    Pace pace(share);
    for (int n = 0; !stop.load(); ++n, pace.wait()) {
      auto& s = *socks[static_cast<size_t>(n) % socks.size()];
      sendText(s, full && n % 7 == 0 ? j.amplifying() : j.junk(), n % 4 == 0 ? client.addr() : host.addr());
    }
  });
  // A machine that joined with the password: junk (and, in the full attack, amplifying datagrams
  // and host-only menu actions), acknowledging what the host sends so that it stays in the game.
  if (flood) {
    host.net.addClient(malloryAddr, std::nullopt);
    sendText(*mallory, NetworkEvent::Connect("Mallory", "pw").encode(), host.addr());
    attackers.emplace_back([&] {
      Junk j(2);
      Pace pace(share);
      std::vector<uint8_t> buf(UdpSocket::kMaxDatagram);
      for (int n = 0; !stop.load(); ++n, pace.wait()) {
        while (mallory->waitForRead(0)) {
          Address from;
          long got = mallory->recvFrom(buf.data(), buf.size(), from);
          if (got < 0) break;
          auto e = NetworkEvent::decode(std::string(reinterpret_cast<char*>(buf.data()), static_cast<size_t>(got)));
          if (e && e->kind == NetworkEventKind::Indexed) sendText(*mallory, NetworkEvent::Ack(e->index).encode(), host.addr());
        }
        std::string text = j.junk();
        if (full && n % 3 == 0) text = j.amplifying();
        if (bombs && n % 3 == 0) text = j.smallBomb();
        if (full && n % 11 == 0)
          text = NetworkEvent::Indexed(NetworkEvent::MenuAct(MenuAction::ConfirmStage(j.pick(100))), j.pick(1000)).encode();
        sendText(*mallory, text, host.addr());
      }
    });
  }
  // The same machine's lobby messages and rendezvous lines.
  if (lobbyRate > 0) {
    if (!flood) {
      host.net.addClient(malloryAddr, std::nullopt);
      sendText(*mallory, NetworkEvent::Connect("Mallory", "pw").encode(), host.addr());
    }
    attackers.emplace_back([&] {
      Pace pace(lobbyRate);
      std::vector<uint8_t> buf(UdpSocket::kMaxDatagram);
      for (int n = 0; !stop.load(); ++n, pace.wait()) {
        // Without the flood, this thread acknowledges what the host sends (to stay in the game).
        while (!flood && mallory->waitForRead(0)) {
          Address from;
          long got = mallory->recvFrom(buf.data(), buf.size(), from);
          if (got < 0) break;
          auto e = NetworkEvent::decode(std::string(reinterpret_cast<char*>(buf.data()), static_cast<size_t>(got)));
          if (e && e->kind == NetworkEventKind::Indexed) sendText(*mallory, NetworkEvent::Ack(e->index).encode(), host.addr());
        }
        std::string text;
        if (n % 10 == 9) {
          const std::string line = "connect 127.0.0.1 " + std::to_string(9000 + n % 1000) + " 127.0.0.1 9";
          text = n % 20 == 9 ? NetworkEvent::NATPunchMsg(line).encode()
                             : NetworkEvent::Indexed(NetworkEvent::NATPunchMsg(line), 100000 + n).encode();
        } else {
          text = NetworkEvent::LobbyAct(n % 2 ? LobbyAction::RemovePlayer() : LobbyAction::AddPlayer()).encode();
        }
        sendText(*mallory, text, host.addr());
      }
    });
  }
  // 64 KB of null runs from an announced machine that never joins.
  auto nully = UdpSocket::create();
  if (nullRuns > 0) {
    host.net.addClient(Address::loopback(nully->localAddress().port), std::nullopt);
    attackers.emplace_back([&] {
      const std::string runs = "aau65536hau65536h" + std::string(UdpSocket::kMaxDatagram - 18, 'z') + "h";
      Pace pace(nullRuns);
      while (!stop.load()) {
        sendText(*nully, runs, host.addr());
        pace.wait();
      }
    });
  }
  // Announced machines that never pass the password check, and joins from many ports; the main
  // loop plays the rendezvous server and announces some of them.
  std::vector<std::shared_ptr<UdpSocket>> joiners;
  if (full) {
    for (int i = 0; i < 200; ++i) joiners.push_back(UdpSocket::create());
    for (int k = 0; k < 2; ++k)
      attackers.emplace_back([&, k] {
        Junk j(10 + static_cast<uint32_t>(k));
        Pace pace(share);
        for (int n = 0; !stop.load(); ++n, pace.wait()) {
          auto& s = *joiners[static_cast<size_t>(j.pick(static_cast<int>(joiners.size())))];
          int what = j.pick(4);
          std::string text = what == 0   ? NetworkEvent::Connect("J" + std::to_string(n), n % 5 ? "guess" : "pw").encode()
                             : what == 1 ? j.amplifying()
                             : what == 2 ? NetworkEvent::Indexed(NetworkEvent::LobbyAct(LobbyAction::AddPlayer()), n).encode()
                                         : j.junk();
          sendText(s, text, host.addr());
        }
      });
  }

  // --- the main loop: 60 steps a second, 20 honest messages a second each way
  std::printf("attack %s at %.0f datagrams/s for %.0f s\n", attack.c_str(), flood ? rate : 0.0, seconds);
  struct Second {
    int hostGot, clientGot;
    long rss, heap;
    int threads;
  };
  std::vector<Second> perSecond;
  int sent = 0, lastHostGot = 0, lastClientGot = 0, announced = 0;
  int step = 0;
  auto next = Clock::now();
  while (secondsSince(start) < seconds) {
    next += std::chrono::microseconds(16667);
    std::this_thread::sleep_until(next);
    host.step(1.0 / 60);
    client.step(1.0 / 60);
    ++step;
    if (step % 3 == 0) {
      ++sent;
      {
        std::lock_guard<std::mutex> lock(statsMutex);
        sentAt[sent] = secondsSince(start);
      }
      if (!client.net.getSessions().empty())
        client.net.getSessions()[0]->send(NetworkEvent::MenuAct(MenuAction::ConfirmChar(sent, 0)));
      host.net.broadcastMenuAction(MenuAction::ConfirmChar(sent, 0));
    }
    if (full && step % 6 == 0 && !joiners.empty())  // ten announcements a second
      host.net.addClient(Address::loopback(joiners[static_cast<size_t>(announced++) % joiners.size()]->localAddress().port),
                         std::nullopt);
    if (step % 60 == 0) {
      int hg, cg;
      {
        std::lock_guard<std::mutex> lock(statsMutex);
        hg = hostGot;
        cg = clientGot;
      }
      Second s{hg - lastHostGot, cg - lastClientGot, rssKb(), heapKb(), threadCount()};
      lastHostGot = hg;
      lastClientGot = cg;
      perSecond.push_back(s);
      if (!quiet)
        std::printf("t=%3zu s  honest client->host %2d/s host->client %2d/s  rss %6ld KB heap %6ld KB  threads %d  sessions %zu  %s  trace %llu lines %llu KB\n",
                    perSecond.size(), s.hostGot, s.clientGot, s.rss, s.heap, s.threads, host.net.getSessions().size(),
                    listenerText(host.net).c_str(), static_cast<unsigned long long>(traceLines.load()),
                    static_cast<unsigned long long>(traceBytes.load() / 1024));
      std::fflush(stdout);
    }
  }
  stop.store(true);
  for (auto& t : attackers) t.join();
  // The listener is alive: one more honest message still arrives. Every honest message sent comes
  // through in the end, once and in order (the bound only ends a run whose messages are lost).
  client.net.getSessions()[0]->send(NetworkEvent::MenuAct(MenuAction::ConfirmChar(-1, 0)));
  auto locked = [&](auto f) {
    std::lock_guard<std::mutex> lock(statsMutex);
    return f();
  };
  bool alive = until([&] { return locked([&] { return hostGotLast; }); }, 60);
  bool delivered = until([&] { return locked([&] { return hostNext == sent + 1 && clientNext == sent + 1; }); }, 60);
  delivered = delivered && locked([&] { return disorder == 0 && hostGot == sent + 1 && clientGot == sent; });

  // --- the verdict
  size_t n = perSecond.size();
  size_t warm = std::min<size_t>(10, n / 3);
  double offered = 20;
  double hostRate = 0, clientRate = 0;
  int worstSecond = 1000;
  for (size_t i = warm; i < n; ++i) {
    hostRate += perSecond[i].hostGot;
    clientRate += perSecond[i].clientGot;
    worstSecond = std::min({worstSecond, perSecond[i].hostGot, perSecond[i].clientGot});
  }
  size_t counted = n > warm ? n - warm : 1;
  hostRate /= static_cast<double>(counted);
  clientRate /= static_cast<double>(counted);
  long rssGrowth = n > warm ? perSecond[n - 1].rss - perSecond[warm].rss : 0;
  auto meanHeap = [&](size_t from, size_t to) {
    double sum = 0;
    for (size_t i = from; i < to; ++i) sum += static_cast<double>(perSecond[i].heap);
    return to > from ? sum / static_cast<double>(to - from) : 0.0;
  };
  size_t third = (n - warm) / 2;
  double heapGrowth = meanHeap(warm + third, n) - meanHeap(warm, warm + third);
  long peakRss = 0;
  int peakThreads = 0;
  for (auto& s : perSecond) {
    peakRss = std::max(peakRss, s.rss);
    peakThreads = std::max(peakThreads, s.threads);
  }
  const bool timingJudged = kJudgeMeasures && judgeTiming;
  std::printf("honest reliable messages after the warm-up: client->host %.1f/s, host->client %.1f/s (offered %.0f/s), worst second %d, worst latency %.0f ms%s\n",
              hostRate, clientRate, offered, worstSecond, worstLatency * 1000,
              timingJudged ? "" : kJudgeMeasures ? " (reported, not judged: --judge outcomes)" : " (not judged under the sanitizers)");
  std::printf("honest messages sent %d each way: the host took %d (and the last), the client %d; out of order, twice or after a gap: %d\n",
              sent, hostGot - 1, clientGot, disorder);
  std::printf("memory after the warm-up: rss %+ld KB (peak %ld KB), heap in use %+.0f KB between the halves%s; host sessions %zu\n",
              rssGrowth, peakRss, heapGrowth, kJudgeMeasures ? "" : " (not judged under the sanitizers)",
              host.net.getSessions().size());
  std::printf("host listener: %s; trace %llu lines, %llu KB; threads at most %d\n", listenerText(host.net).c_str(),
              static_cast<unsigned long long>(traceLines.load()), static_cast<unsigned long long>(traceBytes.load() / 1024),
              peakThreads);
  // A machine's lobby messages are taken within its budget (its burst, then its rate); rendezvous
  // lines from a peer reach no screen; the threads stay few.
  const double lobbyBound = kLobbyBurst + kLobbyRate * secondsSince(start) + 1;
  if (lobbyRate > 0)
    std::printf("the joined machine's lobby messages taken: %d (at most %.0f); rendezvous lines from peers taken: %d\n",
                malloryTaken.load(), lobbyBound, peerLines.load());
  const bool bounded = peerLines.load() == 0 && malloryTaken.load() <= lobbyBound && peakThreads <= 16;
  // Playing: every honest message through, once and in order; with the timing judged, nearly all
  // of them within their second, no second below half of them, none late by more than a second and
  // a half; memory flat; the trace not flooded (under 64 KB a second).
  double traceKbPerSecond = static_cast<double>(traceBytes.load()) / 1024.0 / std::max(1.0, secondsSince(start));
  bool ok = alive && delivered && lost == 0 && bounded &&
            (!timingJudged || (hostRate >= 0.9 * offered && clientRate >= 0.9 * offered && worstSecond >= offered / 2 &&
                               worstLatency < 1.5)) &&
            (!kJudgeMeasures || (rssGrowth < 32 * 1024 && heapGrowth < 4 * 1024)) && traceKbPerSecond < 64;
  std::printf("%s%s%s%s%s\n", ok ? "PASS" : "FAIL", lost ? " (a machine lost the other)" : "",
              alive ? "" : " (the host no longer hears the client)", delivered ? "" : " (honest messages lost or out of order)",
              bounded ? "" : " (unbounded: see above)");
  host.net.disconnect();
  client.net.disconnect();
  return ok ? 0 : 1;
}
