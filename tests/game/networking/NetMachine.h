#pragma once
// One game machine in a test: its own transport and socket, the events its screens would get,
// and a main-thread loop that steps several machines until a condition holds (bounded in time).
#include <atomic>
#include <chrono>
#include <functional>
#include <future>
#include <thread>
#include <vector>

#include "game/networking/Networking.h"

namespace nettest {

struct NetMachine {
  explicit NetMachine(const std::string& name) {
    net.SessionName = name;
    net.settings.connectWait = 0.25;
    net.settings.connectTries = 20;
    // A host's punch goes once (tests of its repetition turn it on): a hand-played peer reads
    // exactly what it is sent.
    net.settings.punchRepeat = 0;
  }
  ~NetMachine() {
    if (net.isNetworked()) net.disconnect();
  }
  Networking net;
  std::shared_ptr<platform::net::UdpSocket> sock = platform::net::UdpSocket::create();
  pm::Ref<PlayerInputObject> inputRef = pm::make<PlayerInputObject>();
  PlayerInputObject* input = inputRef.get();
  std::vector<std::pair<NetworkEvent, int>> events;  // event, sender's session index
  std::vector<int> connects, disconnects;

  platform::net::Address addr() const { return platform::net::Address::loopback(sock->localAddress().port); }

  void listenToScreens() {
    net.setStateHandlers([this](const NetworkEvent& e, SessionPtr s) { events.push_back({e, s->index}); },
                         [this](SessionPtr s) { disconnects.push_back(s->index); },
                         [this](SessionPtr s) { connects.push_back(s->index); });
  }
  void host(const std::string& password = "") {
    net.setLobbyInfo({"Test game", password, 8});
    net.StartServer(input, sock);
    listenToScreens();
  }
  void step(double dt) {
    net.pumpMainThread();
    net.update(dt);
  }
};

// Steps the machines (each step `dt` of game time, about 2 ms of real time) until `done` or the
// real-time limit; true when done. The default limit only ends a run that hangs: on a loaded
// machine a step can take far longer than 2 ms, so it is no judgement of speed.
inline bool stepUntil(std::vector<NetMachine*> ms, const std::function<bool()>& done, double seconds = 60.0,
                      double dt = 1.0 / 60) {
  auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(static_cast<int>(seconds * 1000));
  while (std::chrono::steady_clock::now() < end) {
    for (auto* m : ms) m->step(dt);
    if (done()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return false;
}

// Joins `client` to `host` as the join screen does: the host hears of the client first (the
// rendezvous announcement), the handshake runs on a worker, and all machines keep stepping.
inline bool join(NetMachine& client, NetMachine& host, std::vector<NetMachine*> others,
                 const std::optional<std::string>& password = std::string()) {
  host.net.addClient(client.addr(), std::nullopt);
  std::atomic<int> result{-1};
  std::thread worker([&] {
    result = client.net.ConnectToServer(client.input, client.sock, host.addr(), std::nullopt, password) ? 1 : 0;
  });
  others.push_back(&client);
  others.push_back(&host);
  bool finished = stepUntil(others, [&] { return result.load() >= 0; });
  if (!finished) client.sock->close();  // ends the handshake
  worker.join();
  if (result.load() == 1) client.listenToScreens();
  return result.load() == 1;
}

// Tells `client` of the machine at `index` of the host's list, as the host lobby's ClientAdded
// does for the machines that joined before it (the machines of a game reach one another only once
// each has heard of the other).
// The token the host made for the pair of the machines at places `a` and `b` of its list.
inline std::string pairToken(NetMachine& host, int a, int b) {
  auto sessions = host.net.getSessions();
  const auto n = static_cast<int>(sessions.size());
  if (a < 0 || b < 0 || a >= n || b >= n) return {};
  return host.net.pairTokenBetween(*sessions[static_cast<size_t>(a)], *sessions[static_cast<size_t>(b)]);
}

inline void introduce(NetMachine& client, NetMachine& host, NetMachine& other, int index) {
  auto sessions = host.net.getSessions();
  if (index < 0 || static_cast<size_t>(index) >= sessions.size() || !client.net.localSession) return;
  client.net.addClientInfo(index, other.net.SessionName, other.addr(), sessions[static_cast<size_t>(index)]->connection(),
                           {}, pairToken(host, client.net.localSession->index, index));
}

}  // namespace nettest
