// Online play: encoding and decoding a typical in-match message (a glurb's movement sample), and
// one round trip through a running listener on loopback (an indexed message in, its Ack out).
#include <benchmark/benchmark.h>

#include <vector>

#include "core/Trace.h"
#include "game/networking/Networking.h"

namespace {
NetworkEvent moveEvent() {
  return NetworkEvent::PlayerAct(2, PlayerAction::Move(153.25, 97.5, true, false, true), 1765500000.123456);
}
}  // namespace

static void BM_EncodeMove(benchmark::State& state) {
  NetworkEvent e = moveEvent();
  for (auto _ : state) benchmark::DoNotOptimize(e.encode());
}
BENCHMARK(BM_EncodeMove);

static void BM_DecodeMove(benchmark::State& state) {
  std::string text = moveEvent().encode();
  for (auto _ : state) benchmark::DoNotOptimize(NetworkEvent::decode(text));
}
BENCHMARK(BM_DecodeMove);

static void BM_ListenerRoundTrip(benchmark::State& state) {
  auto old = pm::setTraceFunction([](const pm::Dynamic&, const pm::PosInfos*) {});
  {
    Networking net;
    auto sock = platform::net::UdpSocket::create();
    net.StartServer(nullptr, sock);
    net.setFastSend(true);
    auto peer = platform::net::UdpSocket::create();
    auto peerAddr = platform::net::Address::loopback(peer->localAddress().port);
    auto session = std::make_shared<Session>(&net, 1);
    session->connect("Peer", peerAddr);
    net.mapSession(peerAddr, session);
    auto hostAddr = platform::net::Address::loopback(sock->localAddress().port);
    std::vector<uint8_t> buf(platform::net::UdpSocket::kMaxDatagram);
    int32_t index = 0;
    for (auto _ : state) {
      std::string text = NetworkEvent::Indexed(moveEvent(), ++index).encode();
      peer->sendTo(reinterpret_cast<const uint8_t*>(text.data()), text.size(), hostAddr);
      platform::net::Address from;
      long n = peer->recvFrom(buf.data(), buf.size(), from);  // the Ack
      benchmark::DoNotOptimize(n);
      net.update(0);  // hand the queued message to the (empty) handlers
    }
    net.disconnect();
  }
  pm::setTraceFunction(old);
}
BENCHMARK(BM_ListenerRoundTrip)->UseRealTime();
