// The rendezvous client against the test server and the HTTP fixture on loopback: loading the
// address (file, web, rewrite), verification, request and answer, registering, renewing, the list
// of open games, and a join introduced by the server.
#include <gtest/gtest.h>
#include <stdlib.h>

#include "../NetMachine.h"
#include "../NetTestUtil.h"
#include "../RendezvousTestServer.h"
#include "game/networking/NATPunchSession.h"
#include "platform/fs/FileSystem.h"
#include "platform/net/HttpClient.h"
#include "platform/net/TcpClient.h"

using namespace nettest;
using platform::FileSystem;
using platform::net::Address;

namespace {
struct Rendezvous : ::testing::Test {
  RendezvousTestServer server;
  HttpFixture web;
  std::string dir;
  TraceCapture traces;
  void SetUp() override {
    char tmpl[] = "/tmp/glurb-rendezvous-XXXXXX";
    dir = ::mkdtemp(tmpl);
    web.serve("200 OK", server.addressText());
  }
  void TearDown() override {
    ::unlink((dir + "/network.txt").c_str());
    ::rmdir(dir.c_str());
  }
  void configure(Networking& net) {
    net.settings.webHost = "127.0.0.1";
    net.settings.webPort = web.port();
    net.settings.addressFile = dir + "/network.txt";
    net.settings.rendezvousWait = 0.3;
  }
};
}  // namespace

TEST_F(Rendezvous, AddressFromTheWebIsKeptInTheFile) {
  Networking net;
  configure(net);
  FileSystem::writeAllText(net.settings.addressFile, "only|two");
  auto& nat = net.natSession();
  EXPECT_FALSE(nat.connectionPending());
  EXPECT_EQ(web.requests(), 1);
  EXPECT_NE(web.lastRequest().find("GET /server/natserver HTTP/1.0"), std::string::npos);
  EXPECT_EQ(FileSystem::readAllText(net.settings.addressFile), server.addressText());
  EXPECT_EQ(nat.address(), Address::loopback(server.udpPort()));
  EXPECT_EQ(net.sessionAt(nat.address()).get(), &nat);

  // The next run reads the file and asks the web nothing.
  Networking again;
  configure(again);
  EXPECT_FALSE(again.natSession().connectionPending());
  EXPECT_EQ(web.requests(), 1);
}

TEST_F(Rendezvous, BadWebAnswersLeaveTheSessionPending) {
  for (auto [status, body] : {std::pair<std::string, std::string>{"404 Not Found", server.addressText()},
                              {"200 OK", "a|b|c|d"},
                              {"200 OK", "127.0.0.1|0|7778"}}) {
    Networking net;
    configure(net);
    web.serve(status, body);
    EXPECT_TRUE(net.natSession().connectionPending()) << status << " " << body;
    EXPECT_FALSE(FileSystem::exists(net.settings.addressFile) &&
                 FileSystem::readAllText(net.settings.addressFile) == body && status != "200 OK");
  }
  EXPECT_TRUE(traces.any("Failed to connect to NAT Punch-through server: "));
}

TEST_F(Rendezvous, AFailedFileWriteStillUsesTheAddress) {
  Networking net;
  configure(net);
  net.settings.addressFile = dir + "/missing-folder/network.txt";
  EXPECT_FALSE(net.natSession().connectionPending());
  EXPECT_TRUE(traces.any("Cannot write the rendezvous address"));
}

TEST_F(Rendezvous, VerifyAndSendDirect) {
  Networking net;
  configure(net);
  auto& nat = net.natSession();
  auto sock = platform::net::UdpSocket::create();
  EXPECT_TRUE(nat.verify(*sock));
  // A wrong word: the address is fetched from the web again and the word asked once more.
  server.answerWrongWord = true;
  int before = web.requests();
  EXPECT_FALSE(nat.verify(*sock));
  EXPECT_EQ(web.requests(), before + 1);
  server.answerWrongWord = false;

  // Something else answers first: skipped, the server's answer is taken.
  Peer other;
  auto s2 = platform::net::UdpSocket::create();
  other.sendText("noise", Address::loopback(s2->localAddress().port));
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  EXPECT_EQ(nat.sendDirect(*s2, "server setplayers 1 2"), "setplayers success");
  EXPECT_TRUE(traces.any("Something other than the NATpunch server sent us a response"));

  // A late answer to an earlier request waits on the socket (the server answered both attempts of
  // a verification): it is no answer to the next request.
  auto s3 = platform::net::UdpSocket::create();
  const std::string ping = server.requestWord;
  ASSERT_TRUE(s3->sendTo(reinterpret_cast<const uint8_t*>(ping.data()), ping.size(), Address::loopback(server.udpPort())));
  ASSERT_TRUE(s3->waitForRead(5));
  traces.clear();
  EXPECT_EQ(nat.sendDirect(*s3, "server setplayers 1 2"), "setplayers success");
  EXPECT_TRUE(traces.any("Dropped a late answer of the NATpunch server to an earlier request"));

  // No answer at all: three attempts, then the empty text.
  Networking quiet;
  configure(quiet);
  Peer deaf;
  FileSystem::writeAllText(quiet.settings.addressFile, "127.0.0.1|" + std::to_string(deaf.addr().port) + "|1\n");
  auto& q = quiet.natSession();
  traces.clear();
  EXPECT_EQ(q.sendDirect(*sock, "hello"), "");
  EXPECT_EQ(traces.count("Sending message to NATpunch server..."), 3);
  int got = 0;
  while (!deaf.recvText(0.05).empty()) ++got;
  EXPECT_EQ(got, 3);
}

TEST_F(Rendezvous, RegisterListJoinAndRenew) {
  NetMachine host("Hosty"), client("Ann");
  configure(host.net);
  configure(client.net);
  // Game creation, on the host's worker: verify, register, start.
  auto& hostNat = host.net.natSession();
  ASSERT_TRUE(hostNat.verify(*host.sock));
  std::string answer = hostNat.sendDirect(
      *host.sock, NATPunchSession::RegisterMessage("Fun_Game", "pw", 1, 4, "127.0.0.1", host.sock->localAddress().port));
  auto id = NATPunchSession::ParseRegisterResponse(answer);
  ASSERT_TRUE(id);
  host.net.setLobbyInfo({"Fun_Game", "pw", 4});
  host.net.StartServer(host.input, host.sock);
  // The host lobby's handler: "connect" lines announce joining machines.
  host.net.setStateHandlers([&](const NetworkEvent& e, SessionPtr) {
    if (e.kind == NetworkEventKind::NATPunchMsg && e.text.rfind("connect ", 0) == 0)
      host.net.natSession().connectClientFromLine(e.text);
  }, nullptr, [&](SessionPtr s) { host.connects.push_back(s->index); });

  // The join screen: the list over TCP, then the introduction, then the handshake.
  auto& nat = client.net.natSession();
  ASSERT_TRUE(nat.verify(*client.sock));
  std::string error;
  auto list = nat.fetchGameList(&error);
  ASSERT_TRUE(list) << error;
  EXPECT_NE(list->find("|Fun_Game|y|1|4|0|0\n"), std::string::npos) << *list;
  std::string intro = nat.sendDirect(
      *client.sock, "client connect " + std::to_string(*id) + " 127.0.0.1 " + std::to_string(client.sock->localAddress().port));
  // The join's token comes with the answer; the host gets it with the announcement.
  ASSERT_EQ(intro.rfind("connect success ", 0), 0u) << intro;
  const std::string token = intro.substr(16);
  EXPECT_TRUE(Networking::isJoinToken(token)) << token;
  std::atomic<int> joined{-1};
  std::thread worker([&] {
    joined = client.net.ConnectToServer(client.input, client.sock, host.addr(), std::nullopt, std::string("pw"), token) ? 1 : 0;
  });
  bool done = stepUntil({&host, &client}, [&] { return joined.load() >= 0 && host.connects.size() == 1; });
  if (joined.load() < 0) client.sock->close();
  worker.join();
  ASSERT_TRUE(done);
  EXPECT_EQ(joined.load(), 1);
  EXPECT_EQ(host.net.getSessions().size(), 2u);

  // Renewal: the keep-alive and player-count lines before the answer are skipped.
  server.setChatterBeforeRegisterAnswer({"keepalive", "setplayers success"});
  std::vector<std::optional<int32_t>> results;
  host.net.natSession().RenewServerRegistration([&](std::optional<int32_t> r) { results.push_back(r); });
  EXPECT_TRUE(stepUntil({&host, &client}, [&] { return !results.empty(); }));
  stepUntil({&host, &client}, [] { return false; }, 0.1);
  ASSERT_EQ(results.size(), 1u);
  EXPECT_EQ(results[0], *id + 1);
  auto lines = server.received();
  EXPECT_EQ(lines.back(), "server register Fun_Game y 2 4 127.0.0.1 " + std::to_string(host.sock->localAddress().port));

  // After the game stops, the server's address is in the map again for the next game.
  host.net.disconnect();
  EXPECT_EQ(host.net.sessionAt(hostNat.address()).get(), &hostNat);
}

TEST_F(Rendezvous, MalformedConnectLinesAreIgnored) {
  NetMachine host("Hosty");
  configure(host.net);
  host.host();
  for (const char* line : {"connect 127.0.0.1 5000", "connect 127.0.0.1 0 127.0.0.1 5000",
                           "connect 127.0.0.1 -4 127.0.0.1 5000", "connect 127.0.0.1 70000 127.0.0.1 5000"})
    host.net.natSession().connectClientFromLine(line);
  stepUntil({&host}, [] { return false; }, 0.1);
  EXPECT_EQ(host.net.getSessions().size(), 1u);
  EXPECT_EQ(traces.count("Ignored a connect line with an invalid port"), 3);
  EXPECT_EQ(host.net.addClient({1, 0}, std::nullopt), -1);
  EXPECT_EQ(host.net.getSessions().size(), 1u);
}

TEST_F(Rendezvous, ConnectLinesAreLookedUpOnFewWorkers) {
  NetMachine host("Hosty");
  configure(host.net);
  host.host();
  auto& nat = host.net.natSession();
  // A burst of lines (a thousand a second came from one peer): never more than the workers and
  // the queue hold at once; every line taken adds its client, the others are refused.
  const int lines = 40;
  std::vector<Peer> peers(lines);
  size_t most = 0;
  for (auto& p : peers) {
    nat.connectClientFromLine("connect 127.0.0.1 " + std::to_string(p.addr().port) + " 127.0.0.1 " +
                              std::to_string(p.addr().port));
    most = std::max(most, nat.lookupsInFlight());
  }
  EXPECT_LE(most, NATPunchSession::kLookupWorkers + NATPunchSession::kLookupQueue);
  const auto taken = static_cast<size_t>(lines) - nat.lookupsRefused();
  EXPECT_GE(taken, NATPunchSession::kLookupQueue);
  EXPECT_TRUE(stepUntil({&host}, [&] { return host.net.getSessions().size() == 1 + taken; }));
  // One trace line a run of refusals. A run ends only when a worker has made room and a line was
  // taken again, and the queue fills before the first refusal, so the workers' pace (the machine's
  // load) decides how many runs there are, never more than the lines taken after the first
  // kLookupQueue, plus one.
  const auto refusalLines = static_cast<size_t>(traces.count("Refusing connect lines"));
  if (nat.lookupsRefused() == 0) {
    EXPECT_EQ(refusalLines, 0u);
  } else {
    EXPECT_GE(refusalLines, 1u);
    EXPECT_LE(refusalLines, 1 + (taken - NATPunchSession::kLookupQueue));
    EXPECT_LT(refusalLines, nat.lookupsRefused() + 1);
  }
}

TEST(PlatformNet, TcpListReadsFramedAnswersAndFailsCleanly) {
  std::string body(3000, 'x');
  auto frame = framed;
  struct Case {
    std::string served;
    bool ok;
  } cases[] = {
      {frame(3000, body), true},
      {frame(0, ""), true},
      {frame(3000, body.substr(0, 100)), false},  // short
      {frame(0x80000000u, ""), false},            // negative
      {frame(1u << 30, ""), false},               // absurd
      {"ab", false},
  };
  for (auto& c : cases) {
    TcpFixture server([&](const std::string&) { return c.served; }, false);
    std::string error;
    auto got = platform::net::TcpClient::readFramed(Address::loopback(server.port()), 2.0, &error);
    EXPECT_EQ(got.has_value(), c.ok) << error;
    if (got && c.ok) {
      EXPECT_EQ(got->size(), c.served.size() - 4);
    }
  }
  // Nobody listening.
  int free;
  {
    TcpFixture gone([](const std::string&) { return ""; }, false);
    free = gone.port();
  }
  std::string error;
  EXPECT_FALSE(platform::net::TcpClient::readFramed(Address::loopback(free), 1.0, &error));
  EXPECT_FALSE(error.empty());
  EXPECT_FALSE(platform::net::HttpClient::get("127.0.0.1", "/x", free, 1.0, &error));
}

TEST(PlatformNet, CloseWakesABlockedReader) {
  auto sock = platform::net::UdpSocket::create();
  std::atomic<long> result{0};
  std::thread reader([&] {
    uint8_t buf[16];
    Address from;
    result = sock->recvFrom(buf, sizeof buf, from);
  });
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  sock->close();
  reader.join();
  EXPECT_EQ(result.load(), -1);
  EXPECT_FALSE(sock->waitForRead(0.01));
  EXPECT_FALSE(sock->sendTo(reinterpret_cast<const uint8_t*>("x"), 1, Address::loopback(9)));
}

TEST(PlatformNet, LargeDatagramsArriveWhole) {
  NetMachine a("A");
  Peer peer;
  std::string big(60000, 'q');
  a.sock->sendTo(reinterpret_cast<const uint8_t*>(big.data()), big.size(), peer.addr());
  EXPECT_EQ(peer.recvText().size(), 60000u);
  // An answer with many sessions and long names is far beyond 1024 bytes and still decodes.
  std::vector<SessionEntry> table;
  for (int i = 0; i < 40; ++i) table.push_back({Address::loopback(4000 + i), std::string(30, 'n'), 1});
  auto e = NetworkEvent::EstablishConnection(table);
  ASSERT_GT(e.encode().size(), 1024u);
  peer.send(e, a.addr());
  std::vector<uint8_t> buf(platform::net::UdpSocket::kMaxDatagram);
  Address from;
  ASSERT_TRUE(a.sock->waitForRead(1.0));
  long n = a.sock->recvFrom(buf.data(), buf.size(), from);
  auto back = NetworkEvent::decode(std::string(reinterpret_cast<char*>(buf.data()), static_cast<size_t>(n)));
  ASSERT_TRUE(back);
  EXPECT_EQ(back->entries.size(), 40u);
}
