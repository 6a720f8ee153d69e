// Online play: encoding and decoding a typical in-match message (a glurb's movement sample), and
// one round trip through a running listener on loopback (an indexed message in, its Ack out), and
// the heaviest datagrams a peer can send (64 KB of null runs, string references, one value a byte
// bare or inside a message, or one long value that is no event), read as the listener reads them
// (`Networking::readDatagram`): from an admitted peer and from a machine whose connection is still
// pending.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "core/Trace.h"
#include "game/networking/Networking.h"

namespace {
NetworkEvent moveEvent() {
  return NetworkEvent::PlayerAct(2, PlayerAction::Move(153.25, 97.5, true, false, true), 1765500000.123456);
}
const std::string kEvent = "wy23:networking.NetworkEvent";
std::string repeat(const std::string& s, size_t n) {
  std::string out;
  for (size_t i = 0; i < n; ++i) out += s;
  return out;
}
// The heaviest datagrams of each kind, each at most the largest datagram there is.
std::string heavyDatagram(int64_t kind) {
  const size_t max = platform::net::UdpSocket::kMaxDatagram;
  switch (kind) {
    case 0:  // two runs of 65,536 nulls, padded to the largest datagram
      return "aau65536hau65536h" + std::string(max - 18, 'z') + "h";
    case 1:  // the same inside an event (its error text renders the value)
      return kEvent + "y7:Indexed:3aau65536hau65536h" + std::string(max - 81, 'z') + "hi1z";
    case 2: {  // a string of 1,000 bytes and references to it
      std::string s = "ay1000:" + std::string(1000, 'x');
      return s + repeat("R0", (max - s.size() - 1) / 2) + "h";
    }
    case 3:  // one value per byte
      return "a" + std::string(max - 2, 'n') + "h";
    case 4:  // a long string that is no event
      return "y" + std::to_string(max - 7) + ":" + std::string(max - 7, 'x');
    case 5: {  // one value per byte inside an event (a list of glurbs)
      std::string head = "wy23:networking.NetworkEventy7:MenuAct:1wy21:networking.MenuActiony14:ModeCharacters:1a";
      return head + std::string(max - head.size() - 1, 'z') + "h";
    }
    default: {  // an event of one value per byte in plain values (null fields of table entries)
      std::string head = "wy23:networking.NetworkEventy19:EstablishConnection:5a";
      std::string entry = "oR2nR3nR4nR5ng";
      std::string text = head + "oy1:any1:bny1:cny1:dng";
      while (text.size() + entry.size() + 1 < max) text += entry;
      return text + "h";
    }
  }
}
}  // namespace

static void BM_DecodeHeaviest(benchmark::State& state) {
  auto old = pm::setTraceFunction([](const pm::Dynamic&, const pm::PosInfos*) {});
  {
    Networking net;
    auto session = std::make_shared<Session>(&net, 1);
    if (state.range(1) == 0) session->connect("Peer", platform::net::Address::loopback(4000));
    std::string text = heavyDatagram(state.range(0));
    for (auto _ : state) {
      benchmark::DoNotOptimize(Networking::readDatagram(*session, reinterpret_cast<const uint8_t*>(text.data()), text.size()));
    }
  }
  pm::setTraceFunction(old);
}
// Arguments: the datagram's kind (above), and 0 for an admitted peer or 1 for a pending machine.
BENCHMARK(BM_DecodeHeaviest)->ArgsProduct({{0, 1, 2, 3, 4, 5, 6}, {0, 1}})->Unit(benchmark::kMicrosecond);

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
