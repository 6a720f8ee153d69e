// The host's cost of online play: a five-player match on a shipped stage in which four players sit
// at other machines, against the same match with all five at this machine. Run from the repository
// root (the benchmark reads the generated assets/ into a data folder of its own).
//
// The four other machines are transports of their own on loopback sockets in this process. Each
// frame they send what their player's glurb did, as a machine in a match does: a Move every frame
// (unindexed), a Jump or an Attack now and then (unindexed), a Score now and then (reliable).
//   BM_OfflineFrame       one engine step of the match with five local glurbs
//   BM_OnlineHostFrame    one engine step of the host's match with one local and four remote
//                         glurbs, with the transport's delivery of the frame's reports (drain the
//                         receive queue, hand each report to its glurb); the peers' sending and the
//                         wait for the datagrams are outside the timing (argument 1: the delivery
//                         alone, the step outside the timing)
//   BM_HostReportsItsMove the host's own glurb's Move of one frame, encoded and sent to four
//                         machines (part of every online frame of the host)
//   BM_DecodeMove         the listener thread's decoding of one Move datagram (each frame costs
//                         the host four of them, off the main thread)
//   BM_TrafficPerPeer     a four-machine match's traffic: datagrams and bytes per second that the
//                         host and one client send (each to its three peers), over 600 frames of
//                         play (counters; the time is not the point)
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "MatchBench.h"
#include "core/Error.h"
#include "game/CharacterDataMap.h"
#include "game/GameSettings.h"
#include "game/GlurbCharacter.h"
#include "game/GlurbOptions.h"
#include "game/glurbInput/GlurbInputManager.h"
#include "game/glurbInput/PlayerInputObject.h"
#include "game/glurbLevel/LevelData.h"
#include "game/glurbLevel/LevelDataMap.h"
#include "game/glurbUI/LocalizationStrings.h"
#include "game/networking/Networking.h"
#include "game/states/GameState.h"
#include "pebblemint/PmG.h"
#include "pebblemint/PmGame.h"
#include "pebblemint/math/PmRandom.h"
#include "platform/assets/Assets.h"
#include "platform/display/Stage.h"
#include "platform/fs/UserData.h"
#include "platform/net/UdpSocket.h"

namespace {

using platform::net::Address;
using platform::net::UdpSocket;


// One machine: its transport and socket, with counters of what it sends.
struct Machine {
  explicit Machine(const std::string& name) {
    net.SessionName = name;
    net.settings.connectWait = 0.25;
    net.settings.connectTries = 20;
    sock->setSendFilter([this](const uint8_t* b, size_t n, const Address& to, const auto& deliver) {
      ++datagrams;
      bytes += n;
      return deliver(std::vector<uint8_t>(b, b + n), to);
    });
  }
  ~Machine() {
    if (net.isNetworked()) net.disconnect();
    sock->setSendFilter(nullptr);
  }
  Networking net;
  std::shared_ptr<UdpSocket> sock = UdpSocket::create();
  pm::Ref<PlayerInputObject> input = pm::make<PlayerInputObject>();
  std::atomic<long> datagrams{0}, bytes{0};
  Address addr() const { return Address::loopback(sock->localAddress().port); }
  void step() {
    net.pumpMainThread();
    net.update(1.0 / 60);
  }
};

// Host and clients joined as the lobby leaves them: every machine knows every other.
void meet(Machine& host, std::vector<std::unique_ptr<Machine>>& clients) {
  host.net.setLobbyInfo({"Bench", "", 8});
  host.net.StartServer(host.input.get(), host.sock);
  for (size_t c = 0; c < clients.size(); ++c) {
    Machine& m = *clients[c];
    host.net.addClient(m.addr(), std::nullopt);
    std::atomic<int> result{-1};
    std::thread worker([&] {
      result = m.net.ConnectToServer(m.input.get(), m.sock, host.addr(), std::nullopt, std::string()) ? 1 : 0;
    });
    while (result.load() < 0) {
      host.step();
      for (auto& o : clients) o->step();
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    worker.join();
    if (result.load() != 1) throw pm::Error("a bench machine could not join");
    // What the host's lobby tells the clients that came before.
    for (size_t e = 0; e < c; ++e) clients[e]->net.addClientInfo(static_cast<int32_t>(c + 1), m.net.SessionName, m.addr(),
                                                                 m.net.getSessions()[0]->connection());
  }
  for (int i = 0; i < 30; ++i) {
    host.step();
    for (auto& o : clients) o->step();
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
}

// What player `slot`'s machine reports in frame `step` (the pattern of the match benchmark's
// players: running back and forth, jumping, attacking).
void report(Networking& net, int32_t slot, int step) {
  int t = step + slot * 37;
  bool right = (t / 90) % 2 == 0;
  double x = 60 + slot * 40 + (right ? (t % 90) : 90 - (t % 90)) * 0.9;
  double y = 120 - (t % 70 < 20 ? std::sin((t % 70) / 20.0 * M_PI) * 25 : 0);
  net.broadcastPlayerAction(slot, PlayerAction::Move(x, y, !right, right, t % 70 < 20));
  if (t % 70 == 0) net.broadcastPlayerAction(slot, PlayerAction::Jump());
  if (t % 45 == 10) net.broadcastPlayerAction(slot, PlayerAction::Attack());
  if (t % 300 == 150) net.broadcastPlayerAction(slot, PlayerAction::Score(t / 300), true);
}

struct Bench : matchbench::World {
  int steps = 0;

  Bench() : World("bench_online_match") {}

  // A stock match of five players; `local` tells which slots sit at this machine.
  std::vector<pm::Ref<PlayerInputObject>> start(const std::vector<bool>& local) {
    PmG::random->set_currentSeed(99);
    std::vector<pm::Ref<PlayerInputObject>> players;
    auto sources = std::make_shared<GlurbInputManager::SourceList>();
    GameSettings::Picks picks;
    for (size_t i = 0; i < local.size(); ++i) {
      if (local[i]) {
        players.push_back(pm::make<PlayerInputObject>());
        sources->push_back(PlayerInputSource::Local(players.back()));
      } else {
        sources->push_back(PlayerInputSource::Remote());
      }
      picks.push_back({static_cast<int32_t>(i * 5) % CharacterDataMap::get_Count()});
    }
    GlurbInputManager::set_activeInputs(sources);
    auto options = GlurbOptions::makeDefaults(GameMode::Elimination);
    options->Stock = 99;
    auto settings = pm::make<GameSettings>(GameMode::Elimination, nullptr,
                                           GameSettings::makeWinConditions(WinCondition::MostStock, WinCondition::ScoreBattles),
                                           options, picks);
    settings->level = stageNamed("theater");
    PmG::switchState(pm::make<GameState>(settings));
    game->step();
    if (!GameState::MAINSTATE || GameState::MAINSTATE->charArray.size() != local.size())
      throw pm::Error("the benchmark's match did not start");
    return players;
  }

  // Local players follow the same pattern as the remote ones (matchbench::drive).
  void frame(std::vector<pm::Ref<PlayerInputObject>>& players) {
    matchbench::drive(players, steps++);
    clock += 17;
    game->step();
  }
};

Bench& bench() {
  static Bench* b = new Bench();  // lives for the whole run
  return *b;
}

void BM_OfflineFrame(benchmark::State& state) {
  Bench& b = bench();
  auto players = b.start({true, true, true, true, true});
  for (int i = 0; i < 120; ++i) b.frame(players);
  for (auto _ : state) {
    b.frame(players);
    benchmark::ClobberMemory();
  }
}

void BM_OnlineHostFrame(benchmark::State& state) {
  Bench& b = bench();
  Machine host("Host");
  std::vector<std::unique_ptr<Machine>> clients;
  for (int c = 0; c < 4; ++c) clients.push_back(std::make_unique<Machine>("Peer" + std::to_string(c)));
  meet(host, clients);
  for (auto& c : clients) c->net.setFastSend(true);
  Networking::StandIn standIn(host.net);
  auto players = b.start({true, false, false, false, false});
  int frame = 0;
  auto deliver = [&] {
    size_t before = host.net.queuedMessages();
    for (size_t c = 0; c < clients.size(); ++c) {
      report(clients[c]->net, static_cast<int32_t>(c + 1), frame);
      clients[c]->step();
    }
    // Wait (outside the timing) until this frame's four moves are in the host's queue.
    auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(200);
    while (host.net.queuedMessages() < before + clients.size() && std::chrono::steady_clock::now() < end)
      std::this_thread::yield();
    ++frame;
  };
  for (int i = 0; i < 120; ++i) {
    deliver();
    host.step();
    b.frame(players);
  }
  const bool deliveryOnly = state.range(0) == 1;
  for (auto _ : state) {
    state.PauseTiming();
    deliver();
    state.ResumeTiming();
    host.step();
    if (deliveryOnly) state.PauseTiming();
    b.frame(players);
    if (deliveryOnly) state.ResumeTiming();
    benchmark::ClobberMemory();
  }
  state.SetLabel(deliveryOnly ? "delivery only" : "delivery and step");
  auto* remote = GameState::MAINSTATE->charArray[1].get();
  state.counters["remote_x"] = remote->x;
  state.counters["remote_score"] = remote->score;
  PmG::switchState(pm::make<PmState>());
  b.game->step();
}

void BM_HostReportsItsMove(benchmark::State& state) {
  Machine host("Host");
  std::vector<std::unique_ptr<Machine>> clients;
  for (int c = 0; c < 4; ++c) clients.push_back(std::make_unique<Machine>("Peer" + std::to_string(c)));
  meet(host, clients);
  host.net.setFastSend(true);
  int n = 0;
  for (auto _ : state) {
    host.net.broadcastPlayerAction(0, PlayerAction::Move(100 + (n % 50) * 0.37, 133, false, true, false));
    if (++n % 256 == 0) {
      state.PauseTiming();
      for (auto& c : clients) c->step();
      state.ResumeTiming();
    }
  }
}

void BM_DecodeMove(benchmark::State& state) {
  std::string datagram =
      NetworkEvent::PlayerAct(3, PlayerAction::Move(123.456789012345, 97.5, false, true, true), 1797264151.123456).encode();
  for (auto _ : state) benchmark::DoNotOptimize(NetworkEvent::decode(datagram));
  state.counters["bytes"] = static_cast<double>(datagram.size());
}

void BM_TrafficPerPeer(benchmark::State& state) {
  Bench& b = bench();
  for (auto _ : state) {
    Machine host("Host");
    std::vector<std::unique_ptr<Machine>> clients;
    for (int c = 0; c < 3; ++c) clients.push_back(std::make_unique<Machine>("Peer" + std::to_string(c)));
    meet(host, clients);
    std::vector<Machine*> all{&host};
    for (auto& c : clients) all.push_back(c.get());
    for (auto* m : all) m->net.setFastSend(true);
    long d0 = clients[0]->datagrams, b0 = clients[0]->bytes, dh = host.datagrams, bh = host.bytes;
    const int frames = 600;
    for (int f = 0; f < frames; ++f) {
      for (size_t m = 0; m < all.size(); ++m) report(all[m]->net, static_cast<int32_t>(m), f);
      for (auto* m : all) m->step();
      std::this_thread::sleep_for(std::chrono::microseconds(300));
    }
    double seconds = frames / 60.0;
    state.counters["client_datagrams_per_s"] = (clients[0]->datagrams - d0) / seconds;
    state.counters["client_bytes_per_s"] = (clients[0]->bytes - b0) / seconds;
    state.counters["host_datagrams_per_s"] = (host.datagrams - dh) / seconds;
    state.counters["host_bytes_per_s"] = (host.bytes - bh) / seconds;
  }
  (void)b;
}

}  // namespace

BENCHMARK(BM_OfflineFrame)->Unit(benchmark::kMicrosecond);
// A fixed number of frames (ten seconds of play): with the delivery alone timed, the library would
// otherwise run frames until a fraction of a millisecond each adds up to its minimum time, hundreds
// of thousands of untimed engine steps and waits for datagrams.
BENCHMARK(BM_OnlineHostFrame)->Arg(0)->Arg(1)->Iterations(600)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_HostReportsItsMove)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DecodeMove)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TrafficPerPeer)->Iterations(1)->Unit(benchmark::kMillisecond);
