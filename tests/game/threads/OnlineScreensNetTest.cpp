// The online screens' blocking work against the tests' rendezvous server on loopback: a
// registration, the list of games, a join with a wrong and a right password, and the worker that
// hands results to the main thread only while the screen wants them.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include "game/networking/RendezvousTestServer.h"
#include "game/states/online/ClientMenuState.h"
#include "game/states/online/OnlineWorker.h"
#include "game/states/online/ServerSetupState.h"
#include "platform/fs/FileSystem.h"

using namespace nettest;

namespace {
struct OnlineScreens : ::testing::Test {
  RendezvousTestServer server;
  std::string dir;
  void SetUp() override {
    char tmpl[] = "/tmp/glurb-online-XXXXXX";
    dir = ::mkdtemp(tmpl);
    platform::FileSystem::writeAllText(dir + "/network.txt", server.addressText());
  }
  void TearDown() override {
    ::unlink((dir + "/network.txt").c_str());
    ::rmdir(dir.c_str());
  }
  // The test server answers at once, but a loaded machine may not run its thread for a while: a
  // wait for an answer that comes ends when it comes, so it is long. Only a test of a server that
  // never answers shortens it.
  void configure(Networking& net, bool withAddress = true) {
    net.settings.webHost = "127.0.0.1";
    net.settings.webPort = 9;  // nothing listens: the web fallback fails at once
    net.settings.addressFile = withAddress ? dir + "/network.txt" : dir + "/none.txt";
    net.settings.rendezvousWait = 10;
    net.settings.connectWait = 0.3;
  }
  // Runs the main-thread tasks until `done` or two seconds have passed.
  template <class F>
  static bool pumpUntil(Networking& net, F done) {
    for (int i = 0; i < 400 && !done(); ++i) {
      net.pumpMainThread();
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return done();
  }
};
}  // namespace

TEST_F(OnlineScreens, RegistrationAndTheList) {
  Networking host;
  configure(host);
  auto sock = platform::net::UdpSocket::create();
  auto result = ServerSetupState::createServerThread(host, sock, "My_Room", "secret", 4);
  ASSERT_TRUE(result.lobbyIndex);
  EXPECT_EQ(*result.lobbyIndex, 12);
  ASSERT_EQ(server.games().size(), 1u);
  const auto game = server.games().front();
  EXPECT_EQ(game.name, "My_Room");
  EXPECT_TRUE(game.password);
  EXPECT_EQ(game.current, 1);
  EXPECT_EQ(game.max, 4);
  EXPECT_EQ(game.localPort, sock->localAddress().port);
  // The password itself never goes to the rendezvous server.
  for (const auto& l : server.received()) EXPECT_EQ(l.find("secret"), std::string::npos) << l;

  Networking client;
  configure(client);
  auto list = ClientMenuState::loadServerList(client, platform::net::UdpSocket::create());
  EXPECT_FALSE(list.failure);
  ASSERT_EQ(list.games.size(), 1u);
  EXPECT_EQ(list.games[0].name, "My_Room");
  EXPECT_TRUE(list.games[0].usePW);
  EXPECT_EQ(list.games[0].maxPlayers, 4);
}

TEST_F(OnlineScreens, NoServerSaysSo) {
  Networking net;
  configure(net, false);  // no address at all
  auto result = ServerSetupState::createServerThread(net, platform::net::UdpSocket::create(), "R", "", 6);
  EXPECT_FALSE(result.lobbyIndex);
  EXPECT_EQ(result.failure, "Unable to connect to connect to the internet");
  auto list = ClientMenuState::loadServerList(net, platform::net::UdpSocket::create());
  EXPECT_EQ(list.failure, "Unable to connect to connect to the internet");

  // An address where no server answers.
  platform::FileSystem::writeAllText(dir + "/dead.txt", "127.0.0.1|9|9");
  Networking dead;
  configure(dead);
  dead.settings.addressFile = dir + "/dead.txt";
  dead.settings.rendezvousWait = 0.3;  // nobody answers: each of the attempts waits this long
  auto none = ServerSetupState::createServerThread(dead, platform::net::UdpSocket::create(), "R", "", 6);
  EXPECT_EQ(none.failure, "Unable to connect to master server.");
  EXPECT_EQ(ClientMenuState::loadServerList(dead, platform::net::UdpSocket::create()).failure,
            "Unable to connect to master server.");
  ::unlink((dir + "/dead.txt").c_str());
}

TEST_F(OnlineScreens, EmptyListSaysNoGames) {
  Networking net;
  configure(net);
  auto list = ClientMenuState::loadServerList(net, platform::net::UdpSocket::create());
  EXPECT_EQ(list.failure, "No games currently available");
}

TEST_F(OnlineScreens, WorkerHandsResultsOnlyWhileWanted) {
  Networking net;
  OnlineWorker worker(net);
  int got = 0, dropped = 0;
  worker.run<int>([] { return 5; }, [&](int& v) { got = v; }, [&](int&) { ++dropped; });
  EXPECT_TRUE(pumpUntil(net, [&] { return got == 5; }));
  EXPECT_FALSE(worker.busy());

  // A result on its way when the screen cancels (Back, or the screen destroyed) is dropped, and
  // the watched socket is closed, which ends a job blocked on it.
  auto sock = platform::net::UdpSocket::create();
  worker.watch(sock);
  worker.run<bool>([sock] { return sock->waitForRead(5.0); },
                   [&](bool&) { ++got; }, [&](bool&) { ++dropped; });
  const auto start = std::chrono::steady_clock::now();
  worker.cancel();
  EXPECT_TRUE(sock->isClosed());
  EXPECT_TRUE(pumpUntil(net, [&] { return dropped == 1; }));
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
  EXPECT_EQ(got, 5);
}
