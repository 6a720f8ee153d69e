#pragma once
// Helpers of the online-play tests: trace capture (the tests' own, safe from any thread) and a plain
// loopback peer that receives and decodes what a transport sends it.
#include <chrono>
#include <string>
#include <vector>

#include "core/TraceCapture.h"
#include "game/networking/NetworkEvent.h"
#include "platform/net/UdpSocket.h"

namespace nettest {

using coretest::TraceCapture;

// A loopback socket that plays the other machine by hand.
struct Peer {
  std::shared_ptr<platform::net::UdpSocket> sock = platform::net::UdpSocket::create();
  platform::net::Address addr() const { return platform::net::Address::loopback(sock->localAddress().port); }
  // The next datagram within `seconds`, decoded; nullopt when none came.
  std::optional<NetworkEvent> recv(double seconds = 1.0, platform::net::Address* from = nullptr) {
    if (!sock->waitForRead(seconds)) return std::nullopt;
    std::vector<uint8_t> buf(platform::net::UdpSocket::kMaxDatagram);
    platform::net::Address src;
    long n = sock->recvFrom(buf.data(), buf.size(), src);
    if (n < 0) return std::nullopt;
    if (from) *from = src;
    return NetworkEvent::decode(std::string(reinterpret_cast<char*>(buf.data()), static_cast<size_t>(n)));
  }
  std::string recvText(double seconds = 1.0) {
    if (!sock->waitForRead(seconds)) return "";
    std::vector<uint8_t> buf(platform::net::UdpSocket::kMaxDatagram);
    platform::net::Address src;
    long n = sock->recvFrom(buf.data(), buf.size(), src);
    return n < 0 ? "" : std::string(reinterpret_cast<char*>(buf.data()), static_cast<size_t>(n));
  }
  void sendText(const std::string& text, const platform::net::Address& to) {
    sock->sendTo(reinterpret_cast<const uint8_t*>(text.data()), text.size(), to);
  }
  void send(const NetworkEvent& e, const platform::net::Address& to) { sendText(e.encode(), to); }
  // Nothing more arrives within a short while.
  bool quiet(double seconds = 0.05) { return !sock->waitForRead(seconds); }
};

}  // namespace nettest
