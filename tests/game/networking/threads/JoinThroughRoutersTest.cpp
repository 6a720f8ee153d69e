// The join's handshake as home routers shape it, against scripted hosts on loopback: the wait for
// the host's punch before the request leaves, a punch from another port of the host's public
// address (a router that kept an entry for an earlier datagram sends the punch out from there),
// senders that stay refused, the datagram that opens this machine's own router, and tries that stay
// spaced when sending fails. The whole sessions through real routers are tests/e2e/online_routers.sh.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <thread>

#include "core/TraceCapture.h"
#include "game/networking/NATPunchSession.h"
#include "../NetMachine.h"
#include "../NetTestUtil.h"

using nettest::NetMachine;
using nettest::Peer;
using nettest::stepUntil;
using platform::net::Address;

namespace {

// A client's handshake on a worker thread, stepped by the test's main-thread loop.
struct JoiningClient {
  NetMachine machine{"Ann"};
  std::atomic<int> result{-1};
  std::thread worker;
  std::atomic<bool> unheard{false};
  // `token`: the join's token from the rendezvous server; `mayEndUnheard`: the handshake ends at
  // its punch wait when nothing came from the host (`unheard` tells).
  void start(const Address& host, const std::string& token = {}, bool mayEndUnheard = false) {
    worker = std::thread([this, host, token, mayEndUnheard] {
      bool silent = false;
      result = machine.net.ConnectToServer(machine.input, machine.sock, host, std::nullopt, std::string(), token,
                                           mayEndUnheard ? &silent : nullptr)
                   ? 1
                   : 0;
      unheard = silent;
    });
  }
  // Steps until the handshake ended (or closes the socket to end it) and joins the worker.
  int finish() {
    if (!stepUntil({&machine}, [&] { return result.load() >= 0; })) machine.sock->close();
    worker.join();
    return result.load();
  }
  ~JoiningClient() {
    if (worker.joinable()) {
      machine.sock->close();
      worker.join();
    }
  }
};

// A UDP socket on another loopback address (127.0.0.2): a machine whose public address is not
// the host's.
struct OtherAddressPeer {
  int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
  OtherAddressPeer() {
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(0x7F000002);
    ::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
  }
  ~OtherAddressPeer() { ::close(fd); }
  void send(const NetworkEvent& e, const Address& to) {
    sockaddr_in a{};
    to.toSockaddr(a);
    std::string text = e.encode();
    ::sendto(fd, text.data(), text.size(), 0, reinterpret_cast<sockaddr*>(&a), sizeof a);
  }
};

// A UDP socket on loopback that reads each datagram's time to live on arrival (loopback does not
// count hops): a short punch arrives with Networking::kRouterHops, a full one with the system's.
struct HopReader {
  int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
  HopReader() {
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
    int one = 1;
    ::setsockopt(fd, IPPROTO_IP, IP_RECVTTL, &one, sizeof one);
  }
  ~HopReader() { ::close(fd); }
  Address addr() const {
    sockaddr_in a{};
    socklen_t len = sizeof a;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
    return Address::loopback(ntohs(a.sin_port));
  }
  // The next datagram within `seconds` (nullopt when none came) and its time to live.
  std::optional<NetworkEvent> recv(double seconds, int* ttl) {
    pollfd p{fd, POLLIN, 0};
    if (::poll(&p, 1, static_cast<int>(seconds * 1000)) != 1) return std::nullopt;
    char data[512];
    iovec part{data, sizeof data};
    alignas(cmsghdr) char control[256];
    msghdr message{};
    message.msg_iov = &part;
    message.msg_iovlen = 1;
    message.msg_control = control;
    message.msg_controllen = sizeof control;
    ssize_t n = ::recvmsg(fd, &message, 0);
    if (n <= 0) return std::nullopt;
    *ttl = -1;
    for (cmsghdr* c = CMSG_FIRSTHDR(&message); c; c = CMSG_NXTHDR(&message, c))
      if (c->cmsg_level == IPPROTO_IP && c->cmsg_type == IP_TTL) std::memcpy(ttl, CMSG_DATA(c), sizeof *ttl);
    return NetworkEvent::decode(std::string(data, static_cast<size_t>(n)));
  }
};

// The host's answer to a request: its table, under the request's connection number.
NetworkEvent tableFor(const NetworkEvent& request) {
  return NetworkEvent::EstablishConnection({{{}, "Hosty", 1}, {{}, "", -2}}, request.connection);
}

}  // namespace

TEST(JoinThroughRouters, TheRequestWaitsForTheHostsPunchAndLeavesWhenItComes) {
  JoiningClient client;
  // Far longer than any bound below: a request seen before it ends left because of the punch.
  client.machine.net.settings.punchWait = 120.0;
  Peer host;
  client.start(host.addr());
  ASSERT_TRUE(host.quiet(0.3)) << "the request left before the host punched";
  host.send(NetworkEvent::PunchThru(), client.machine.addr());
  Address from;
  auto request = host.recv(30.0, &from);
  ASSERT_TRUE(request);
  EXPECT_EQ(request->kind, NetworkEventKind::Connect);
  host.send(tableFor(*request), from);
  EXPECT_EQ(client.finish(), 1);
}

TEST(JoinThroughRouters, WithoutAPunchTheRequestLeavesWhenTheWaitEnds) {
  JoiningClient client;
  client.machine.net.settings.punchWait = 0.3;
  Peer host;
  client.start(host.addr());
  Address from;
  auto request = host.recv(30.0, &from);
  ASSERT_TRUE(request);
  EXPECT_EQ(request->kind, NetworkEventKind::Connect);
  host.send(tableFor(*request), from);
  EXPECT_EQ(client.finish(), 1);
}

TEST(JoinThroughRouters, APunchWithTheJoinsTokenFromAnotherPortOfTheHostsAddressTakesTheRequestThere) {
  TraceCapture traces;
  JoiningClient client;
  client.machine.net.settings.punchWait = 120.0;
  client.machine.net.settings.connectTries = 1;
  client.machine.net.settings.connectWait = 30.0;
  Peer asked;      // the port the rendezvous server named, where a stale entry swallows everything
  Peer routerPort; // the port the host's punch went out from
  client.start(asked.addr(), "t0ken");
  // From that port, before its punch, a table counts for nothing (nor does it end the wait): it is
  // refused by its port before its connection number is read (the trace below).
  routerPort.send(tableFor(NetworkEvent::Connect("Ann", "")), client.machine.addr());
  ASSERT_TRUE(routerPort.quiet(0.3));
  routerPort.send(NetworkEvent::PunchThru("t0ken"), client.machine.addr());
  Address from;
  auto request = routerPort.recv(30.0, &from);
  ASSERT_TRUE(request) << "the request did not follow the punch";
  EXPECT_EQ(request->kind, NetworkEventKind::Connect);
  routerPort.send(tableFor(*request), from);
  ASSERT_EQ(client.finish(), 1);
  client.machine.listenToScreens();
  EXPECT_EQ(client.machine.net.getSessions()[0]->name(), "Hosty");
  EXPECT_EQ(client.machine.net.getSessions()[0]->address(), routerPort.addr());
  EXPECT_TRUE(traces.any("The server punched from " + routerPort.addr().toString()));
  EXPECT_TRUE(traces.any("which this join did not ask"));
}

TEST(JoinThroughRouters, OtherSendersStayRefused) {
  // From an address that is not the host's public one, not even a punch counts; from another port
  // of the host's address, nothing but a punch does. The one try then ends without a join.
  TraceCapture traces;
  JoiningClient client;
  client.machine.net.settings.punchWait = 0.05;
  client.machine.net.settings.connectTries = 1;
  client.machine.net.settings.connectWait = 1.0;
  Peer host, sameAddress;
  OtherAddressPeer elsewhere;
  client.start(host.addr());
  Address from;
  auto request = host.recv(30.0, &from);
  ASSERT_TRUE(request);
  elsewhere.send(NetworkEvent::PunchThru(), from);
  elsewhere.send(tableFor(*request), from);
  sameAddress.send(NetworkEvent::RefuseConnection(), from);
  sameAddress.send(tableFor(*request), from);
  EXPECT_EQ(client.finish(), 0);
  EXPECT_FALSE(client.machine.net.isNetworked());
  EXPECT_FALSE(traces.any("The server punched from"));
  EXPECT_FALSE(traces.any("The server refused the connection"));
  EXPECT_TRUE(traces.any("which this join did not ask"));
}

TEST(JoinThroughRouters, FailedSendsStillSpaceTheTries) {
  // Port 0 takes no datagram: every send fails at once. Each try still waits out its pass.
  TraceCapture traces;
  JoiningClient client;
  client.machine.net.settings.punchWait = 0.05;
  client.machine.net.settings.connectTries = 3;
  client.machine.net.settings.connectWait = 0.4;
  const auto start = std::chrono::steady_clock::now();
  client.start(Address::loopback(0));
  EXPECT_EQ(client.finish(), 0);
  const double took = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  EXPECT_GE(took, 3 * 0.4);
  EXPECT_EQ(traces.matching("Socket exception: SocketError").size(), 3u);
}

TEST(JoinThroughRouters, OpeningTheRouterSendsAPunchThatCrossesOneRouter) {
  HopReader target;
  NetMachine client("Ann");
  client.net.openRouterToward(*client.sock, target.addr());
  int ttl = -1;
  auto punch = target.recv(30, &ttl);
  ASSERT_TRUE(punch);
  EXPECT_EQ(punch->kind, NetworkEventKind::PunchThru);
  EXPECT_EQ(ttl, Networking::kRouterHops);
}

TEST(JoinThroughRouters, OpeningTheRoutersWithNoRouterThatAnswersCrossesOneAndLeavesTheReadersDatagrams) {
  // No router on loopback: the punch that opens this machine's routers crosses one (no router with a
  // private address said it ended there), and a datagram that came while it waited for a router's
  // word is still there for the socket's reader.
  HopReader target;
  NetMachine client("Ann");
  Peer other;
  other.send(NetworkEvent::KeepAlive(), client.addr());
  EXPECT_EQ(client.net.openRoutersToward(*client.sock, target.addr()), Networking::kRouterHops);
  EXPECT_EQ(client.net.routerHops(), Networking::kRouterHops);
  int ttl = -1;
  auto punch = target.recv(30, &ttl);
  ASSERT_TRUE(punch);
  EXPECT_EQ(punch->kind, NetworkEventKind::PunchThru);
  EXPECT_EQ(ttl, Networking::kRouterHops);
  // An address where nothing listens answers "port unreachable": no router's word, and no error for
  // the reader after it.
  Address nobody;
  {
    auto closed = platform::net::UdpSocket::create();
    nobody = Address::loopback(closed->localAddress().port);
  }
  const std::string text = NetworkEvent::PunchThru("").encode();
  EXPECT_FALSE(client.sock->probeLimited(reinterpret_cast<const uint8_t*>(text.data()), text.size(), nobody,
                                         Networking::kRouterHops, 0.2));
  std::vector<uint8_t> buffer(platform::net::UdpSocket::kMaxDatagram);
  Address from;
  ASSERT_TRUE(client.sock->waitForRead(30));
  const long n = client.sock->recvFrom(buffer.data(), buffer.size(), from);
  ASSERT_GT(n, 0);
  EXPECT_EQ(from, other.addr());
  auto got = NetworkEvent::decode(std::string(reinterpret_cast<const char*>(buffer.data()), static_cast<size_t>(n)));
  ASSERT_TRUE(got);
  EXPECT_EQ(got->kind, NetworkEventKind::KeepAlive);
}

TEST(JoinThroughRouters, AHopCountOutsideOneTo255OrAClosedSocketSendsNothing) {
  Peer target;
  auto sock = platform::net::UdpSocket::create();
  const std::string text = "hello";
  const auto* bytes = reinterpret_cast<const uint8_t*>(text.data());
  for (int hops : {0, -1, 256}) {
    std::string error;
    EXPECT_FALSE(sock->sendLimited(bytes, text.size(), target.addr(), hops, &error)) << hops;
    EXPECT_NE(error.find("hop count"), std::string::npos) << error;
  }
  EXPECT_TRUE(target.quiet(0.1));
  EXPECT_TRUE(sock->sendLimited(bytes, text.size(), target.addr(), 255));
  EXPECT_EQ(target.recvText(30.0), text);
  sock->close();
  std::string error;
  EXPECT_FALSE(sock->sendLimited(bytes, text.size(), target.addr(), 2, &error));
  EXPECT_EQ(error, "Socket closed");
}

TEST(JoinThroughRouters, AnotherProgramOnTheHostsAddressWithoutTheTokenGetsNoRequest) {
  // Another program behind the host's router (or a carrier's shared address) punches from its own
  // port: without the join's token, or with another, its punch proves nothing, and the request with
  // its password goes only to the host the rendezvous server named, which answers.
  TraceCapture traces;
  for (const std::string& token : {std::string(), std::string("t0ken")}) {
    SCOPED_TRACE(token.empty() ? "a join without a token" : "a join with a token");
    JoiningClient client;
    client.machine.net.settings.punchWait = 120.0;
    client.machine.net.settings.connectTries = 1;
    client.machine.net.settings.connectWait = 30.0;
    Peer host, impostor;
    client.start(host.addr(), token);
    impostor.send(NetworkEvent::PunchThru(), client.machine.addr());
    impostor.send(NetworkEvent::PunchThru("guess"), client.machine.addr());
    ASSERT_TRUE(host.quiet(0.3)) << "a stranger's punch ended the punch wait";
    host.send(NetworkEvent::PunchThru(), client.machine.addr());
    Address from;
    auto request = host.recv(30.0, &from);
    ASSERT_TRUE(request);
    EXPECT_EQ(request->kind, NetworkEventKind::Connect);
    EXPECT_TRUE(impostor.quiet(0.3)) << "the impostor got a datagram";
    host.send(tableFor(*request), from);
    ASSERT_EQ(client.finish(), 1);
    EXPECT_EQ(client.machine.net.getSessions()[0]->address(), host.addr());
  }
  EXPECT_TRUE(traces.any("without this join's token"));
  EXPECT_FALSE(traces.any("The server punched from"));
}

TEST(JoinThroughRouters, TheRequestIsRepeatedWithinATry) {
  // One try, far longer than the repeat: the first request is lost (the host ignores it), the
  // repeat is answered.
  JoiningClient client;
  client.machine.net.settings.punchWait = 0.05;
  client.machine.net.settings.connectTries = 1;
  client.machine.net.settings.connectWait = 120.0;
  Peer host;
  client.start(host.addr());
  Address from;
  auto lost = host.recv(30.0, &from);
  ASSERT_TRUE(lost);
  auto again = host.recv(30.0, &from);
  ASSERT_TRUE(again);
  EXPECT_EQ(again->kind, NetworkEventKind::Connect);
  EXPECT_EQ(again->connection, lost->connection) << "the same join";
  host.send(tableFor(*again), from);
  EXPECT_EQ(client.finish(), 1);
}

TEST(JoinThroughRouters, AHandshakeThatMayEndUnheardEndsAtThePunchWaitWhenNothingCameFromTheHost) {
  // Nothing from the host, or only a punch without the join's token from another port of its
  // address (another program there): the handshake ends at its punch wait, its request unsent, and
  // says so (the join screen tries again from a fresh port). Anything from the host goes on to the
  // request as before.
  struct Case {
    const char* name;
    bool strangerPunches;
    bool hostPunches;
  };
  for (const Case& c : {Case{"silence", false, false}, Case{"a stranger's punch", true, false},
                        Case{"the host's punch", false, true}}) {
    SCOPED_TRACE(c.name);
    JoiningClient client;
    client.machine.net.settings.punchWait = c.hostPunches ? 120.0 : 0.3;
    client.machine.net.settings.connectTries = 1;
    client.machine.net.settings.connectWait = 30.0;
    Peer host, sameAddress;
    client.start(host.addr(), "t0ken", true);
    if (c.strangerPunches) sameAddress.send(NetworkEvent::PunchThru("guess"), client.machine.addr());
    if (!c.hostPunches) {
      EXPECT_EQ(client.finish(), 0);
      EXPECT_TRUE(client.unheard.load());
      EXPECT_TRUE(host.quiet(0.1)) << "the request left";
      continue;
    }
    host.send(NetworkEvent::PunchThru("t0ken"), client.machine.addr());
    Address from;
    auto request = host.recv(30.0, &from);
    ASSERT_TRUE(request);
    EXPECT_EQ(request->kind, NetworkEventKind::Connect);
    host.send(tableFor(*request), from);
    EXPECT_EQ(client.finish(), 1);
    EXPECT_FALSE(client.unheard.load());
  }
}

TEST(JoinThroughRouters, TheHostOpensItsRouterFirstAndPunchesInFullFromItsFirstRepeat) {
  // Towards an announced machine the host's first punch crosses only its own router (so that a
  // router of the joining machine's that takes what nobody asked for can open first); the
  // repeats go all the way. Without repeats the one punch goes all the way.
  for (double repeat : {0.05, 0.0}) {
    SCOPED_TRACE(repeat);
    NetMachine host("Hosty");
    host.net.settings.punchRepeat = repeat;
    host.host("pw");
    HopReader pat;
    host.net.addClient(pat.addr(), std::nullopt, "tok3n");
    int ttl = 0;
    auto first = pat.recv(30.0, &ttl);
    ASSERT_TRUE(first);
    EXPECT_EQ(*first, NetworkEvent::PunchThru("tok3n"));
    if (repeat <= 0) {
      EXPECT_GT(ttl, Networking::kRouterHops);
      continue;
    }
    EXPECT_EQ(ttl, Networking::kRouterHops);
    std::optional<NetworkEvent> next;
    ASSERT_TRUE(stepUntil({&host}, [&] { return (next = pat.recv(0.01, &ttl)).has_value(); }));
    EXPECT_EQ(*next, NetworkEvent::PunchThru("tok3n"));
    EXPECT_GT(ttl, Networking::kRouterHops);
  }
}

TEST(JoinThroughRouters, AConnectLineOpensTheHostsRouterBeforeItsLookups) {
  // The rendezvous server's line with numeric addresses, as the listener takes it (here without
  // learning whether loopback is behind a router) and the screen then hands it on: the short punch
  // leaves at once, before the line's lookup on a worker and the
  // client's session on the main thread (no step here).
  NetMachine host("Hosty");
  host.net.settings.punchRepeat = 0.5;
  host.host("pw");
  HopReader pat;
  const std::string port = std::to_string(pat.addr().port);
  const std::string line = "connect 127.0.0.1 " + port + " 127.0.0.1 " + port + " tok3n";
  host.net.natSession().openRouterForLine(line);
  host.net.natSession().connectClientFromLine(line);
  int ttl = 0;
  auto punch = pat.recv(30.0, &ttl);
  ASSERT_TRUE(punch);
  EXPECT_EQ(*punch, NetworkEvent::PunchThru("tok3n"));
  EXPECT_EQ(ttl, Networking::kRouterHops);
  EXPECT_EQ(host.net.getSessions().size(), 1u) << "the client was added before its punch";
  EXPECT_TRUE(stepUntil({&host}, [&] { return host.net.getSessions().size() == 2; }));
}

TEST(JoinThroughRouters, ConnectLinesOpenTheRouterAtMostSixteenTimesASecond) {
  // The listener opens the router for every connect line as it comes: a burst of lines opens it
  // for the first kLookupQueue of each second only (a line that does not open it is still looked
  // up and punched from the main thread, within the lookups' own bound).
  NetMachine host("Hosty");
  host.net.settings.punchRepeat = 0.5;
  host.host("pw");
  HopReader pat;
  const std::string port = std::to_string(pat.addr().port);
  int ttl = 0;
  // Lines that name no numeric addresses, or are no connect lines, open nothing.
  host.net.natSession().openRouterForLine("connect example.org " + port + " 127.0.0.1 " + port);
  host.net.natSession().openRouterForLine("register success 5");
  EXPECT_FALSE(pat.recv(0.1, &ttl));
  const auto start = std::chrono::steady_clock::now();
  for (int i = 0; i < 40; ++i)
    host.net.natSession().openRouterForLine("connect 127.0.0.1 " + port + " 127.0.0.1 " + port + " tok3n");
  const double took = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  size_t punches = 0;
  while (pat.recv(0.2, &ttl)) ++punches;
  EXPECT_GE(punches, NATPunchSession::kLookupQueue);
  EXPECT_LE(punches, NATPunchSession::kLookupQueue * static_cast<size_t>(1 + took + 1));
}
